// The binding of the UI resource library in its smallest form: the library of the program folder,
// its entry "SendCommand" in gInterfaceCommand, then EZ3DcomInit with the host block and
// EZ3DcomReadResource with the description. A library that cannot be loaded shows its file with
// " DLL nicht gefunden", a missing entry "InitZ3DResource() nicht gefunden" (caption
// "CZ3DReslistInterface", no owner); the result is then false.
#pragma once
#include "uiresources/Z3DResourceList.h"

bool InitZ3DResource(const char* descriptionPath, SZ3DHostBlock* host);
