// The library's few OpenGL operations. Every drawing routine goes through them, so that the
// drawing passes can also run for their layout alone (before a hit walk) without touching GL.
#pragma once

#include <cstdint>

namespace z3d {

// False while the drawing passes run only to lay the tree out as it is drawn.
bool Painting();

// While it lives, the drawing passes lay out without drawing.
class CLayoutOnly {
 public:
  CLayoutOnly();
  ~CLayoutOnly();
  CLayoutOnly(const CLayoutOnly&) = delete;
  CLayoutOnly& operator=(const CLayoutOnly&) = delete;

 private:
  bool mPrevious;
};

// The current colour becomes opaque white.
void SetWhiteColor();

namespace gl {

void Color(const float rgba[4]);
void Color(float r, float g, float b, float a);
void ColorRGB(const float rgb[3]);
// Texturing of 2D textures, the texture multiplied with the current colour.
void Texturing(bool on);
// Blending with source alpha and one minus source alpha.
void Blending(bool on);
void BindTexture(uint32_t name);
void DepthTest(bool on);
// Scissor test on with the box (GL window coordinates), or off.
void ScissorOn(int32_t x, int32_t y, int32_t w, int32_t h);
void ScissorOff();
void MaterialDiffuseWhite();
// One triangle strip of four corners (x, y pairs), with texture coordinates (u, v pairs) or none.
void Strip(const float xy[8], const float* uv);
void Line(float x0, float y0, float x1, float y1);
void LineLoop(const float xy[8]);

// Whether an OpenGL context is current on this thread.
bool HasContext();
// A new 2D texture from rows of unsigned bytes, first row first, no padding: RGBA or RGB,
// GL_MODULATE, linear filters, clamped to the edge, with mipmaps or level 0 only. 0 when no name
// could be made.
uint32_t MakeTexture(bool alpha, int32_t width, int32_t height, const uint8_t* pixels,
                     bool mipmaps);
void DeleteTexture(uint32_t name);

}  // namespace gl
}  // namespace z3d
