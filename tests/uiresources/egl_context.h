// An off-screen OpenGL context for the tests: Mesa's surfaceless EGL platform with a pbuffer,
// compatibility profile, RGBA 8/8/8/8, depth 24, stencil 8.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace z3dtest {

class CEglContext {
 public:
  ~CEglContext();
  // Creates the context and makes it current on the calling thread; false with a reason.
  bool Create(int width, int height, std::string* why);
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

 private:
  void* mDisplay = nullptr;
  void* mSurface = nullptr;
  void* mContext = nullptr;
  int mWidth = 0;
  int mHeight = 0;
};

// The pixels of the drawing buffer, read back after a frame.
class CPixels {
 public:
  void Grab(int width, int height);
  // RGBA of the pixel in window coordinates (origin top left, y down).
  uint32_t At(int x, int y) const;
  // The same in GL window coordinates (origin bottom left).
  uint32_t AtGL(int x, int y) const;
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

 private:
  std::vector<uint8_t> mRGBA;
  int mWidth = 0;
  int mHeight = 0;
};

// 0xRRGGBB of a pixel, alpha dropped.
inline uint32_t Rgb(uint32_t rgba) { return rgba >> 8; }

}  // namespace z3dtest
