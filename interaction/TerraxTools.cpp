#include "interaction/TerraxTools.h"

namespace tools {

namespace {

bool Holds(CGL_DrawLine& drawing, const CVertexList* stroke) {
  for (const CVertexList* s = drawing.mFirst; s; s = s->mNextElem)
    if (s == stroke) return true;
  return false;
}

// The tools hide the pointer once, however often a drag asks, and show it once again: the window
// layer counts hides and shows.
bool gPointerHidden = false;

void ShowPointer(plat::HCURSOR cursor) {
  if (gPointerHidden) {
    plat::ShowCursor(true);
    gPointerHidden = false;
  }
  plat::SetCursor(cursor);
}

}  // namespace

void ShowArrowCursor() { ShowPointer(static_cast<plat::HCURSOR>(gMainWindow.mArrowCursor)); }

void ShowTurnCursor(const C3DTerrax& g) {
  ShowPointer(g.mTurnCursor ? g.mTurnCursor : static_cast<plat::HCURSOR>(gMainWindow.mArrowCursor));
}

void HideCursor() {
  if (gPointerHidden) return;
  plat::ShowCursor(false);
  gPointerHidden = true;
}

void ForgetStrokeIfGone(C3DTerrax& g) {
  if (g.mAktLine && !Holds(g.mDrawLine, g.mAktLine) && !Holds(g.mMeasureDrawing, g.mAktLine)) g.mAktLine = nullptr;
}

}  // namespace tools
