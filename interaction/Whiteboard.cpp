// The whiteboard: the board's events fed into the mouse handling, and the control panel's modes
// in which a plain left drag zooms, moves, turns or tilts the globe.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/BoardInput.h"
#include "interaction/ButtonTables.h"
#include "interaction/TerraxTools.h"
#include "interaction/ViewAngles.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

// A board position as the mouse handlers read it: x in the low, y in the high 16 bits, each held
// within 0 to 65535 (the handlers read them unsigned, and a negative x must not spill into y).
intptr_t BoardPoint(int32_t x, int32_t y) {
  return plat::MAKELPARAM(std::clamp(x, 0, 0xFFFF), std::clamp(y, 0, 0xFFFF));
}

}  // namespace

bool CallGetSmartboardMessage(const SBoardInterface* board, plat::HWND window, uint32_t message,
                              SBoardEventRecord* out) {
  if (!board || !board->mGetMessage || !out) return false;
  return board->mGetMessage(window, message, out) != 0;
}

const char* SmartFadeName(int32_t fade) {
  switch (fade) {
    case ESMARTFADE_0: return "ESMARTFADE-0";
    case ESMARTFADE_1: return "ESMARTFADE-1";
    case ESMARTFADE_FADE_IN: return "ESMARTFADE-FADE_IN";
    case ESMARTFADE_FADE_OUT: return "ESMARTFADE-FADE_OUT";
    case ESMARTFADE_WAIT: return "ESMARTFADE-WAIT";
    default: return "x";
  }
}

bool C3DTerrax::PollBoard(plat::HWND window, uint32_t message, uintptr_t, intptr_t) {
  SBoardEventRecord event{0, 0, 0, 0};
  if (!CallGetSmartboardMessage(mBoardInterface, window, message, &event)) return false;
  const intptr_t point = BoardPoint(event.mX, event.mY);
  switch (event.mEvent) {
    case BOARDEVENT_CONTACT_DOWN: LeftButtonDown(point); break;
    case BOARDEVENT_CONTACT_UP: LeftButtonUp(point); break;
    case BOARDEVENT_MOVE: MouseMove(point); break;
    case BOARDEVENT_TOOL_NONE: ExecuteCommand(SmBackBt, 1); break;
    case BOARDEVENT_TOOL_PEN:
      ExecuteCommand(SmStiftBt, 1);
      if (gReslistInterface) gReslistInterface->SetButtonState("SmStiftBt", true);
      break;
    default: break;
  }
  return true;
}

void C3DTerrax::PanelDrag(double dx, double dy) {
  if (mSmartFade == ESMARTFADE_FADE_IN && (std::abs(mMouseX - mPressX) > 8 || std::abs(mMouseY - mPressY) > 8)) {
    if (gReslistInterface) gReslistInterface->ShowKnot("SmartCtrlKnot", false);
    mSmartFadeTimer = 0;
    mSmartFade = ESMARTFADE_0;
  }
  if (mStiftMode != 0) {
    tools::HideCursor();
    if (!mTurning) SetStiftVertex();
    Redraw();
    return;
  }
  switch (mSmartBoardMode) {
    case SMARTBOARD_ZOOM: {
      // A long upward stroke makes the factor zero or negative; the altitude never goes below the
      // lowest one the view allows, or every later zoom would multiply 0.
      const double lowest = std::max(static_cast<double>(mZoomMin), 0.3);
      const double altitude = tools::Altitude() * ((mMouseY - mPrevY) * 0.01 + 1.0);
      tools::SetAltitude(std::clamp(altitude, lowest, 12800.0));
      Action(0, 1);
      mWheelStepMode = 0;
      break;
    }
    case SMARTBOARD_MOVE:
      if ((mSmartFade == ESMARTFADE_0 || mSmartFade == ESMARTFADE_1) && !gDraggedControl.mObject &&
          gDraggedControl.mName.empty()) {
        mTurning = true;
        tools::ShowTurnCursor(*this);
        RotateGlobe(dx, dy);
      }
      break;
    case SMARTBOARD_TURN: {
      int bx = 0, by = 0;
      if (gReslistInterface) gReslistInterface->GetChildPos("SmartMoveBox", &bx, &by);
      float angle = 0.0f;
      if (!GetPointAngle(mMouseX, mMouseY, static_cast<float>(bx + 140), static_cast<float>(by + 144), &angle)) break;
      // The first move of a press only takes the pointer's angle: the turn starts from there, not
      // from where an earlier drag left off.
      if (mPrevX != mPressX || mPrevY != mPressY) {
        mRotZ += mTurnReferenceAngle - angle;
        NormalizeHeading();
        SetHeading();
      }
      mTurnReferenceAngle = angle;
      Redraw();
      break;
    }
    case SMARTBOARD_TILT: {
      // Half a degree per pixel; the fraction a slow drag has not yet applied is kept.
      mPanelTilt += (mMouseX - mPrevX) * 0.5;
      const double whole = std::trunc(mPanelTilt);
      mPanelTilt -= whole;
      mTilt = std::clamp(mTilt + whole, 0.0, 85.0);
      Redraw();
      break;
    }
    default: break;
  }
}

void C3DTerrax::UpdatePanelStatus() {
  gDebugText = std::string(" FadeMode:") + SmartFadeName(mSmartFade) + " NextMode:" + SmartFadeName(mSmartNextFade) +
               " IF:" + std::to_string(mSmartFadeInterval) + " TI:" + std::to_string(mSmartFadeTimer);
}
