/*
 * Finds the folders the program uses, asking the environment first and then the password database,
 * user-dirs.dirs or fixed defaults. HomeDir supplies the fallback for the data, configuration and
 * documents folders, and DocumentsDir finds its settings file through UserConfigDir. ProgramDir
 * keeps its first answer, while the other lookups read the environment again on each call.
 * PrivateFolder, RuntimeDir through it, and MakeDirs are the functions that create folders.
 */
#include "platform/folders.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace plat {
namespace {

// A lone slash is kept: "/home/a//" becomes "/home/a", but "/" stays "/".
std::string StripTrailingSlashes(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// An environment folder as the XDG rules take it: set, not empty and absolute; else empty.
std::string AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || value[0] != '/') return std::string();
  return StripTrailingSlashes(value);
}

// lstat makes a symbolic link fail the folder test. The mask 077 rejects any right of group or
// others, so mode 0700 passes and 0750 does not.
bool IsPrivateFolder(const std::string& path) {
  struct stat st{};
  if (lstat(path.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs.dirs text: "$HOME/..." or an absolute path, in
// double quotes, with backslash escapes. Empty when the text has no usable entry.
std::string DocumentsFromUserDirs(const std::string& text, const std::string& home) {
  static const std::string kKey = "XDG_DOCUMENTS_DIR=";
  size_t pos = 0;
  std::string found;
  // A later usable entry replaces an earlier one; a malformed line is skipped and leaves the
  // earlier find in place.
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, kKey.size(), kKey) != 0) continue;
    size_t i = start + kKey.size();
    if (i >= line.size() || line[i] != '"') continue;
    std::string value;
    bool closed = false;
    for (++i; i < line.size(); ++i) {
      if (line[i] == '\\' && i + 1 < line.size()) {
        // The character after a backslash is taken as it is, so an escaped quote does not end the
        // value.
        value += line[++i];
      } else if (line[i] == '"') {
        closed = true;
        break;
      } else {
        value += line[i];
      }
    }
    if (!closed) continue;
    // $HOME counts only as a whole path part: with home /home/a, "$HOME/Docs" gives /home/a/Docs,
    // while "$HOMEX/Docs" is ignored.
    if (value.compare(0, 5, "$HOME") == 0 && (value.size() == 5 || value[5] == '/')) {
      found = home + value.substr(5);
    } else if (!value.empty() && value[0] == '/') {
      found = value;
    }
  }
  return found.empty() ? found : StripTrailingSlashes(found);
}

}  // namespace

std::string ProgramDir() {
  static const std::string dir = [] {
    std::vector<char> buf(PATH_MAX + 1);
    // readlink writes no terminating zero, so the string is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
    if (n <= 0) return std::string(".");
    std::string exe(buf.data(), static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    if (slash == std::string::npos) return std::string(".");
    return slash == 0 ? std::string("/") : exe.substr(0, slash);
  }();
  return dir;
}

std::string HomeDir() {
  std::string home = AbsoluteEnv("HOME");
  if (!home.empty()) return home;
  std::vector<char> buf(16384);
  struct passwd pw{};
  struct passwd* result = nullptr;
  // getpwuid_r also returns 0 when the user has no entry; only the null result tells that case.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &result) == 0 && result != nullptr &&
      result->pw_dir != nullptr && result->pw_dir[0] == '/') {
    return StripTrailingSlashes(result->pw_dir);
  }
  return "/";
}

std::string UserDataDir() {
  std::string dir = AbsoluteEnv("XDG_DATA_HOME");
  return dir.empty() ? HomeDir() + "/.local/share" : dir;
}

std::string UserConfigDir() {
  std::string dir = AbsoluteEnv("XDG_CONFIG_HOME");
  return dir.empty() ? HomeDir() + "/.config" : dir;
}

std::string DocumentsDir() {
  const std::string home = HomeDir();
  std::string text;
  if (std::FILE* f = std::fopen((UserConfigDir() + "/user-dirs.dirs").c_str(), "rbe")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 65536) text.append(buf, n);
    std::fclose(f);
  }
  std::string dir = DocumentsFromUserDirs(text, home);
  return dir.empty() ? home + "/Documents" : dir;
}

std::string RuntimeDir() {
  std::string xdg = AbsoluteEnv("XDG_RUNTIME_DIR");
  if (!xdg.empty() && IsPrivateFolder(xdg)) return xdg;
  return PrivateFolder("/tmp/terrax-" + std::to_string(geteuid()));
}

std::string PrivateFolder(const std::string& path) {
  if (path.empty()) return std::string();
  // An existing entry is no failure yet; the check below decides whether it is acceptable.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return std::string();
  return IsPrivateFolder(path) ? path : std::string();
}

bool MakeDirs(const std::string& path, unsigned mode) {
  if (path.empty()) return false;
  struct stat st{};
  // Starting at 1 skips the root slash: "/a/b" handles "/a", then "/a/b". Parts that end in a
  // slash, from doubled slashes, are passed over.
  for (size_t pos = path.find('/', 1);; pos = path.find('/', pos + 1)) {
    std::string part = pos == std::string::npos ? path : path.substr(0, pos);
    if (!part.empty() && part.back() != '/' && stat(part.c_str(), &st) != 0) {
      // Another process may create the folder between stat and mkdir, so EEXIST is accepted; the
      // final stat still rejects a path that is not a folder.
      if (mkdir(part.c_str(), static_cast<mode_t>(mode)) != 0 && errno != EEXIST) return false;
    }
    if (pos == std::string::npos) break;
  }
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace plat
