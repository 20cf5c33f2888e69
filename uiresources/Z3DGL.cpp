// OpenGL calls of the library: the drawing operations and the textures of tableaus and fonts.
#include "uiresources/Z3DGL.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace z3d {

namespace {
// One flag shared by the whole program. The drawing operations below test it first and return
// without touching GL when it is false; HasContext, MakeTexture and DeleteTexture ignore it, so
// textures can still be made during a layout pass.
bool gPainting = true;
}  // namespace

bool Painting() { return gPainting; }

// The former value is kept and put back by the destructor, so guards may nest: an inner one that
// ends leaves the flag false until the outer one ends too.
CLayoutOnly::CLayoutOnly() : mPrevious(gPainting) { gPainting = false; }
CLayoutOnly::~CLayoutOnly() { gPainting = mPrevious; }

void SetWhiteColor() {
  if (gPainting) glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

namespace gl {

void Color(const float rgba[4]) {
  if (gPainting) glColor4fv(rgba);
}

void Color(float r, float g, float b, float a) {
  if (gPainting) glColor4f(r, g, b, a);
}

// glColor3fv also sets the current alpha to 1, so a translucent colour set before does not carry
// over.
void ColorRGB(const float rgb[3]) {
  if (gPainting) glColor3fv(rgb);
}

void Texturing(bool on) {
  if (!gPainting) return;
  if (on) {
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  } else {
    glDisable(GL_TEXTURE_2D);
  }
}

void Blending(bool on) {
  if (!gPainting) return;
  if (on) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
}

void BindTexture(uint32_t name) {
  if (gPainting) glBindTexture(GL_TEXTURE_2D, name);
}

void DepthTest(bool on) {
  if (!gPainting) return;
  if (on)
    glEnable(GL_DEPTH_TEST);
  else
    glDisable(GL_DEPTH_TEST);
}

void ScissorOn(int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!gPainting) return;
  glEnable(GL_SCISSOR_TEST);
  glScissor(x, y, w < 0 ? 0 : w, h < 0 ? 0 : h);  // a negative size would leave the old box
}

void ScissorOff() {
  if (gPainting) glDisable(GL_SCISSOR_TEST);
}

void MaterialDiffuseWhite() {
  if (!gPainting) return;
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
}

// The two triangles are corners 0, 1, 2 and 1, 2, 3, so the corners must come row by row, as
// bottom left, bottom right, top left, top right. Corners given around the edge would cross.
void Strip(const float xy[8], const float* uv) {
  if (!gPainting) return;
  glBegin(GL_TRIANGLE_STRIP);
  for (int i = 0; i < 4; ++i) {
    if (uv) glTexCoord2f(uv[2 * i], uv[2 * i + 1]);
    glVertex3f(xy[2 * i], xy[2 * i + 1], 0.0f);
  }
  glEnd();
}

void Line(float x0, float y0, float x1, float y1) {
  if (!gPainting) return;
  glBegin(GL_LINES);
  glVertex2f(x0, y0);
  glVertex2f(x1, y1);
  glEnd();
}

// Here the corners go around the edge, unlike the order Strip takes.
void LineLoop(const float xy[8]) {
  if (!gPainting) return;
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < 4; ++i) glVertex2f(xy[2 * i], xy[2 * i + 1]);
  glEnd();
}

// ---------------------------------------------------------------------------------------------
// Textures

bool HasContext() { return glGetString(GL_VERSION) != nullptr; }

// Needs a current context and leaves the new texture bound.
uint32_t MakeTexture(bool alpha, int32_t width, int32_t height, const uint8_t* pixels,
                     bool mipmaps) {
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return 0;
  const GLenum format = alpha ? GL_RGBA : GL_RGB;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are packed without padding.
  GLint alignment = 4;
  // GL's default alignment of 4 would misread packed RGB rows: three pixels take 9 bytes, but GL
  // would step 12 to the next row. The former value is put back after the upload.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (mipmaps)
    gluBuild2DMipmaps(GL_TEXTURE_2D, static_cast<GLint>(format), width, height, format,
                      GL_UNSIGNED_BYTE, pixels);
  else
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format,
                 GL_UNSIGNED_BYTE, pixels);
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  return name;
}

// GL ignores name 0, so the result of a failed MakeTexture may be passed.
void DeleteTexture(uint32_t name) {
  const GLuint n = name;
  glDeleteTextures(1, &n);
}

}  // namespace gl
}  // namespace z3d
