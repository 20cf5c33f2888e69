// OpenGL calls of the library: the drawing operations and the textures of tableaus and fonts.
#include "uiresources/Z3DGL.h"

#include "uiresources/Z3DGraflib.h"
#include "uiresources/Z3DResource.h"

#include <GL/gl.h>
#include <GL/glu.h>

namespace z3d {

namespace {
bool gPainting = true;
}  // namespace

bool Painting() { return gPainting; }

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

void LineLoop(const float xy[8]) {
  if (!gPainting) return;
  glBegin(GL_LINE_LOOP);
  for (int i = 0; i < 4; ++i) glVertex2f(xy[2 * i], xy[2 * i + 1]);
  glEnd();
}

}  // namespace gl

// ---------------------------------------------------------------------------------------------
// Textures

void CGL_Texture::DeleteTexture() {
  if (mTexName == 0) return;
  const GLuint name = mTexName;
  glDeleteTextures(1, &name);
  mTexName = 0;
}

bool CGL_Texture::CreateTexture(CGraflib& pic, int32_t components, uint32_t format, int32_t bits,
                                bool mipmaps) {
  if (!glGetString(GL_VERSION)) {  // no current context: nothing can be made
    Trace("***** CGL_Texture: no OpenGL context");
    return false;
  }
  GLuint name = 0;
  glGenTextures(1, &name);
  if (name == 0) return false;
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Rows are packed without padding.
  GLint alignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (mipmaps)
    gluBuild2DMipmaps(GL_TEXTURE_2D, components, pic.mPixWidth, pic.mPixHeight, format,
                      GL_UNSIGNED_BYTE, pic.mPixels.data());
  else
    glTexImage2D(GL_TEXTURE_2D, 0, components, pic.mPixWidth, pic.mPixHeight, 0, format,
                 GL_UNSIGNED_BYTE, pic.mPixels.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
  mTexName = name;
  mTexWidth = pic.mPixWidth;
  mTexHeight = pic.mPixHeight;
  mTexBits = bits;
  pic.Clear();
  return true;
}

namespace {
const char* MipmapTrace(bool mipmaps) {
  return mipmaps ? "Creating Texture with mipmap" : "Creating Texture without mipmap";
}
}  // namespace

bool CGL_Texture::LoadTexturePng32(const std::string& path, bool mipmaps) {
  Trace("CGL_Texture::LoadTexturePng32  START: " + path);
  CGraflibPng png;
  try {
    png.Read(path);
  } catch (const CGraflibException& e) {
    Trace("***** CGL_Texture: cannot open " + e.mFile);
    return false;
  }
  Trace("CGL_Texture Width=" + std::to_string(png.mPixWidth) +
        " Height=" + std::to_string(png.mPixHeight));
  if (png.mPixels.empty() || png.mChannels != 4 || png.mBitDepth != 8) return false;
  Trace(MipmapTrace(mipmaps));
  return CreateTexture(png, GL_RGBA, GL_RGBA, 32, mipmaps);
}

bool CGL_Texture::LoadTextureTgaRgb(const std::string& path, bool mipmaps) {
  CGraflibTga tga;
  tga.Read(path);
  if (tga.mPixels.empty() || tga.mBitsPerPixel != 24) return false;
  tga.SwapRedBlue();
  if (!mipmaps) Trace(MipmapTrace(mipmaps));
  return CreateTexture(tga, 3, GL_RGB, 24, mipmaps);
}

bool CGL_Texture::LoadTextureTga(const std::string& path, const std::string& alphaPath,
                                 bool mipmaps) {
  Trace("CGL_Texture::LoadTextureTga ALPHA START: " + path + " Alpha=" + alphaPath);
  CGraflibTga tga;
  tga.Read(path);
  tga.SwapRedBlue();
  CGraflibTga alpha;
  alpha.Read(alphaPath);
  Trace("CGL_Texture Width=" + std::to_string(tga.mPixWidth) +
        " Height=" + std::to_string(tga.mPixHeight));
  if (tga.mPixels.empty() || alpha.mPixels.empty()) return false;
  if (!tga.AddAlphaChannel(alpha)) return false;
  Trace(MipmapTrace(mipmaps));
  return CreateTexture(tga, 4, GL_RGBA, 32, mipmaps);
}

}  // namespace z3d
