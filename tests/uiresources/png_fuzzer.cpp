// Fuzz target: any bytes as a PNG picture.
#include "uiresources/Z3DCore.h"
#include "uiresources/Z3DGraflib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  z3d::gTraceEnabled = false;
  z3d::CGraflibPng png;
  // A refused picture must leave mPixels empty, so leftover bytes count as a crash.
  if (!png.ReadBuffer(data, size, "fuzz.png")) {
    if (!png.mPixels.empty()) __builtin_trap();
    return 0;
  }
  // An accepted one needs positive sides and whole rows before it is flipped.
  if (png.mPixWidth <= 0 || png.mPixHeight <= 0 ||
      png.mPixels.size() % static_cast<size_t>(png.mPixHeight) != 0)
    __builtin_trap();
  png.FlipVertical();
  return 0;
}
