/*
 * Plain calculations without shared state: normalizing headings, measuring the pointer's angle
 * around a centre, and testing a point against a rectangle.
 */
#include "interaction/ViewAngles.h"

#include <cmath>

double NormalizeHeadingDegrees(double heading) {
  if (!std::isfinite(heading)) return 0.0;
  if (heading < 0.0) {
    heading = std::fmod(heading, 360.0);
    // fmod keeps the sign: -370 becomes -10, then 350.
    if (heading < 0.0) heading += 360.0;
    return heading + 0.0;  // -0 becomes 0
  }
  if (heading > 360.0) {
    heading = std::fmod(heading, 360.0);
    // Turning back by whole turns stops at 360, so 720 must not end at 0.
    if (heading == 0.0) heading = 360.0;
  }
  return heading;
}

bool GetPointAngle(int x, int y, float cx, float cy, float* angle) {
  const double dx = x - cx, dy = y - cy;
  if (std::sqrt(dx * dx + dy * dy) <= 10.0) return false;
  // atan2 for every dx: straight above the centre is 180 degrees, not 0.
  *angle = static_cast<float>(90.0 - std::atan2(dy, dx) * 57.29577951);
  return true;
}

bool PointInRect(const float rect[4], float x, float y) {
  return rect[0] <= x && x <= rect[2] && rect[1] <= y && y <= rect[3];
}
