// Helpers of the platform tests: temporary folders, environment settings, small files.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace plattest {

// A fresh folder (mode 0700) that is removed with everything in it at the end of the test.
class TempDir {
 public:
  TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base != nullptr && base[0] == '/' ? base : "/tmp") + "/plattest-XXXXXX";
    char* made = mkdtemp(&tmpl[0]);
    mPath = made != nullptr ? std::string(made) : std::string();
  }
  ~TempDir() {
    if (mPath.empty()) return;
    nftw(mPath.c_str(), &Remove, 16, FTW_DEPTH | FTW_PHYS);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return mPath; }
  std::string operator/(const std::string& name) const { return mPath + "/" + name; }

 private:
  static int Remove(const char* path, const struct stat*, int, struct FTW*) {
    ::chmod(path, 0700);
    std::remove(path);
    return 0;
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

inline bool WriteFile(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  ok = std::fclose(f) == 0 && ok;
  return ok && ::chmod(path.c_str(), mode) == 0;
}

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

}  // namespace plattest
