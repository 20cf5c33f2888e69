// The program's folder and the per-user folders (XDG, following $HOME).
#pragma once
#include <string>

namespace plat {

// Folder of the running executable, without a trailing slash.
std::string ProgramDir();
// The user's home folder: $HOME, else the password database's entry.
std::string HomeDir();
// Per-user application data: $XDG_DATA_HOME, else $HOME/.local/share.
std::string UserDataDir();
// Per-user configuration: $XDG_CONFIG_HOME, else $HOME/.config.
std::string UserConfigDir();
// The user's documents folder (XDG_DOCUMENTS_DIR of $XDG_CONFIG_HOME/user-dirs.dirs, else
// $HOME/Documents).
std::string DocumentsDir();
// A per-user runtime folder of mode 0700: $XDG_RUNTIME_DIR when it is ours and private, else the
// private folder /tmp/terrax-<uid>. Empty when no such folder can be made safely.
std::string RuntimeDir();
// Creates a folder and its parents with the given mode; true when it exists afterwards.
bool MakeDirs(const std::string& path, unsigned mode = 0755);
// Creates the folder (its parent must exist) with mode 0700 when it is missing and returns the path
// when it is a real folder (not a symbolic link) owned by the calling user and closed to group and
// others; empty otherwise.
std::string PrivateFolder(const std::string& path);

}  // namespace plat
