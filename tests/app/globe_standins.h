// Stand-ins for the main globe object's methods that the interaction tools, the streaming and the
// overlays define: every call is recorded in order, as one line of the method's name and its
// arguments, so that the window procedure, the loop and the start-up can be checked without those
// parts. (The server link's methods are the real ones: the start-up tests run offline.)
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "globe/Terrax.h"

namespace standins {

extern std::vector<std::string> gCalls;
// Called after each recorded call (a test's hook: a slow frame, a quit request).
extern std::function<void(const std::string&)> gOnCall;
// Interface elements RegisterChild does not find.
extern std::vector<std::string> gMissingElements;

void Reset();
std::vector<std::string> CallsOf(const std::string& prefix);

}  // namespace standins

// A main globe object that gives back what the program keeps for the whole run.
class CTestGlobe : public C3DTerrax {
 public:
  ~CTestGlobe();
};
