// The flight mode on SDL's virtual joystick: starting and ending it, a steady deflection turning and
// moving the view at the rates per tick, releasing, the devices released at the end; fog and music.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "base/DxInput7.h"
#include "globe/GlobalContext.h"
#include "graphics/GLHeaders.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/platform/SdlTestDevices.h"

namespace {

using standins::CallsOf;

constexpr double kDegToRad = 0.017453292520882225;

class Flight : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    ASSERT_TRUE(sdltest::StartVideoAndJoysticks());
    Ui().placed = {"FlightButton", "FlugInfoDialog"};
    mGlobe->SetOption(OPTION_FLUGDIALOG, true);  // the flight starts at once
    mGlobe->SetOption(OPTION_JOYSTICK, true);
  }
  void TearDown() override {
    DxInputRelease();
    sdltest::Stop();
    ToolsTest::TearDown();
  }
  const double* Camera() const { return gContext.mCamera.mRotation.mMatrix; }
  // The camera's matrix equals the rotation about the axis by the angle (degrees).
  void ExpectRotation(int axis, double degrees, const char* what) {
    double r[16];
    CGL_MatObject<double>::MakeRotation(r, axis, degrees);
    // Mesa keeps its matrices in single precision: the product of many ticks is near, not equal.
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(Camera()[i], r[i], 2e-5) << what << " element " << i;
  }
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) mGlobe->TimerTick(1, false);
  }
};

TEST_F(Flight, WithoutTheOptionTheButtonOnlyLeavesTheFlightPending) {
  mGlobe->SetOption(OPTION_FLUGDIALOG, false);
  mGlobe->ToggleFlight();
  EXPECT_FALSE(gFlightMode);
  EXPECT_TRUE(mGlobe->mFlightPending);
  EXPECT_EQ(Ui().buttons["FlightButton"], 0);
  EXPECT_TRUE(Names(EZ3DcomDeactivate).empty()) << "the information dialog stays open";
  EXPECT_EQ(CallsOf("StopTextureThread").size(), 1u);
  EXPECT_FALSE(DxInputIsCreated());
}

TEST_F(Flight, StartingFoldsTheViewsRotationsIntoTheCamera) {
  mGlobe->mRotX = -50;
  mGlobe->mRotY = -100;
  mGlobe->mRotZ = 33;
  mGlobe->ToggleFlight();
  ASSERT_TRUE(gFlightMode);
  EXPECT_EQ(Names(EZ3DcomDeactivate), std::vector<std::string>{"FlugInfoDialog"});
  EXPECT_EQ(Ui().buttons["FlightButton"], 1);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomHideTooltip).size(), 1u);
  EXPECT_EQ(mGlobe->mRotX, 0);
  EXPECT_EQ(mGlobe->mRotY, 0);
  EXPECT_EQ(mGlobe->mRotZ, 0) << "the flight starts heading north";
  EXPECT_EQ(mGlobe->mRefreshCountdown, 10);
  EXPECT_EQ(mGlobe->mFlightControl.mSpeed, 0.0f);
  EXPECT_EQ(gContext.mCamera.mEye.z, 0.0);
  EXPECT_EQ(gContext.mCamera.mUp.y, 1.0);
  // The rotation about y first, then about x: Rx(-50) Ry(-100).
  double rx[16], ry[16];
  CGL_MatObject<double>::MakeRotation(rx, 0, -50);
  CGL_MatObject<double>::MakeRotation(ry, 1, -100);
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) {
      double v = 0;
      for (int k = 0; k < 4; ++k) v += rx[4 * k + r] * ry[4 * c + k];
      EXPECT_NEAR(Camera()[4 * c + r], v, 1e-6);
    }
  EXPECT_TRUE(DxInputIsCreated());
  EXPECT_FALSE(mGlobe->mJoystickFlight) << "no joystick attached: the mouse steers";
}

