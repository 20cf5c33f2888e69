// Stand-ins for the main globe object's methods that the server link, the streaming, the overlays and
// the interaction tools define: every call is recorded in order, and downloads write what the test
// put on the "server" (or what a content server answers). The fly-to step and the jump to a place
// move the view as the view motion does.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "globe/Terrax.h"

class CWinHttp;

namespace neighbours {

// One line per call: the method's name and its arguments, separated by blanks.
extern std::vector<std::string> gCalls;
// Server path -> the file's bytes; a path not in the map cannot be downloaded.
extern std::map<std::string, std::string> gServerFiles;
// When set, downloads go to the content server through this binding instead (one request each).
extern CWinHttp* gHttp;

void Reset();
// The recorded calls whose line starts with the prefix.
std::vector<std::string> CallsOf(const std::string& prefix);

}  // namespace neighbours

// A main globe object that, when a test is done with it, gives back what the program keeps for the
// whole run: the renderer, the level ellipsoids, the relief patches and the base map's texture names.
class CTestGlobe : public C3DTerrax {
 public:
  ~CTestGlobe();
};
