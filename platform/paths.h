// File and path mapping of the program's names onto the Linux file system.
#pragma once
#include <cstdio>
#include <string>

namespace plat {

// What a looked-up name must be.
enum class PathKind { Any, File, Folder };

// Maps a program path ("Settings\\server.txt") to the file system: "\" becomes "/". When the exact
// name does not exist inside the program's or the user's folders, the name is looked up there without
// case, part by part. Relative paths count as inside the program's folder (the working folder);
// absolute ones only below ProgramDir(), UserDataDir() or DocumentsDir(); a path with ".." is only
// mapped. Every part but the last must be a folder, the last must be of the given kind: a folder is
// never chosen for a name that must be a file. A name that is not found keeps its spelling (behind
// the folders that were found), so that a new file lands in the existing folder.
std::string ResolvePath(const std::string& path, PathKind kind);
// ResolvePath(path, PathKind::Any): the last part may be a file or a folder.
std::string ResolvePath(const std::string& path);

// Opens a file of a program path with a stdio mode ("rb", "wb", "a+b", "rb+"; close-on-exec is added),
// looked up as PathKind::File. Null, with errno set, when it cannot be opened or when the name is
// anything other than a regular file (a folder, a pipe, a device).
std::FILE* FOpen(const std::string& path, const char* mode);

}  // namespace plat
