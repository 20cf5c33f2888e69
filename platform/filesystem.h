// Folders and file attributes of the Linux file system for the layers above: the system calls
// behind them stay here. Paths are file-system paths (ResolvePath has mapped the program's names).
#pragma once
#include <cstdio>
#include <string>
#include <vector>

namespace plat {

enum class FileType { None, File, Folder, Other };

// What the path names: None when nothing is there or its attributes cannot be read. A symbolic
// link is followed; with followLinks false the link itself is looked at and counts as Other.
FileType GetFileType(const std::string& path, bool followLinks = true);

// The names in the folder without "." and "..", in the order the system lists them; false (and no
// names) when the folder cannot be read.
bool ListFolder(const std::string& path, std::vector<std::string>* names);

// True when the name matches the pattern of "*", "?" and "[...]" without regard to case.
bool MatchesNoCase(const std::string& pattern, const std::string& name);

// The size in bytes of the file an open stream reads; -1 when it cannot be had.
long long StreamFileSize(std::FILE* stream);

// Creates one folder (its parent must exist; mode 0777 less the umask); false when it was not made.
bool MakeFolder(const std::string& path);
// Removes an empty folder; false when it is not removed.
bool RemoveFolder(const std::string& path);
// Removes a file, or a symbolic link itself; false when nothing was removed.
bool RemoveFile(const std::string& path);

// Makes the folder the process's working folder; false (the working folder unchanged) when it
// cannot be.
bool SetWorkingFolder(const std::string& path);

}  // namespace plat
