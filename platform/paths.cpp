/*
 * Turns program paths with backslashes and loose letter case into paths that exist on a
 * case-sensitive file system, and opens files through them. ResolvePath tries the mapped path as
 * it stands, then walks it folder by folder from a permitted root, using FindNoCase where the
 * exact name does not fit. FOpen resolves a path this way and accepts only regular files. No
 * results are cached, so each call sees the current state of the disk.
 */
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <sys/stat.h>
#include <vector>

#include "platform/folders.h"

namespace plat {
namespace {

// stat follows symbolic links, so a link to a folder counts as a folder. A failing stat counts as
// no fit.
bool Fits(const std::string& path, PathKind kind) {
  struct stat st{};
  if (stat(path.c_str(), &st) != 0) return false;
  switch (kind) {
    case PathKind::File: return S_ISREG(st.st_mode);
    case PathKind::Folder: return S_ISDIR(st.st_mode);
    case PathKind::Any: break;
  }
  return true;
}

std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

bool EqualNoCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] != '\0' && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    // Folds ASCII letters only, whatever the locale; bytes of UTF-8 sequences must match exactly.
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// The entry of dir whose name equals name without case and that is of the wanted kind; the first
// such name in byte order when there are several. Empty when there is none.
std::string FindNoCase(const std::string& dir, const std::string& name, PathKind kind) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) return std::string();
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    // The exact spelling is left out because the caller has already found that it does not fit.
    if (name != e->d_name && EqualNoCase(e->d_name, name)) matches.emplace_back(e->d_name);
  }
  closedir(d);
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches) {
    if (Fits(Join(dir, m), kind)) return m;
  }
  return std::string();
}

// The folder below which an absolute path may be looked up without case (the longest that fits),
// or empty.
std::string ScopeOf(const std::string& path) {
  std::string best;
  for (const std::string& root : {ProgramDir(), UserDataDir(), DocumentsDir()}) {
    if (root.size() <= 1 || root.size() <= best.size()) continue;
    // The slash after the root stops a mere prefix: "/opt/app" covers "/opt/app/x" but not
    // "/opt/apple/x".
    if (path.size() > root.size() + 1 && path.compare(0, root.size(), root) == 0 &&
        path[root.size()] == '/') {
      best = root;
    }
  }
  return best;
}

}  // namespace

std::string ResolvePath(const std::string& path) { return ResolvePath(path, PathKind::Any); }

std::string ResolvePath(const std::string& path, PathKind kind) {
  std::string mapped = path;
  std::replace(mapped.begin(), mapped.end(), '\\', '/');
  if (mapped.empty() || Fits(mapped, kind)) return mapped;

  std::string dir;
  std::string rest = mapped;
  if (mapped[0] == '/') {
    dir = ScopeOf(mapped);
    if (dir.empty()) return mapped;
    rest = mapped.substr(dir.size() + 1);
  }
  std::vector<std::string> parts;
  for (size_t pos = 0; pos <= rest.size();) {
    size_t end = rest.find('/', pos);
    if (end == std::string::npos) end = rest.size();
    std::string part = rest.substr(pos, end - pos);
    // A step upwards could leave the permitted root, so such a path gets no search.
    if (part == "..") return mapped;
    if (!part.empty() && part != ".") parts.push_back(part);
    pos = end + 1;
  }
  if (parts.empty()) return mapped;

  for (size_t i = 0; i < parts.size(); ++i) {
    const PathKind want = i + 1 == parts.size() ? kind : PathKind::Folder;
    std::string name = parts[i];
    // An exact name wins over other spellings, and a chosen folder is not revisited if a later
    // part is missing in it.
    if (!Fits(Join(dir, name), want)) {
      std::string found = FindNoCase(dir, name, want);
      if (found.empty()) {
        // With only "settings" on disk, "Settings\new.txt" becomes "settings/new.txt".
        for (size_t j = i; j < parts.size(); ++j) dir = Join(dir, parts[j]);
        return dir;
      }
      name = found;
    }
    dir = Join(dir, name);
  }
  return dir;
}

std::FILE* FOpen(const std::string& path, const char* mode) {
  if (mode == nullptr || mode[0] == '\0') {
    errno = EINVAL;
    return nullptr;
  }
  const std::string resolved = ResolvePath(path, PathKind::File);
  struct stat st{};
  // Refuse before opening: opening a pipe for reading would block.
  if (stat(resolved.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    errno = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return nullptr;
  }
  std::string m = mode;
  // The stdio flag 'e' sets close-on-exec, so child programs do not inherit the file.
  if (m.find('e') == std::string::npos) m += 'e';
  std::FILE* f = std::fopen(resolved.c_str(), m.c_str());
  if (f == nullptr) return nullptr;
  // The name may have changed since the stat above, so the opened file itself is checked. errno is
  // set after fclose, which may overwrite it.
  if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(f);
    errno = EINVAL;
    return nullptr;
  }
  return f;
}

}  // namespace plat
