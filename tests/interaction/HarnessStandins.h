// The window harness's stand-ins for the globe's streaming, view motion and frames, and the globe
// point under a window point that its position reader finds.
#pragma once
#include <functional>

#include "globe/Terrax.h"

namespace neighbours {

// The globe point under a window point (pixels from the top left), false for a point beside the
// globe; by default every point lies at gPoint. With UsePositionRamp the program's position reader
// finds it: the colour pass paints the tile under the pointer, the bare-earth pass (DrawEarthOnly)
// that tile's position ramp, each on the few pixels about the pointer.
extern std::function<bool(int x, int y, double* lon, double* lat)> gPointUnder;
extern double gPoint[2];
// The ramp's tiles: level 0 in tiles of this many degrees; a point is read to 1/256 of a tile.
constexpr double kRampTileDegrees = 2.0;
constexpr double kRampStep = kRampTileDegrees / 256;
// Gives the globe the ramp's tiles (level 0, all visible) and puts the colour pass and the client
// rectangle (gContext's window size) into the installed graphics host.
void UsePositionRamp(C3DTerrax& globe);
// Back to every point at gPoint, the ramp unused.
void ResetPositionRamp();

}  // namespace neighbours
