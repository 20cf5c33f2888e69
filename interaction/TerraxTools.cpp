#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"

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

// The globe view: its knot, its frames, the arrow pointer.
void C3DTerrax::ShowMainKnot() {
  if (gReslistInterface) gReslistInterface->ShowMainKnot();
  mRenderMode = 0;
  tools::ShowArrowCursor();
}

// The mouse is the main window's from a press until no button is down.
void C3DTerrax::CaptureMouse() {
  if (gMainWindow.mHwnd) plat::SetCapture(gMainWindow.mHwnd);
}

void C3DTerrax::ReleaseMouseWhenUp() {
  if (!mLeftButtonDown && !mRightDrag && !mMiddleButtonDown && plat::GetCapture() == gMainWindow.mHwnd)
    plat::ReleaseCapture();
}

// The right button turns the globe while it is held (the pointer moves do the turning).
void C3DTerrax::RightButtonDown(intptr_t) {
  if (gModalActive) return;
  mRightDrag = true;
  CaptureMouse();
}

void C3DTerrax::RightButtonUp() {
  mRightDrag = false;
  mTurning = false;
  ReleaseMouseWhenUp();
  mBothBuffers = true;
  Redraw();
}
