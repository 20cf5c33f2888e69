// Stand-ins for the main globe object's methods that the server link, the overlays, the documents and
// the interaction tools define: every call is recorded in order, and downloads write what the test
// put on the "server".
#pragma once
#include <atomic>
#include <map>
#include <string>
#include <vector>

#include "globe/Terrax.h"

namespace neighbours {

// One line per call: the method's name and its arguments, separated by blanks.
extern std::vector<std::string> gCalls;
// Server path -> the file's bytes; a path not in the map cannot be downloaded.
extern std::map<std::string, std::string> gServerFiles;
// The overlay fetch and its clearing after an aborted pass, which run on the texture worker.
extern std::atomic<int> gOverlayFetches;
extern std::atomic<int> gOverlayClears;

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
