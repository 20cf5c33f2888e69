// The OpenGL calls of the texture cache: the slot textures and the upload of a tile into one.
#include "base/Debug.h"
#include "globe/TextureCache.h"
#include "globe/TileFetch.h"
#include "graphics/Texture.h"

uint32_t CreateTileTexture(int width, int height) {
  CGL_Texture texture;
  texture.CreateEmpty(width, height, 3, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
  return texture.mId;
}

bool UploadTileTexture(uint32_t texture, const CDataRect& picture, int width, int height) {
  if (!texture || !IsUploadableTile(picture, width, height)) {
    gDebug << "UploadTileTexture: picture " << picture.mWidth << "x" << picture.mHeight << "x" << picture.mBits
           << " does not fit the slot of " << width << "x" << height << DEBUG_ENDL;
    return false;
  }
  glBindTexture(GL_TEXTURE_2D, texture);
  // Rows are packed without padding (a row of 3 x width bytes need not be a multiple of 4).
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, picture.mData);
  glBindTexture(GL_TEXTURE_2D, 0);
  return true;
}
