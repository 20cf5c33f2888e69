#include "graphics/GreatCircle.h"

#include <cmath>

#include "graphics/Geometry.h"

namespace {

constexpr double kHalfPi = 1.5707963267948966;
constexpr double kPi = 3.141592653589793;

// acos with its argument held within [-1, 1], the way the course computation holds its own.
double ClampedAcos(double x) {
  if (x >= 1) return 0;
  if (x > -1) return std::acos(x);
  return kPi;
}

}  // namespace

double GreatCircleDistance(double lon1, double lat1, double lon2, double lat2) {
  const double c1 = kHalfPi - lat1 * DEG_TO_RAD;
  const double c2 = kHalfPi - lat2 * DEG_TO_RAD;
  const double x =
      std::cos((lon1 - lon2) * DEG_TO_RAD) * std::sin(c1) * std::sin(c2) + std::cos(c1) * std::cos(c2);
  // Rounding can push x a little past 1 for equal points; held, so that they are 0 km apart.
  return ClampedAcos(x) * EARTH_RADIUS_KM;
}

bool LongitudeDelta(double lon1, double lon2, double& delta) {
  if (lon1 > lon2) {
    const double d = lon1 - lon2;
    const double e = lon2 + 180 + (180 - lon1);
    if (d < e) {
      delta = d;
      return true;
    }
    delta = e;
    return false;
  }
  const double d = lon2 - lon1;
  const double e = lon1 + 180 + (180 - lon2);
  if (d < e) {
    delta = d;
    return false;
  }
  delta = e;
  return true;
}

double GreatCircleCourse(double lon1, double lat1, double lon2, double lat2, double& deltaLon,
                         double& course) {
  const double c1 = kHalfPi - lat1 * DEG_TO_RAD;
  const double c2 = kHalfPi - lat2 * DEG_TO_RAD;
  double delta = 0;
  const bool west = LongitudeDelta(lon1, lon2, delta);
  const double l = delta * DEG_TO_RAD;
  deltaLon = l;

  const double s = ClampedAcos(std::cos(l) * std::sin(c1) * std::sin(c2) + std::cos(c1) * std::cos(c2));

  if (std::fabs(l) <= 0.00001) {
    // Along one meridian: north, or south when the target lies below the start.
    course = (lat2 < lat1) ? kPi : 0;
  } else if (std::fabs(std::sin(s)) < 1e-9) {
    // Equal or antipodal points: every course leads there; sin S is 0 only up to rounding.
    course = kHalfPi;
  } else {
    const double y = (std::sin(c1) * std::cos(c2) - std::cos(l) * std::cos(c1) * std::sin(c2)) / std::sin(s);
    course = ClampedAcos(y);
  }
  if (west) course = -course;
  return s;
}
