// Stand-ins for the main globe object's methods that the frame update, the overlays and the
// interaction tools define: every call is recorded in order, and the jump to a place moves the view
// as the view action would. tests/globe/streaming_standins.cpp adds stand-ins for the globe's own
// streaming and view steps, for the tests of the other parts that replace them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "globe/Terrax.h"

namespace neighbours {

// One line per call: the method's name and its arguments, separated by blanks.
extern std::vector<std::string> gCalls;

// Runs inside the stand-in of StopTextureThread when set.
extern std::function<void()> gOnStopTextureThread;

void Reset();
// A number as the recorded lines write it (C locale, 9 significant digits).
std::string Number(double v);
// The recorded calls whose line starts with the prefix.
std::vector<std::string> CallsOf(const std::string& prefix);
// Whether a call of exactly this line was recorded.
bool Called(const std::string& line);
// Appends one line to the record.
void Record(const std::string& line);

}  // namespace neighbours

// A main globe object that, when a test is done with it, gives back what the program keeps for the
// whole run: the renderer, the level ellipsoids, the relief patches and the base map's texture names;
// and the filled polygons, which the interaction tools' code frees in the program.
class CTestGlobe : public C3DTerrax {
 public:
  ~CTestGlobe();
};
