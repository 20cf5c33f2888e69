// Hands a fuzz input to a file reader as a file of its own (an anonymous memory file).
#pragma once
#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace fuzzinput {

inline const std::string& Path() {
  static const std::string path = [] {
    const int fd = memfd_create("graphics-fuzz", 0);
    return fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : std::string();
  }();
  return path;
}

// Replaces the file's content by the input; false when it cannot be written.
inline bool Store(const uint8_t* data, size_t size) {
  if (Path().empty()) return false;
  FILE* f = std::fopen(Path().c_str(), "wb");
  if (!f) return false;
  const bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}

}  // namespace fuzzinput
