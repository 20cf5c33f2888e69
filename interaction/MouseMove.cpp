// Every pointer movement: the hover state of the interface and the tools' cursors with the button
// up; with the left button down the drag of a control, a sign, a user text, the pen or the globe;
// with the right button the globe's turn. Also the controls that act by the pointer's position: the
// zoom slider, the tilt spring slider, the compass ring, and the wheel.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>

#include "base/Debug.h"
#include "globe/GlobeLabels.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/PowerCurve.h"
#include "interaction/TerraxTools.h"
#include "interaction/ViewAngles.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

constexpr double kMaxAltitude = 12800.0;

bool Named(const char* name) { return gDraggedControl.mName == name; }

// A slider record of the dragged control.
SZ3DcomData& Dragged() { return gDraggedControl; }

using DragHandler = void (*)(C3DTerrax& g);

// Works by the step since the last move: 40 pixels to the left add 0.2, and 200 cover the whole
// range. It relies on MouseMove updating mPrevX only after the handler has run.
void DragOpacity(C3DTerrax& g) {
  g.mDocumentOpacity = std::clamp(g.mDocumentOpacity + (g.mPrevX - g.mMouseX) * 0.005f, 0.0f, 1.0f);
}

void DragZoom(C3DTerrax& g) { g.ZoomSliderToAltitude(Dragged()); }

void DragRing(C3DTerrax& g) {
  g.mRotZ = -g.TurnRingToPointer(Dragged());
  g.NormalizeHeading();
  g.mRefreshCountdown = 30;
}

// Moves the slider as well as reading it. Taking off the grab offset stored at the press keeps the
// slider from jumping to the pointer.
float SliderFromY(C3DTerrax& g) { return g.SliderValueAtPointer(Dragged(), g.mMouseY - g.mGrabY); }
float SliderFromX(C3DTerrax& g) { return g.SliderValueAtPointer(Dragged(), g.mMouseX - g.mGrabX); }

// The value is not needed; the call is made to move the slider, after which the list is scrolled
// to it.
void DragSceneSlider(C3DTerrax& g) {
  SliderFromY(g);
  if (gReslistInterface) gReslistInterface->ScrollListToSlider("Szenenlist");
}

void DragSignSlider(C3DTerrax& g) {
  SliderFromY(g);
  if (!gReslistInterface) return;
  gReslistInterface->ScrollListToSlider("Signlist1");
  gReslistInterface->ScrollListToSlider("Signlist2");
}

void DragDocumentSlider(C3DTerrax& g) {
  SliderFromY(g);
  if (gReslistInterface) gReslistInterface->ScrollListToSlider("Dokulist");
}

void DragTransparency(C3DTerrax& g) { g.mDocumentOpacity = 1.0f - SliderFromX(g); }

void PlaceDialog(C3DTerrax& g, const char* dialog, int boxWidth, int boxHeight) {
  if (!gReslistInterface) return;
  gReslistInterface->SetChildPosClamped(dialog, static_cast<int>(g.mMouseX - g.mGrabX),
                                        static_cast<int>(g.mMouseY - g.mGrabY), boxWidth, boxHeight, false);
}

void DragTranspBox(C3DTerrax& g) { PlaceDialog(g, "TranspSliderDlg", 280, 60); }
void DragToolbox(C3DTerrax& g) { PlaceDialog(g, "MinoToolDlg", 100, 390); }

void DragSignbox(C3DTerrax& g) {
  if (gReslistInterface) gReslistInterface->SetChildPos("MinoSignDlg", g.mMouseX - g.mPrevX, g.mMouseY - g.mPrevY, true);
}

void DragSearchSlider(C3DTerrax& g) {
  SliderFromY(g);
  if (gReslistInterface) gReslistInterface->ScrollListToSlider("Suchlist");
}

struct SDragRow {
  DragHandler handler;
  bool frame;  // the row ends with a frame
};

// The tilt sliders ZoomButton1 and ZoomButton1SB have no row: DragControl finds no handler for
// them, and TiltSliderStep reads them instead.
const std::map<std::string, SDragRow>& DragRows() {
  static const std::map<std::string, SDragRow> rows = {
      {"SmTranspBt", {DragOpacity, false}},     {"ZoomButton2", {DragZoom, false}},
      {"ZoomButton2SB", {DragZoom, false}},     {"TurnSlider", {DragRing, true}},
      {"SzenenSlider", {DragSceneSlider, true}}, {"SignSlider", {DragSignSlider, true}},
      {"ScrollButton1", {DragDocumentSlider, true}}, {"TranspSlider", {DragTransparency, true}},
      {"TransBoxSld", {DragTranspBox, true}},   {"MnkToolboxSld", {DragToolbox, true}},
      {"MnkSignboxSld", {DragSignbox, true}},   {"SuchErgSld", {DragSearchSlider, true}},
  };
  return rows;
}

}  // namespace

