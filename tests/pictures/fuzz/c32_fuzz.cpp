// Fuzz target: the ".c32" reader through the loader.
#include <memory>

#include "FuzzFile.h"
#include "base/GraficsLoader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzzfile::Init(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Built on the first input only; every later input overwrites the same file.
  static const std::string path = fuzzfile::Path(".c32");
  if (!fuzzfile::Write(path, data, size)) return 0;
  int32_t w = 0, h = 0;
  std::unique_ptr<unsigned char[]> p(CGraficsLoader::ReadGraficsFile(path.c_str(), &w, &h, 24));
  if (p) {
    if (w <= 0 || h <= 0) __builtin_trap();
    // Four bytes per pixel are expected although 24 bits are asked for.
    fuzzfile::Touch(p.get(), static_cast<size_t>(w) * h * 4);
  }
  return 0;
}
