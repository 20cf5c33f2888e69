/*
 * Wraps POSIX file calls so that callers get a bool, an enum value or -1 instead of errno
 * handling. The functions keep no state of their own, but SetWorkingFolder changes how relative
 * paths given to the others resolve.
 */
#include "platform/filesystem.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace plat {

FileType GetFileType(const std::string& path, bool followLinks) {
  struct stat st;
  // lstat reports a link as neither regular file nor folder, so an unfollowed link falls through
  // to Other.
  if ((followLinks ? stat(path.c_str(), &st) : lstat(path.c_str(), &st)) != 0) return FileType::None;
  if (S_ISREG(st.st_mode)) return FileType::File;
  if (S_ISDIR(st.st_mode)) return FileType::Folder;
  return FileType::Other;
}

bool ListFolder(const std::string& path, std::vector<std::string>* names) {
  if (names) names->clear();
  DIR* d = opendir(path.c_str());
  if (!d) return false;
  while (const dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    if (names) names->push_back(e->d_name);
  }
  closedir(d);
  return true;
}

bool MatchesNoCase(const std::string& pattern, const std::string& name) {
  // Without FNM_PATHNAME and FNM_PERIOD, "*" also matches a slash and a leading dot.
  return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
}

long long StreamFileSize(std::FILE* stream) {
  struct stat st;
  if (!stream || fstat(fileno(stream), &st) != 0) return -1;
  return static_cast<long long>(st.st_size);
}

bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0777) == 0; }

bool RemoveFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool SetWorkingFolder(const std::string& path) { return !path.empty() && chdir(path.c_str()) == 0; }

}  // namespace plat
