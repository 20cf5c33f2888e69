#include <string>

#include "base/Parser.h"
#include "platform/filesystem.h"
#include "platform/folders.h"

// When the program's folder cannot be entered, the working folder stays as it was.
void SetCurrentDirToProgramDir() { plat::SetWorkingFolder(plat::ProgramDir()); }
