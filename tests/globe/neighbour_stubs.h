// Stand-ins for the main globe object's methods that the streaming, the frame, the overlays, the
// documents and the interaction tools define: every call is recorded in order; the view, the map type
// and the document state change as the real ones would leave them.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "globe/Terrax.h"

namespace neighbours {

// One line per call: the method's name and its arguments, separated by blanks.
extern std::vector<std::string> gCalls;
// The documents that ActivateDocumentByKey finds (by page, map and atlas code).
extern std::vector<CDocumentInfo> gDocuments;

void Reset();
// A number as the recorded lines write it (C locale, 9 significant digits).
std::string Number(double v);
// The recorded calls whose line starts with the prefix.
std::vector<std::string> CallsOf(const std::string& prefix);

}  // namespace neighbours

// A main globe object that, when a test is done with it, gives back what the program keeps for the
// whole run: the renderer, the level ellipsoids, the relief patches and the base map's texture names;
// and the filled polygons, which the interaction tools' code frees in the program.
class CTestGlobe : public C3DTerrax {
 public:
  ~CTestGlobe();
};
