// The frame steps that no part of the program has made its own yet, in their smallest form: the
// interface is drawn. The program links these until the owners' own definitions take their place;
// the tests link recording stand-ins instead.
#include "globe/Program.h"
#include "globe/Terrax.h"

void C3DTerrax::DrawInterface() { InterfaceCommand(EZ3DcomDraw, nullptr); }
void C3DTerrax::DrawBackdraw() { InterfaceCommand(EZ3DcomDrawBackdraw, nullptr); }
