// Angles of the view.
#pragma once

// The heading brought into 0 to 360 degrees as adding 360 while it is below 0 and subtracting 360
// while it is above 360 would (so -360 gives 0 and 720 gives 360), in constant time; a value that is
// not finite gives 0, since no number of turns reaches it.
double NormalizeHeadingDegrees(double heading);
