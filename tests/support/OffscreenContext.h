// The off-screen GL context of the tests: one per process (platform/offscreen_gl.h), on Mesa's
// software renderer without a shader cache in the home folder; and reading its pixels back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Makes the shared context current with a framebuffer of the given size (made again when the size
// changes) and a viewport over all of it; false, with the reason, when that cannot be done.
bool UseOffscreenContext(int width, int height, std::string* why = nullptr);
// The same for a GoogleTest test: fails the calling test when no context can be had. Projection and
// model view become the identity.
void UseTestContext(int width = 64, int height = 64);

// One pixel of the current framebuffer as 0xBBGGRR (GL window coordinates, origin bottom left).
unsigned ReadPixelRGB(int x, int y);

// The pixels of the current framebuffer, read back after a frame.
class CPixels {
 public:
  void Grab(int width, int height);
  // 0xRRGGBBAA of the pixel in window coordinates (origin top left, y down); 0 outside.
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

// 0xRRGGBB of a pixel of CPixels, alpha dropped.
inline uint32_t Rgb(uint32_t rgba) { return rgba >> 8; }

}  // namespace testsupport
