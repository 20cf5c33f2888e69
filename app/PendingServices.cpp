// Smallest forms of the services of the interaction tools that the window procedure, the message
// loop and the start-up call and that no part of the program has made its own yet. Each does the
// least with which the program runs; what it leaves out writes a trace line.
#include "base/Debug.h"
#include "globe/Terrax.h"

namespace {

void Pending(const char* what) { gDebug << "(not yet part of the program) " << what << DEBUG_ENDL; }

}  // namespace

// ---- the interaction tools

void C3DTerrax::NcMouseMove(intptr_t) {}

void C3DTerrax::SelectHoveredTown() {}
void C3DTerrax::Activate3DObject(const char*, double, double) { Pending("C3DTerrax::Activate3DObject"); }
