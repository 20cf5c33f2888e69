// The program's folder and the per-user folders (XDG, following $HOME).
#pragma once
#include <string>

namespace plat {

// Folder of the running executable, without a trailing slash.
std::string ProgramDir();
// Per-user application data: $XDG_DATA_HOME, else $HOME/.local/share.
std::string UserDataDir();
// The user's documents folder (XDG documents folder, else $HOME/Documents).
std::string DocumentsDir();
// A per-user runtime folder of mode 0700: $XDG_RUNTIME_DIR, else a private folder under /tmp.
// Empty when no such folder can be made safely.
std::string RuntimeDir();
// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode = 0755);

}  // namespace plat
