// A folder of the fuzz process in TMPDIR for the files a target works on, removed at the end.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/Graflib.h"

namespace fuzzfolder {

inline std::string& Path() {
  static std::string path;
  return path;
}

inline void Remove() {
  if (Path().empty()) return;
  for (const char* name : {"/cache.dat", "/cache.tmp"}) unlink((Path() + name).c_str());
  rmdir(Path().c_str());
}

// Makes the folder, quiets standard output and keeps pictures small; returns 0 for
// LLVMFuzzerInitialize.
inline int Init() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/terrax-globe-fuzz-XXXXXX";
  if (char* made = mkdtemp(&templ[0])) Path() = made;
  std::atexit(Remove);
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  GraflibSetMaxPixels(1 << 20);
  return 0;
}

inline std::string File(const char* name) { return Path() + "/" + name; }

// Every byte of a buffer a reader handed out is readable (ASan reports it otherwise).
inline void Touch(const unsigned char* p, size_t n) {
  volatile unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum = sum + p[i];
}

}  // namespace fuzzfolder
