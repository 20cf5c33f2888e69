// The main globe object's deferred interface events: button releases and blinking knots that run
// out over the frame ticks.
#include "globe/Terrax.h"
#include "interaction/Z3DReslistInterface.h"

bool C3DTerrax::ProcessEvents() { return gReslistInterface ? mEvents.ProcessEvents(*gReslistInterface) : false; }

void C3DTerrax::QueueButtonRelease(const char* name, int ticks) { mEvents.QueueButtonRelease(name, ticks); }
