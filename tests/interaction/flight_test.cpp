// The flight mode's rates: speed from the mouse buttons or the throttle, turns from movement and axes.
#include <gtest/gtest.h>

#include <vector>

#include "interaction/FlightControl.h"

// Drives CFlightControl alone: a test fills an SFlightMouse or SFlightJoystick, passes it to
// MouseStep or JoystickStep once per tick and checks the SFlightStep that comes back. Speed, pitch
// and the brake wait stay in the object between calls, so the order of the calls matters. Start
// sets speed and pitch back to zero. The mouse's speed changes depend on the level through
// FlightSpeedDivisor; JoystickStep takes no level.
TEST(Flight, SpeedDivisorsByLevel) {
  const double want[] = {2000, 4000, 8000, 16000, 32000, 64000, 128000, 192000, 256000, 512000};
  for (int level = 0; level < kFlightLevelCount; ++level) EXPECT_EQ(FlightSpeedDivisor(level), want[level]);
  // Levels outside the table are held to its ends, so -3 counts as level 0 and 10 as level 9.
  EXPECT_EQ(FlightSpeedDivisor(-3), 2000);
  EXPECT_EQ(FlightSpeedDivisor(10), 512000);
  EXPECT_EQ(FlightSpeedDivisor(1 << 30), 512000);
}

TEST(Flight, LeftButtonSpeedsUpForward) {
  CFlightControl flight;
  flight.Start();
  SFlightMouse left;
  left.mLeft = true;
  SFlightStep step;
  for (int tick = 0; tick < 100; ++tick) step = flight.MouseStep(3, left);
  EXPECT_NEAR(flight.mSpeed, -0.0625, 1e-6);  // 100 x 10 / 16000
  // The step carries the speed itself as the tick's degrees, and forward is the negative
  // direction.
  EXPECT_NEAR(step.mForwardDeg, -0.0625, 1e-6);
  EXPECT_EQ(step.mOrbitDeg, 0);
  EXPECT_EQ(step.mRollDeg, 0);
  EXPECT_TRUE(step.mZoomSteps.empty());
}

TEST(Flight, RightButtonBrakesTwiceAsFastThenWaitsThenFliesBackward) {
  CFlightControl flight;
  flight.mSpeed = -0.0625f;
  SFlightMouse right;
  right.mRight = true;
  int ticks = 0;
  while (flight.mSpeed < 0 && ticks < 100) {
    const float before = flight.mSpeed;
    flight.MouseStep(3, right);
    ++ticks;
    // The tick that reaches zero is left out, because it may be shorter than a full step.
    if (flight.mSpeed < 0) {
      EXPECT_NEAR(flight.mSpeed - before, 20.0 / 16000, 1e-6);
    }
  }
  EXPECT_NEAR(ticks, 50, 1);  // 0.0625 / (20 / 16000)
  EXPECT_EQ(flight.mSpeed, 0.0f);
  EXPECT_EQ(flight.mBrakeWait, 30);
  for (int wait = 0; wait < 30; ++wait) {
    SFlightStep step = flight.MouseStep(3, right);
    EXPECT_EQ(step.mForwardDeg, 0.0) << wait;
  }
  EXPECT_EQ(flight.mBrakeWait, 0);
  // The first tick after the wait speeds up by 10 / 16000, half the braking rate.
  flight.MouseStep(3, right);
  EXPECT_NEAR(flight.mSpeed, 10.0 / 16000, 1e-9);
  flight.MouseStep(3, right);
  EXPECT_NEAR(flight.mSpeed, 20.0 / 16000, 1e-9);
}

