// Hands a fuzz input to the picture readers as a file of its own.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/Graflib.h"

namespace fuzzfile {

inline std::string& Current() {
  static std::string path;
  return path;
}

inline void RemoveCurrent() {
  if (!Current().empty()) unlink(Current().c_str());
}

// A file in TMPDIR named for this process, removed when the process ends; the readers decide by
// the extension.
inline std::string Path(const char* extension) {
  const char* base = std::getenv("TMPDIR");
  Current() = std::string(base && *base ? base : "/tmp") + "/terrax-fuzz-" + std::to_string(getpid()) + extension;
  std::atexit(RemoveCurrent);
  return Current();
}

inline bool Write(const std::string& path, const uint8_t* data, size_t size) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

// Quiet standard output (the loader's readers print progress there) and a pixel limit that keeps
// each run short; returns 0 for LLVMFuzzerInitialize.
inline int Init() {
  int null = open("/dev/null", O_WRONLY);
  if (null >= 0) {
    dup2(null, 1);
    close(null);
  }
  GraflibSetMaxPixels(1 << 20);
  return 0;
}

// Every byte of a buffer the reader handed out is readable (ASan reports it otherwise).
inline void Touch(const unsigned char* p, size_t n) {
  volatile unsigned sum = 0;
  for (size_t i = 0; i < n; ++i) sum = sum + p[i];
}

}  // namespace fuzzfile
