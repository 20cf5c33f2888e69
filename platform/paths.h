// File and path mapping of the program's names onto the Linux file system.
#pragma once
#include <string>

namespace plat {

// Maps a program path ("Settings\\server.txt") to the file system: "\" becomes "/". When the exact
// name does not exist inside the program's or the user's folders, the name is looked up there without
// case. A folder is never returned for a name that must be a file.
std::string ResolvePath(const std::string& path);

}  // namespace plat
