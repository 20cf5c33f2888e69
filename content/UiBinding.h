// The UI binding as the document code reaches it: the program's one binding (gReslistInterface),
// or one over the entry the start-up bound (gInterfaceCommand); before either is made, one that sends
// nothing and answers every command with 0. The registered references are those of the program's
// binding.
#pragma once

#include "interaction/Z3DReslistInterface.h"

CZ3DReslistInterface& UiBinding();
// Activates or deactivates a knot by name (EZ3DcomActivateKnot / EZ3DcomDeactivateKnot); the
// command's result.
int32_t SwitchKnot(const char* name, bool on);
