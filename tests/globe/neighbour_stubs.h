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
extern bool gPickSign;         // PickSign finds a sign (and selects the globe's first placed one)
extern bool gPickLayoutText;   // PickLayoutText finds a user text (and selects the first)
extern bool gRingAngleFound;   // GetRingAngle measures gRingAngle
extern float gRingAngle;
// The globe point under a window point (pixels from the top left): the position reader's answer;
// false for a point beside the globe. By default every point lies at gPoint.
extern std::function<bool(int x, int y, double* lon, double* lat)> gPointUnder;
extern double gPoint[2];
// The measuring legs' points as the stand-ins of CMessKreis store them.
struct SLeg {
  double start[2] = {0, 0};
  double end[2] = {0, 0};
};
extern std::map<const CMessKreis*, SLeg> gLegs;

void Reset();
// A number as the recorded lines write it (C locale, 9 significant digits).
std::string Number(double v);
// The recorded calls whose line starts with the prefix.
std::vector<std::string> CallsOf(const std::string& prefix);
// Whether a call of exactly this line was recorded.
bool Called(const std::string& line);
// The palette colour the stand-in of GetPaletteColour gives index i.
void PaletteColour(int index, float rgba[4]);

}  // namespace neighbours

// A main globe object that, when a test is done with it, gives back what the program keeps for the
// whole run: the renderer, the level ellipsoids, the relief patches and the base map's texture names;
// and the filled polygons, which the interaction tools' code frees in the program.
class CTestGlobe : public C3DTerrax {
 public:
  ~CTestGlobe();
};