TEST(Flight, MouseMovementTurnsRollsAndZooms) {
  CFlightControl flight;
  flight.Start();
  // A unit of dy turns by -0.1 degrees and a unit of dx rolls by -2/15, so dx 30 gives -4. A wheel
  // of -240 gives the single step -4, not two steps.
  const struct {
    int dx, dy, wheel;
    double orbit, roll;
    std::vector<int> zoom;
  } cases[] = {
      {0, 10, 0, -1.0, 0, {}},       {0, -25, 0, 2.5, 0, {}},     {30, 0, 0, 0, -4.0, {}},
      {-15, 0, 0, 0, 2.0, {}},       {0, 0, 120, 0, 0, {1}},      {0, 0, -240, 0, 0, {-4}},
      {3, 4, 120, -0.4, -0.4, {1}},  {0, 0, 0, 0, 0, {}},
  };
  double pitch = 0;
  for (const auto& c : cases) {
    SFlightMouse m;
    m.mDx = c.dx;
    m.mDy = c.dy;
    m.mWheel = c.wheel;
    SFlightStep step = flight.MouseStep(0, m);
    EXPECT_NEAR(step.mOrbitDeg, c.orbit, 1e-7) << c.dx << "," << c.dy;
    EXPECT_NEAR(step.mRollDeg, c.roll, 1e-9) << c.dx << "," << c.dy;
    EXPECT_EQ(step.mZoomSteps, c.zoom);
    // The cases share one flight because mPitch sums their orbits: -1, then 1.5, and 1.1 at the
    // end.
    pitch += c.orbit;
    EXPECT_NEAR(flight.mPitch, pitch, 1e-5);
  }
  flight.Start();
  EXPECT_EQ(flight.mPitch, 0.0f);
  EXPECT_EQ(flight.mSpeed, 0.0f);
}

TEST(Flight, SteadyJoystickDeflectionMovesAtConstantRates) {
  CFlightControl flight;
  flight.Start();
  SFlightJoystick stick;
  stick.mX = 500;
  stick.mY = -400;
  stick.mThrottle = -1000;
  double orbit = 0, roll = 0, forward = 0;
  for (int tick = 0; tick < 60; ++tick) {
    SFlightStep step = flight.JoystickStep(stick);
    orbit += step.mOrbitDeg;
    roll += step.mRollDeg;
    forward += step.mForwardDeg;
    EXPECT_TRUE(step.mZoomSteps.empty());
  }
  EXPECT_NEAR(orbit, 60 * 0.4, 1e-9);
  EXPECT_NEAR(roll, 60 * 500 * -0.0013333333333333333, 1e-9);
  EXPECT_NEAR(forward, 60 * -0.025, 1e-6);
  // Button 0 makes the throttle five times as strong, 0.125 instead of 0.025 degrees, and the
  // speed follows the throttle at once.
  stick.mButtons = 1;  // button 0: fast
  EXPECT_NEAR(flight.JoystickStep(stick).mForwardDeg, -0.125, 1e-7);
  stick.mThrottle = 1000;
  EXPECT_NEAR(flight.JoystickStep(stick).mForwardDeg, 0.125, 1e-7);
}

TEST(Flight, JoystickButtonsZoomAndAxesAreHeldInRange) {
  CFlightControl flight;
  SFlightJoystick stick;
  stick.mButtons = 2;
  EXPECT_EQ(flight.JoystickStep(stick).mZoomSteps, std::vector<int>{1});
  stick.mButtons = 4;
  EXPECT_EQ(flight.JoystickStep(stick).mZoomSteps, std::vector<int>{-1});
  stick.mButtons = 6;
  EXPECT_EQ(flight.JoystickStep(stick).mZoomSteps, (std::vector<int>{1, -1}));
  stick.mButtons = 0;
  SFlightStep centred = flight.JoystickStep(stick);
  EXPECT_EQ(centred.mOrbitDeg, 0);
  EXPECT_EQ(centred.mRollDeg, 0);
  EXPECT_EQ(centred.mForwardDeg, 0);
  // Axes are cut to 1000 either way before the rates apply, so 50000 rolls no faster than 1000.
  stick.mX = 50000;
  stick.mY = -50000;
  stick.mThrottle = 1 << 30;
  SFlightStep full = flight.JoystickStep(stick);
  EXPECT_NEAR(full.mRollDeg, 1000 * -0.0013333333333333333, 1e-9);
  EXPECT_NEAR(full.mOrbitDeg, 1.0, 1e-9);
  EXPECT_NEAR(full.mForwardDeg, 0.025, 1e-7);
}