void C3DTerrax::MouseMove(intptr_t lParam) {
  if (!tools::AcceptsInput()) return;
  mMouseX = tools::PointX(lParam);
  mMouseY = tools::PointY(lParam);
  if (gContext.mPrintGL) return;
  if (mMouseX == mPrevX && mMouseY == mPrevY) return;
  const int stepX = std::abs(mMouseX - mPrevX), stepY = std::abs(mMouseY - mPrevY);
  // A jump of more than 500 pixels only becomes the new reference point, so it cannot swing the
  // globe or a dragged object.
  if (stepX > 500 || stepY > 500) {
    mPrevX = mMouseX;
    mPrevY = mMouseY;
    return;
  }
  if (stepX > 10 || stepY > 10) mMoved = true;
  // Eight pixels give a step of 2 times mTurnFactor; y is reversed so that moving up counts as
  // positive.
  const double dx = (mMouseX - mPrevX) * 0.25 * mTurnFactor;
  const double dy = (mPrevY - mMouseY) * 0.25 * mTurnFactor;

  // This turn does not end the function: the branches below run as well for the same move.
  if (mRightDrag) {
    mTurning = true;
    tools::ShowTurnCursor(*this);
    RotateGlobe(dx, dy);
  }

  if (!mLeftButtonDown) {
    if (mStiftMode != 0 && mStiftFill != 2 && mStiftFill != 3) mAktLine = nullptr;
    bool frame = false;
    bool overInterface = false;
    if (mSmartBoardMode == 0 && gReslistInterface) overInterface = frame = gReslistInterface->IsMouseOverInterface(mMouseX, mMouseY);
    if (mStiftMode == 0) {
      tools::ShowArrowCursor();
    } else if (overInterface) {
      tools::ShowArrowCursor();
      mToolMarker = false;
    } else {
      mToolMarker = true;
      if (mStiftMode == 2) MeasureHover();
      frame = true;
    }
    if (frame) Redraw();
  } else if (gDraggedControl.mObject || !gDraggedControl.mName.empty()) {
    // A held control comes before the panel, sign, text, pen and globe branches, so a move of the
    // left button serves only one of them.
    DragControl();
    Redraw();
  } else if (mSmartBoardMode != 0) {
    PanelDrag(dx, dy);
    Redraw();
  } else if (mObjectClicked || gFlightMode || mSignMoveMode || mTextMoveMode) {
    if (mTextMoveMode) {
      mToolMarker = false;
      tools::HideCursor();
      MoveLayoutText(dx / 3, dy / 3);
      Redraw();
    } else if (mSignMoveMode) {
      mToolMarker = false;
      tools::HideCursor();
      MoveSign(dx / 3, dy / 3);
      Redraw();
    } else if (mStiftMode != 0 && !mObjectClicked) {
      tools::HideCursor();
      if (!mTurning) SetStiftVertex();
      Redraw();
    }
  } else {
    if (mStiftMode == 1 && (mStiftFill == 0 || mStiftFill == 1)) {
      SetStiftVertex();
      mMoved = true;
      gDebug << "MouseMove: SetStiftVertex" << DEBUG_ENDL;
    } else if (mStiftMode == 1) {
      gDebug << "MouseMove: mStiftFill=" << mStiftFill << DEBUG_ENDL;
    } else {
      mTurning = true;
      tools::ShowTurnCursor(*this);
      RotateGlobe(dx, dy);
      mMoved = true;
      gDebug << "MouseMove: DrehTerrax" << DEBUG_ENDL;
    }
    Redraw();
  }
  // Done last, because the handlers above measure their step from the old position.
  mPrevX = mMouseX;
  mPrevY = mMouseY;
}

// Marks the press as an interface click even when the name has no row, so LeftButtonUp sets no pen
// vertex and starts no measuring leg.
void C3DTerrax::DragControl() {
  if (!gDraggedControl.mObject) return;
  mObjectClicked = true;
  auto it = DragRows().find(gDraggedControl.mName);
  if (it == DragRows().end()) return;
  it->second.handler(*this);
}

// Sends the pixel to the slider, then asks for its state, so the returned value is the one the
// interface reports back. The pixel goes into mX for vertical sliders too; without an interface
// the result is 0.
float C3DTerrax::SliderValueAtPointer(SZ3DcomData& slider, float pixel) {
  if (!gReslistInterface) return 0.0f;
  SZ3DcomData r;
  r.mName = slider.mName;
  r.mObject = slider.mObject;
  r.mX = pixel;
  gReslistInterface->SendCommand(EZ3DcomSetSliderPixel, &r);
  float reply[3] = {0.0f, 0.0f, 0.0f};
  r.mData = reply;
  gReslistInterface->SendCommand(EZ3DcomGetSlider, &r);
  return reply[2];
}

void C3DTerrax::ZoomSliderToAltitude(SZ3DcomData& slider) {
  const float v = SliderValueAtPointer(slider, mMouseY - mGrabY);
  UpdateLonLat();
  // The centre's coordinates have to be current before this test: inside mStartBox the altitude
  // may go down to 0.3, elsewhere only to 15.
  const CPowerCurve curve = PointInRect(mStartBox, mCenterLon, mCenterLat) ? CPowerCurve(0, 1, 0.3, kMaxAltitude, 5.0)
                                                            : CPowerCurve(0, 1, 15.0, kMaxAltitude, 2.0);
  tools::SetAltitude(std::clamp(curve.Value(v), curve.mY0, kMaxAltitude));
  Action(0, 0);
}

