// Angles of the view and of the pointer.
#pragma once

// The heading brought into 0 to 360 degrees as adding 360 while it is below 0 and subtracting 360
// while it is above 360 would (so -360 gives 0 and 720 gives 360), in constant time; a value that is
// not finite gives 0, since no number of turns reaches it.
double NormalizeHeadingDegrees(double heading);

// The angle of the point (x, y) around (cx, cy), window pixels with y down: 90 - atan2(dy, dx) in
// degrees (0 straight below, 90 to the right, 180 straight above). False, angle untouched, within 10
// pixels of the centre.
bool GetPointAngle(int x, int y, float cx, float cy, float* angle);

// True when x0 <= x <= x1 and y0 <= y <= y1 for the rectangle {x0, y0, x1, y1}.
bool PointInRect(const float rect[4], float x, float y);
