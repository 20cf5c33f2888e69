/*
 * Turns one tick of mouse or joystick input into a step that the caller applies to the camera. The
 * mouse path accumulates: mSpeed, mBrakeWait and mPitch carry over from tick to tick, and the
 * speed changes more slowly at higher levels. The joystick path sets mSpeed anew from the
 * throttle. Start belongs before a flight's first mouse step, or the old speed goes on.
 */
#include "interaction/FlightControl.h"

#include <algorithm>

namespace {

const double kDivisors[kFlightLevelCount] = {2000, 4000, 8000, 16000, 32000, 64000, 128000, 192000, 256000, 512000};

constexpr double kDegToRad = 0.017453292520882225;
constexpr double kRadToDeg = 57.29577951;

int32_t Axis(int32_t v) { return std::clamp(v, -1000, 1000); }

}  // namespace

double FlightSpeedDivisor(int level) { return kDivisors[std::clamp(level, 0, kFlightLevelCount - 1)]; }

void CFlightControl::Start() {
  mSpeed = 0.0f;
  mPitch = 0.0f;
}

SFlightStep CFlightControl::MouseStep(int level, const SFlightMouse& mouse) {
  const double divisor = FlightSpeedDivisor(level);
  if (mouse.mLeft) mSpeed = static_cast<float>(mSpeed - 10.0 / divisor);
  if (mouse.mRight) {
    if (mSpeed >= 0.0f) {
      if (mBrakeWait > 0) --mBrakeWait;
      else mSpeed = static_cast<float>(mSpeed + 10.0 / divisor);
    } else {
      // At level 0 a braking tick adds 0.01: -0.015 becomes -0.005, and the next tick stops at 0
      // instead of passing it. The wait is set again on each braking tick, so its 30 ticks count
      // from the stop.
      mSpeed = std::min(0.0f, static_cast<float>(mSpeed + 20.0 / divisor));
      mBrakeWait = 30;
    }
  }
  SFlightStep step;
  step.mForwardDeg = mSpeed;
  if (mouse.mDx == 0 && mouse.mDy == 0 && mouse.mWheel == 0) return step;
  if (mouse.mDy != 0) {
    // The eye turns by radians; the pitch keeps the same angle in degrees.
    const double radians = -(mouse.mDy * 0.1) * kDegToRad;
    step.mOrbitDeg = radians * kRadToDeg;
    mPitch = static_cast<float>(mPitch + step.mOrbitDeg);
  }
  step.mRollDeg = mouse.mDx * -0.13333333333333333;
  if (mouse.mWheel > 0) step.mZoomSteps.push_back(1);
  if (mouse.mWheel < 0) step.mZoomSteps.push_back(-4);
  return step;
}

SFlightStep CFlightControl::JoystickStep(const SFlightJoystick& joystick) {
  const int32_t x = Axis(joystick.mX), y = Axis(joystick.mY), throttle = Axis(joystick.mThrottle);
  mSpeed = static_cast<float>(throttle * ((joystick.mButtons & 1u) ? 0.000125 : 0.000025));
  SFlightStep step;
  step.mForwardDeg = mSpeed;
  if (x != 0 || y != 0) {
    if (y != 0) step.mOrbitDeg = -(y * 0.001);
    step.mRollDeg = x * -0.0013333333333333333;
  }
  if (joystick.mButtons & 2u) step.mZoomSteps.push_back(1);
  if (joystick.mButtons & 4u) step.mZoomSteps.push_back(-1);
  return step;
}
