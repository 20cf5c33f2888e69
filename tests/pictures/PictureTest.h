// Helpers shared by the picture tests.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "base/Graflib.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace pictest {

// Frees the buffers of a picture record when the test ends.
struct Owned {
  explicit Owned(CDataRect& r) : mRect(r) {}
  ~Owned() {
    delete[] mRect.mData;
    delete[] mRect.mPalette;
  }
  CDataRect& mRect;
};

inline picfix::Bytes Pixels(const CDataRect& r) {
  if (!r.mData || r.mWidth <= 0 || r.mHeight <= 0) return picfix::Bytes();
  size_t n = static_cast<size_t>(r.mWidth) * r.mHeight * (r.mBits / 8);
  return picfix::Bytes(r.mData, r.mData + n);
}

inline picfix::Bytes Buffer(const unsigned char* p, size_t n) {
  return p ? picfix::Bytes(p, p + n) : picfix::Bytes();
}

// Exchanges the first and third byte of each pixel of bpp bytes.
inline picfix::Bytes SwapRB(picfix::Bytes b, int bpp) {
  for (size_t i = 0; i + 2 < b.size(); i += bpp) std::swap(b[i], b[i + 2]);
  return b;
}

}  // namespace pictest
