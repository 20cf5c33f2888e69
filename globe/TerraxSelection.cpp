// The user texts' selection on the globe: picking one under the pointer, moving it, and the deletion
// of the selection, which also takes back the drawing tools' work when nothing is selected.
#include "globe/Terrax.h"

namespace {

bool Holds(const CGL_StringList& list, const CGL_TextString* label) {
  for (const CGL_TextString* t = list.mFirst; t; t = t->mNextElem)
    if (t == label) return true;
  return false;
}

}  // namespace

bool C3DTerrax::PickLayoutText(int x, int y) {
  if (mSelectedUserText) mSelectedUserText->mFlags &= ~LABEL_SELECTED;
  for (CGL_TextString* t = mUserTexts.mFirst; t; t = t->mNextElem) {
    const std::array<CVector3<double>*, 4> quad = t->GetBoundingQuad();
    const CVector3<double>* corners[4] = {quad[0], quad[1], quad[2], quad[3]};
    if (HitTestSignCorners(corners, x, y)) {
      mSelectedUserText = t;
      t->mFlags |= LABEL_SELECTED;
      return true;
    }
  }
  mSelectedUserText = nullptr;
  return false;
}

void C3DTerrax::MoveLayoutText(double dlon, double dlat) {
  if (mSelectedUserText) mSelectedUserText->MoveBy(dlon, dlat);
}

namespace {

// The newest stroke of the pen drawing goes; a filled one takes the newest filled area with it. The
// pen continues at the stroke that is now the newest.
void TakeBackNewestDrawing(C3DTerrax& g) {
  if (g.mDrawLine.RemoveLastLine() && !g.mTessObjects.empty()) {
    CGL_TessObject* area = g.mTessObjects.back();
    g.mTessObjects.pop_back();
    if (g.mDrawLine.mCurrentShape == area) g.mDrawLine.mCurrentShape = nullptr;
    delete area;
  }
  g.mAktLine = g.mDrawLine.GetLast();
}

}  // namespace

void C3DTerrax::DeleteSelected() {
  if (mSelectedUserText) {
    // Only a label the list still holds is deleted: a selection can outlive a list emptied elsewhere.
    if (Holds(mUserTexts, mSelectedUserText)) mUserTexts.Delete(mSelectedUserText);
    UpdateVisibleStrings();
    mSelectedUserText = nullptr;
  } else if (mSelectedSign) {
    DeleteSelectedSign();
  } else if (mStiftMode == 0) {
    TakeBackNewestDrawing(*this);
  } else if (mStiftMode == 1) {
    if (mDrawLine.UndoLastPoint())
      mDrawLine.RetessCurrent();
    else
      TakeBackNewestDrawing(*this);
  }
  Redraw();
}
