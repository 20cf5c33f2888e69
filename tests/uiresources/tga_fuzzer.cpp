// Fuzz target: any bytes as a TGA picture, then the operations the texture loaders apply.
#include "uiresources/Z3DCore.h"
#include "uiresources/Z3DGraflib.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  z3d::gTraceEnabled = false;
  z3d::CGraflibTga tga;
  // The result is ignored, because the pixels decide whether the checks go on.
  tga.ReadBuffer(data, size, "fuzz.tga");
  if (tga.mPixels.empty()) return 0;
  // Whole bytes per pixel are counted: 10 by 4 at 24 bits must give 120 bytes.
  const size_t expected = static_cast<size_t>(tga.mPixWidth) * static_cast<size_t>(tga.mPixHeight) *
                          static_cast<size_t>(tga.mBitsPerPixel / 8);
  if (tga.mPixels.size() != expected) __builtin_trap();
  tga.SwapRedBlue();
  tga.FlipVertical();
  // The alpha picture matches in size, with one byte per pixel.
  z3d::CGraflibTga alpha;
  alpha.mPixWidth = tga.mPixWidth;
  alpha.mPixHeight = tga.mPixHeight;
  alpha.mBitsPerPixel = 8;
  alpha.mPixels.assign(static_cast<size_t>(tga.mPixWidth) * static_cast<size_t>(tga.mPixHeight), 1);
  tga.AddAlphaChannel(alpha);
  return 0;
}
