// The UI binding as the document code reaches it: the program's one binding (gReslistInterface);
// before it is made, one that sends nothing and answers every command with 0.
#pragma once

#include "interaction/Z3DReslistInterface.h"

CZ3DReslistInterface& UiBinding();
// Activates or deactivates a knot by name (EZ3DcomActivateKnot / EZ3DcomDeactivateKnot); the
// command's result.
int32_t SwitchKnot(const char* name, bool on);
