// Temporary folders, a temporary home and small files for the tests of every subsystem.
#pragma once
#include <dirent.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder (mode 0700) under $TMPDIR (when absolute) or /tmp, removed with everything in it when
// the object goes; folders a test closed are opened again for that.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string templ = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/terrax-test-XXXXXX";
    char* made = mkdtemp(&templ[0]);
    mPath = made != nullptr ? std::string(made) : std::string();
  }
  ~TempDir() {
    if (!mPath.empty()) nftw(mPath.c_str(), &Remove, 16, FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return mPath; }
  std::string File(const std::string& name) const { return mPath + "/" + name; }
  std::string operator/(const std::string& name) const { return File(name); }

 private:
  static int Remove(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0700);
    std::remove(path);
    return 0;  // go on with the rest
  }
  std::string mPath;
};

// Sets (or, with null, unsets) an environment variable for the lifetime of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : mName(name) {
    const char* old = std::getenv(name);
    mHad = old != nullptr;
    if (mHad) mOld = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ScopedEnv(const char* name, const std::string& value) : ScopedEnv(name, value.c_str()) {}
  ~ScopedEnv() {
    if (mHad) {
      setenv(mName.c_str(), mOld.c_str(), 1);
    } else {
      unsetenv(mName.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string mName;
  std::string mOld;
  bool mHad = false;
};

// A home of its own: HOME and the XDG folders point into a temporary folder.
class ScopedHome {
 public:
  ScopedHome()
      : mHome("HOME", mDir.Path()),
        mData("XDG_DATA_HOME", nullptr),
        mConfig("XDG_CONFIG_HOME", nullptr),
        mRuntime("XDG_RUNTIME_DIR", mDir / "run") {
    ::mkdir((mDir / "run").c_str(), 0700);
  }
  const std::string& Path() const { return mDir.Path(); }
  std::string operator/(const std::string& name) const { return mDir / name; }
  std::string Runtime() const { return mDir / "run"; }

 private:
  TempDir mDir;
  ScopedEnv mHome, mData, mConfig, mRuntime;
};

namespace detail {
inline bool WriteFile(const std::string& path, const void* bytes, size_t size, mode_t mode) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = size == 0 || std::fwrite(bytes, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  return ok && ::chmod(path.c_str(), mode) == 0;
}
}  // namespace detail

// Writes the bytes and gives the file the mode; true when all of it was written.
inline bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  return detail::WriteFile(path, bytes.data(), bytes.size(), mode);
}
inline bool WriteFile(const std::string& path, const std::vector<unsigned char>& bytes, mode_t mode = 0644) {
  return detail::WriteFile(path, bytes.data(), bytes.size(), mode);
}

// The file's bytes; empty when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::string out;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return out;
}
inline std::vector<unsigned char> ReadBytes(const std::string& path) {
  const std::string s = ReadFile(path);
  return std::vector<unsigned char>(s.begin(), s.end());
}

// Something of that name exists (a symbolic link is not followed).
inline bool PathExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// The entries of /proc/self/fd: open descriptors (and the listing's own); -1 when it cannot be read.
inline int OpenDescriptors() {
  DIR* d = opendir("/proc/self/fd");
  if (!d) return -1;
  int n = 0;
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

}  // namespace testsupport
