#include "interaction/ViewAngles.h"

#include <cmath>

double NormalizeHeadingDegrees(double heading) {
  if (!std::isfinite(heading)) return 0.0;
  if (heading < 0.0) {
    heading = std::fmod(heading, 360.0);
    if (heading < 0.0) heading += 360.0;
    return heading + 0.0;  // -0 becomes 0
  }
  if (heading > 360.0) {
    heading = std::fmod(heading, 360.0);
    if (heading == 0.0) heading = 360.0;
  }
  return heading;
}
