// Stand-ins for the main globe object's methods that the other parts of the program define (the
// streaming and the frame, the overlays, the user legend, the signs and the interaction tools still
// to come): every call is recorded in order, the fly-to step moves the view as the view motion does,
// and the few answers a caller needs are scripted here.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "globe/Terrax.h"

namespace neighbours {

// One line per call: the method's name and its arguments, separated by blanks.
extern std::vector<std::string> gCalls;

// Scripted answers (Reset restores them).
extern bool gPickLayoutText;   // PickLayoutText finds a user text (and selects the first)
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

void Reset();
// A number as the recorded lines write it (C locale, 9 significant digits).
std::string Number(double v);
// The recorded calls whose line starts with the prefix.
std::vector<std::string> CallsOf(const std::string& prefix);
// Whether a call of exactly this line was recorded.
bool Called(const std::string& line);

}  // namespace neighbours

// A main globe object that, when a test is done with it, gives back what the program keeps for the
// whole run: the renderer, the level ellipsoids, the relief patches and the base map's texture names;
// and the filled polygons, which the interaction tools' code frees in the program.
class CTestGlobe : public C3DTerrax {
 public:
  ~CTestGlobe();
};
