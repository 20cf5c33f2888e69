// Temporary folders and byte-exact fixture files for the base library tests.
#pragma once
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <ftw.h>

namespace testfiles {

// Callback for nftw. A non-zero result from remove ends the walk at that entry.
inline int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) { return ::remove(path); }

// A fresh folder under TMPDIR, removed with everything in it when the object goes.
class TempDir {
 public:
  // mkdtemp writes the chosen name over the X's, so it needs a writable string. If it fails the
  // path is empty and the destructor removes nothing.
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base && *base ? base : "/tmp") + "/terrax-base-XXXXXX";
    char* made = mkdtemp(&templ[0]);
    mPath = made ? made : "";
  }
  ~TempDir() {
    // FTW_DEPTH visits contents before their folder, which remove needs to be empty. FTW_PHYS
    // keeps the walk from following links, so their targets stay.
    if (!mPath.empty()) nftw(mPath.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return mPath; }
  std::string File(const std::string& name) const { return mPath + "/" + name; }

 private:
  std::string mPath;
};

inline bool WriteBytes(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first in the expression so that the file is closed even after a short write.
  return std::fclose(f) == 0 && ok;
}

inline std::string ReadBytes(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
  std::fclose(f);
  return out;
}

inline bool PathExists(const std::string& path) {
  struct stat st;
  // lstat looks at the link itself, so a link with a missing target still counts as existing.
  return lstat(path.c_str(), &st) == 0;
}

}  // namespace testfiles
