// The rates of the flight mode: how the mouse or a joystick, read once per frame tick, changes the
// flight speed and turns the flight camera. The camera itself is the caller's; each step says what
// to do with it.
#pragma once
#include <cstdint>
#include <vector>

// Speed divisors by level of detail; a level outside 0 to 9 uses the nearest end of the table.
constexpr int kFlightLevelCount = 10;
double FlightSpeedDivisor(int level);

struct SFlightMouse {
  int32_t mDx = 0;  // relative movement since the last read
  int32_t mDy = 0;
  int32_t mWheel = 0;
  bool mLeft = false;
  bool mRight = false;
};

struct SFlightJoystick {
  int32_t mX = 0;  // axes -1000 to 1000 (values beyond are held at the ends)
  int32_t mY = 0;
  int32_t mThrottle = 0;
  uint32_t mButtons = 0;  // bit n: button n held
};

// What one tick does to the flight camera, in this order.
struct SFlightStep {
  double mForwardDeg = 0;  // pre-rotate the camera about x (the flight speed)
  double mOrbitDeg = 0;    // turn the eye about the centre (up and down)
  double mRollDeg = 0;     // pre-rotate the camera about z
  std::vector<int> mZoomSteps;  // view actions with these zoom steps (+1 out, negative in)
};

class CFlightControl {
 public:
  // The start of a flight: no speed, no pitch.
  void Start();

  // One tick steered by the mouse at the level of detail: the left button speeds up forward
  // (10 / divisor), the right button brakes twice as fast down to 0, waits 30 ticks and then speeds
  // up backward; the vertical movement turns the eye (-0.1 degree per count, added to the pitch),
  // the horizontal movement rolls (-0.1333 degree per count), the wheel zooms out by 1 or in by 4.
  SFlightStep MouseStep(int level, const SFlightMouse& mouse);
  // One tick steered by a joystick: speed = throttle x 0.000125 with button 0 held, else x 0.000025;
  // the y axis turns the eye (-0.001 degree per unit), the x axis rolls (-0.0013333 degree per
  // unit); button 1 zooms out by 1, button 2 in by 1.
  SFlightStep JoystickStep(const SFlightJoystick& joystick);

  float mSpeed = 0.0f;     // degrees of rotation per tick; negative flies forward
  int32_t mBrakeWait = 0;  // ticks before the right button starts flying backward
  float mPitch = 0.0f;     // degrees the mouse turned the eye up and down
};
