// Fuzz target: the TGA readers (picture class, window read, the loader's 8- and 24-bit readers).
#include <memory>

#include "FuzzFile.h"
#include "base/GraficsLoader.h"
#include "base/GraflibTga.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) { return fuzzfile::Init(); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfile::Path(".tga");
  if (!fuzzfile::Write(path, data, size)) return 0;
  CGraflibTga pic;
  if (pic.Read(path.c_str())) {
    if (!pic.mData || pic.mWidth <= 0 || pic.mHeight <= 0) __builtin_trap();
    fuzzfile::Touch(pic.mData, static_cast<size_t>(pic.mWidth) * pic.mHeight * (pic.mBits / 8));
    // A palette is read as 256 entries of 3 bytes.
    if (pic.mPalette) fuzzfile::Touch(pic.mPalette, 768);
  }
  delete[] pic.mData;
  delete[] pic.mPalette;
  if (size > 4) {
    SFileReadInfo info;
    // The window leaves out 2 bytes at each end: it runs from 2 to size - 2, so what the reader
    // takes for the header is shifted. The size test keeps the length above zero.
    info.mFilePos = 2;
    info.mFileSize = static_cast<int32_t>(size - 4);
    CGraflibTga window;
    window.Read(path.c_str(), &info);
    delete[] window.mData;
    delete[] window.mPalette;
  }
  // The loader is run for both depths on every input, whatever the picture class made of it.
  for (int bits : {8, 24}) {
    int32_t w = 0, h = 0;
    std::unique_ptr<unsigned char[]> p(CGraficsLoader::ReadGraficsFile(path.c_str(), &w, &h, bits));
    if (p) fuzzfile::Touch(p.get(), static_cast<size_t>(w) * h * (bits / 8));
  }
  return 0;
}
