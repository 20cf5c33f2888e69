#include <unistd.h>

#include <string>

#include "base/Parser.h"
#include "platform/folders.h"

void SetCurrentDirToProgramDir() {
  std::string dir = plat::ProgramDir();
  if (!dir.empty() && chdir(dir.c_str()) != 0) {
    // The current folder stays as it was.
  }
}
