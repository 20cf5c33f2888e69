// The flight mode: the camera flies low over the globe at a speed the user builds up, steered by
// the relative mouse or a joystick, with fog at low altitude and music.
#include "base/Debug.h"
#include "base/DxInput7.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "interaction/InteractionHost.h"
#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/sync.h"

namespace {

constexpr double kDegToRad = 0.017453292520882225;

// One tick's turns of the flight camera, in the order the step gives them, and its zoom steps.
void ApplyStep(C3DTerrax& g, const SFlightStep& step, bool steered) {
  SCamera& camera = gContext.mCamera;
  CGL_MatObject<double>::PreRotateX(camera.mRotation.mMatrix, step.mForwardDeg);
  // A tick without steering carries the speed's turn alone; MouseStep has left its other values at
  // zero.
  if (!steered) return;
  if (step.mOrbitDeg != 0.0) camera.Orbit(step.mOrbitDeg * kDegToRad);
  CGL_MatObject<double>::PreRotateZ(camera.mRotation.mMatrix, step.mRollDeg);
  // The second argument 0 keeps Action from moving the zoom slider.
  for (int zoom : step.mZoomSteps) g.Action(zoom, 0);
}

// Moves the turn held in mRotY and mRotX into the camera matrix, y first, and zeroes the angles so
// that the same turn is not applied a second time.
void FoldCamera(C3DTerrax& g) {
  SCamera& camera = gContext.mCamera;
  CGL_MatObject<double>::PreRotateY(camera.mRotation.mMatrix, g.mRotY);
  CGL_MatObject<double>::PreRotateX(camera.mRotation.mMatrix, g.mRotX);
  g.mRotX = 0.0;
  g.mRotY = 0.0;
}

}  // namespace

void C3DTerrax::StartFlight() {
  if (gReslistInterface) gReslistInterface->SendCommand(EZ3DcomHideTooltip, nullptr);
  gFlightMode = true;
  SCamera& camera = gContext.mCamera;
  camera.mEye.Set(0, 0, 0);
  camera.mUp.Set(0, 1, 0);
  mRotZ = 0.0;
  mRefreshCountdown = 10;
  mFlightControl.Start();

  const GLfloat fogColour[4] = {0.5f, 0.5f, 1.0f, 1.0f};
  glFogfv(GL_FOG_COLOR, fogColour);
  glFogf(GL_FOG_DENSITY, mFogDensity);
  glFogi(GL_FOG_MODE, GL_EXP2);
  // The limit of 800 is the same as in Action, which switches the fog again when a zoom changes
  // the altitude in flight.
  if (IsOption(OPTION_FOG) && tools::Altitude() < 800.0f)
    glEnable(GL_FOG);
  else
    glDisable(GL_FOG);

  if (!DxInputIsCreated()) DxInputCreate(gMainWindow.mInstance, gMainWindow.mHwnd, DXINPUT_MOUSE | DXINPUT_JOYSTICKS);
  SJoystickState joystick;
  // Decided once for the whole flight: the option must be on and device 0 must answer now, else
  // the mouse steers.
  mJoystickFlight = IsOption(OPTION_JOYSTICK) && DxInputGetJoystick(0, &joystick);

  FoldCamera(*this);
  if (IsOption(OPTION_PLAYMUSIC) && mMusicFile) InteractionHost().playSound(mMusicFile->c_str(), true);
}

// Ends a running flight or starts one. With OPTION_FLUGDIALOG on the flight starts at once; with
// it off only mFlightPending is set, so gFlightMode is still false when the button's state is set
// at the end.
void C3DTerrax::ToggleFlight() {
  StopTextureThread();
  plat::SleepMs(100);
  if (gFlightMode) {
    gFlightMode = false;
    SCamera& camera = gContext.mCamera;
    CGL_MatObject<double>::Matrix4Identity(camera.mRotation.mMatrix);
    camera.mEye.Set(0, 0, 0);
    camera.mUp.Set(0, 1, 0);
    DxInputRelease();
    mJoystickFlight = false;
    mRightDrag = false;
    mLeftButtonDown = false;
    mViewChanged = true;
    glDisable(GL_FOG);
    InteractionHost().stopSound();
  } else if (IsOption(OPTION_FLUGDIALOG)) {
    if (gReslistInterface) gReslistInterface->ActivateResource("FlugInfoDialog", false);
    StartFlight();
  } else {
    mFlightPending = true;
  }
  if (gReslistInterface) gReslistInterface->SetButtonState("FlightButton", gFlightMode);
}

void C3DTerrax::FlightStepMouse() {
  int32_t dx = 0, dy = 0, wheel = 0, buttons = 0;
  DxInputGetMouse(&dx, &dy, &wheel, &buttons);
  SFlightMouse mouse;
  mouse.mDx = dx;
  mouse.mDy = dy;
  mouse.mWheel = wheel;
  mouse.mLeft = (buttons & 1) != 0;
  mouse.mRight = (buttons & 2) != 0;
  const SFlightStep step = mFlightControl.MouseStep(mLevel, mouse);
  // Buttons alone change only the speed; turn, roll and zoom are applied when the mouse or the
  // wheel has moved.
  ApplyStep(*this, step, dx != 0 || dy != 0 || wheel != 0);
}

void C3DTerrax::FlightStepJoystick() {
  SJoystickState state;
  // A failed read skips the whole step: the camera is not turned and mSpeed keeps its last value.
  if (!DxInputGetJoystick(0, &state)) return;
  SFlightJoystick joystick;
  joystick.mX = state.mX;
  joystick.mY = state.mY;
  joystick.mThrottle = state.mZ;
  joystick.mButtons = state.mButtons;
  ApplyStep(*this, mFlightControl.JoystickStep(joystick), true);
}