bool C3DTerrax::GetRingAngle(int x, int y, SZ3DcomData& ring, float* angle) {
  if (!gReslistInterface) return false;
  float rect[4] = {0, 0, 0, 0};
  SZ3DcomData r;
  r.mName = ring.mName;
  r.mObject = ring.mObject;
  r.mData = rect;
  gReslistInterface->SendCommand(EZ3DcomGetImageRect, &r);
  const float cx = (rect[0] + rect[2]) / 2, cy = (rect[1] + rect[3]) / 2;
  if (!GetPointAngle(x, y, cx, cy, angle)) {
    // The new name matches no row, so later moves of this drag turn nothing, yet being non-empty
    // it still keeps them from reaching the globe.
    gDraggedControl.mName = "Invalid";
    return false;
  }
  return true;
}

// The grab angle is stored relative to the ring, so the ring turns on from where it stood: at 10
// and grabbed at 50 the offset is 40, and a pointer at 65 gives 25. Without a usable angle the old
// one is returned and the heading holds.
float C3DTerrax::TurnRingToPointer(SZ3DcomData& ring) {
  float angle = 0.0f;
  if (GetRingAngle(mMouseX, mMouseY, ring, &angle)) {
    mRingAngle = angle - mRingGrabAngle;
    if (gReslistInterface) {
      SZ3DcomData r;
      r.mName = ring.mName;
      r.mObject = ring.mObject;
      r.mData = &mRingAngle;
      gReslistInterface->SendCommand(EZ3DcomSetImageAngle, &r);
    }
  }
  return mRingAngle;
}

void C3DTerrax::NormalizeHeading() {
  mRotZ = NormalizeHeadingDegrees(mRotZ);
  const bool upsideDown = mRotZ > 90.0 && mRotZ < 270.0;
  // Labels are updated only when the heading crosses between the upright and upside-down halves;
  // exactly 90 and 270 count as upright.
  if (upsideDown == mLabelsUpsideDown) return;
  mLabelsUpsideDown = upsideDown;
  // Both label lists turn: the place names and the user texts.
  SetReadingDirection(mPlaceNames, mRotZ);
  SetReadingDirection(mUserTexts, mRotZ);
  UpdateVisibleStrings();
}

// Goes the other way from DragRing: the ring takes the negated heading, so 30 becomes -30.
void C3DTerrax::SetHeading() {
  mRingAngle = static_cast<float>(-mRotZ);
  if (gReslistInterface) gReslistInterface->SetHeading(mRotZ);
}

bool C3DTerrax::TiltSliderStep() {
  if ((!Named("ZoomButton1") && !Named("ZoomButton1SB")) || !gDraggedControl.mObject) return false;
  if (mMouseY == mPressY) return false;
  const float v = SliderValueAtPointer(gDraggedControl, mMouseY - mGrabY);
  mRefreshCountdown = 30;
  // The slider works as a spring around 0.5: at 0.75 each call adds 0.5 to the tilt, at 0 it takes
  // 1 off, and in the middle nothing changes.
  mTilt -= (0.5 - v) * 2;
  const float a = tools::Altitude();
  // The permitted tilt grows with the altitude: 70 below 30, 80 below 100, otherwise 85.
  const double upper = a < 30.0f ? 70.0 : a < 100.0f ? 80.0 : 85.0;
  mTilt = std::clamp(mTilt, 0.0, upper);
  return true;
}

// Puts the tilt slider back to 0.5, its neutral value. LeftButtonUp calls this late, since it
// still reads the dragged name before.
void C3DTerrax::EndControlDrag() {
  if (gReslistInterface) gReslistInterface->SetSliderValue("ZoomButton1", 0.5f);
  gDraggedControl.mName.clear();
  gDraggedControl.mObject = nullptr;
}

// The wheel goes to the first taker: the legend, then the document list if it holds documents and
// the pointer hits it, and otherwise the zoom.
void C3DTerrax::MouseWheel(int delta, bool) {
  const int y = tools::ClientHeight() - mMouseY;
  if (DragLegend(mMouseX, y)) {
    ScrollLegend(delta);
    Redraw();
    return;
  }
  SZ3DcomData* list = gReslistInterface ? gReslistInterface->Reference(REF_DOKULIST) : nullptr;
  if (list && !mDocumentLists.mDocuments.empty()) {
    list->mX = static_cast<float>(mMouseX);
    list->mY = static_cast<float>(mMouseY);
    if (gReslistInterface->SendCommand(EZ3DcomHitTest, list) == 1) {
      list->mFlags = delta > 0 ? 1 : 0;
      gReslistInterface->SendCommand(EZ3DcomLBScroll, list);
      return;
    }
  }
  Action(delta, 1);  // the zoom slider follows the altitude
  mWheelStepMode = 0;
}
