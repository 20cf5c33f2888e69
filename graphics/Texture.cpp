/*
 * Creates OpenGL textures from RGB pixels in memory or from zeros, and holds the filter and
 * clamping setup that the file loaders share. Both creators replace null parameters with the
 * default record, generate and bind a new texture, set its state and upload the texels, so the new
 * texture is still bound on return. Both overwrite mId, so an object that already holds a texture
 * needs DeleteTexture first.
 */
#include "graphics/Texture.h"

#include <vector>

const STextureParams* STextureParams::Default() {
  static const STextureParams params = {GL_LINEAR, GL_LINEAR, false, false};
  return &params;
}

void SetTextureClamping() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

void SetTextureFilters(const STextureParams& p) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p.mMagFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p.mMinFilter);
  SetTextureClamping();
}

void CGL_Texture::DeleteTexture() {
  if (mId != 0) {
    glDeleteTextures(1, &mId);
    mId = 0;
  }
}

bool CGL_Texture::CreateFromRGB(const unsigned char* rgb, int width, int height, const STextureParams* params) {
  if (!rgb || width <= 0 || height <= 0) return false;
  const STextureParams& p = params ? *params : *STextureParams::Default();
  glGenTextures(1, &mId);
  glBindTexture(GL_TEXTURE_2D, mId);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of width x 3 bytes
  if (p.mMipmap) {
    SetTextureClamping();
    gluBuild2DMipmaps(GL_TEXTURE_2D, 3, width, height, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  } else {
    SetTextureFilters(p);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, width, height, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  mWidth = width;
  mHeight = height;
  mBits = 24;
  return true;
}

void CGL_Texture::CreateEmpty(int width, int height, int bytesPerPixel, const STextureParams* params) {
  const STextureParams& p = params ? *params : *STextureParams::Default();
  GLenum format = GL_ALPHA;
  int bytes = 1;
  if (bytesPerPixel == 3) {
    format = GL_RGB;
    bytes = 3;
  } else if (bytesPerPixel == 4) {
    format = GL_RGBA;
    bytes = 4;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;
  // Real zeros are uploaded because a null pointer would leave the texels undefined. The size is
  // computed in size_t: 256 x 128 with 4 bytes gives 131072. A zero width or height gives an empty
  // vector, and null is passed instead.
  const std::vector<unsigned char> zeros(static_cast<size_t>(width) * static_cast<size_t>(height) * bytes, 0);
  glGenTextures(1, &mId);
  glBindTexture(GL_TEXTURE_2D, mId);
  SetTextureFilters(p);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, format, width, height, 0, format, GL_UNSIGNED_BYTE,
               zeros.empty() ? nullptr : zeros.data());
  mWidth = width;
  mHeight = height;
  mBits = 24;
}