TEST_F(Flight, ASteadyDeflectionTurnsAndMovesTheViewAtTheRatesPerTick) {
  ASSERT_TRUE(sdltest::AttachJoystick());
  mGlobe->ToggleFlight();
  ASSERT_TRUE(mGlobe->mJoystickFlight);

  // Full throttle with button 0: forward 1000 x 0.000125 = 0.125 degrees a tick about x.
  sdltest::SetAxis(2, 32767);
  sdltest::SetButton(0, true);
  Ticks(40);
  EXPECT_FLOAT_EQ(mGlobe->mFlightControl.mSpeed, 0.125f);
  ExpectRotation(0, 40 * 0.125, "forward");
  EXPECT_EQ(standins::gFrames[0], 40) << "a frame every tick";

  // Throttle released, the stick held half right: a roll of 500 x -0.0013333 degrees a tick.
  CGL_MatObject<double>::Matrix4Identity(gContext.mCamera.mRotation.mMatrix);
  sdltest::SetAxis(2, 0);
  sdltest::SetButton(0, false);
  sdltest::SetAxis(0, 16384);
  Ticks(30);
  EXPECT_EQ(mGlobe->mFlightControl.mSpeed, 0.0f);
  ExpectRotation(2, 30 * 500 * -0.0013333333333333333, "roll");

  // Held half forward: the eye turns about the centre by -(500 x 0.001) degrees a tick.
  sdltest::SetAxis(0, 0);
  sdltest::SetAxis(1, 16384);
  gContext.mCamera.mEye.Set(0, 0, -10);
  Ticks(20);
  const double a = 20 * -(500 * 0.001) * kDegToRad;
  EXPECT_NEAR(gContext.mCamera.mEye.x, -10 * -std::sin(a), 1e-6);
  EXPECT_NEAR(gContext.mCamera.mEye.z, -10 * std::cos(a), 1e-6);

  // Released: the view stands still, tick after tick.
  sdltest::SetAxis(1, 0);
  const std::vector<double> before(Camera(), Camera() + 16);
  const CVector3<double> eye = gContext.mCamera.mEye;
  Ticks(10);
  EXPECT_EQ(std::vector<double>(Camera(), Camera() + 16), before);
  EXPECT_EQ(gContext.mCamera.mEye.x, eye.x);

  // Buttons 1 and 2 zoom out by 2^(1/4) and in by 2^(1/8).
  gContext.gZoomDistanceKm = 1000;
  sdltest::SetButton(1, true);
  Ticks(1);
  sdltest::SetButton(1, false);
  EXPECT_NEAR(gContext.gZoomDistanceKm, 1000 * std::pow(2, 0.25), 1e-2);
  sdltest::SetButton(2, true);
  Ticks(2);
  sdltest::SetButton(2, false);
  EXPECT_NEAR(gContext.gZoomDistanceKm, 1000 * std::pow(2, 0.25) / std::pow(2, 0.25), 1e-2);

  // Ending the flight resets the camera and releases the devices.
  mGlobe->mLeftButtonDown = mGlobe->mRightDrag = true;
  mGlobe->ToggleFlight();
  EXPECT_FALSE(gFlightMode);
  EXPECT_FALSE(DxInputIsCreated());
  EXPECT_FALSE(mGlobe->mJoystickFlight);
  EXPECT_FALSE(mGlobe->mLeftButtonDown);
  EXPECT_FALSE(mGlobe->mRightDrag);
  EXPECT_TRUE(mGlobe->mViewChanged);
  EXPECT_EQ(Ui().buttons["FlightButton"], 0);
  ExpectRotation(0, 0, "identity");
  EXPECT_EQ(gContext.mCamera.mEye.z, 0.0);
  EXPECT_EQ(standins::gSounds, std::vector<std::string>{"stop"});
  const int frames = standins::gFrames[0];
  Ticks(5);
  EXPECT_EQ(standins::gFrames[0], frames) << "after the flight nothing moves";
}

TEST_F(Flight, AJoystickUnpluggedDuringTheFlightLeavesTheViewAlone) {
  ASSERT_TRUE(sdltest::AttachJoystick());
  mGlobe->ToggleFlight();
  sdltest::SetAxis(2, 32767);
  Ticks(4);
  sdltest::DetachJoystick();
  const std::vector<double> before(Camera(), Camera() + 16);
  Ticks(4);
  EXPECT_EQ(std::vector<double>(Camera(), Camera() + 16), before);
  EXPECT_TRUE(gFlightMode);
  mGlobe->ToggleFlight();
  EXPECT_FALSE(DxInputIsCreated());
}

TEST_F(Flight, FogClosesTheHorizonBelow800KmAndMusicPlaysWhileFlying) {
  mGlobe->SetOption(OPTION_FOG, true);
  mGlobe->SetOption(OPTION_PLAYMUSIC, true);
  mGlobe->mMusicFile = std::string("files/flug.wav");
  mGlobe->mFogDensity = 0.25f;
  gContext.gZoomDistanceKm = 500;
  mGlobe->ToggleFlight();
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  GLint mode = 0;
  glGetIntegerv(GL_FOG_MODE, &mode);
  EXPECT_EQ(mode, GL_EXP2);
  GLfloat density = 0;
  glGetFloatv(GL_FOG_DENSITY, &density);
  EXPECT_FLOAT_EQ(density, 0.25f);
  EXPECT_EQ(standins::gSounds, std::vector<std::string>{"files/flug.wav loop"});
  gContext.gZoomDistanceKm = 700;
  mGlobe->Action(1, false);  // 832 km
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  mGlobe->Action(-1, false);
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  mGlobe->ToggleFlight();
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_EQ(standins::gSounds.back(), "stop");

  gContext.gZoomDistanceKm = 900;
  mGlobe->ToggleFlight();
  EXPECT_FALSE(glIsEnabled(GL_FOG)) << "at 900 km no fog";
  mGlobe->ToggleFlight();
}

TEST_F(Flight, TheMouseStepsWithoutMovementOnlyFlyOn) {
  mGlobe->SetOption(OPTION_JOYSTICK, false);
  mGlobe->ToggleFlight();
  ASSERT_FALSE(mGlobe->mJoystickFlight);
  Ticks(3);
  EXPECT_EQ(mGlobe->mFlightControl.mSpeed, 0.0f);
  ExpectRotation(0, 0, "no speed built up");
  EXPECT_EQ(standins::gFrames[0], 3);
  mGlobe->ToggleFlight();
}

}  // namespace
