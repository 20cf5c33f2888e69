// One OpenGL 2D texture with its size and bit depth, and the parameters of its upload.
#pragma once

#include "base/FileIO.h"
#include "graphics/GLHeaders.h"

class CGraflib;

struct STextureParams {
  int mMinFilter;
  int mMagFilter;
  bool mMipmap;
  bool mFlip;  // turn the picture upside down before the upload

  // {GL_LINEAR, GL_LINEAR, no mipmaps, no flip}, the record used for a null pointer.
  static const STextureParams* Default();
};

// Every texture wraps with GL_CLAMP_TO_EDGE and takes unsigned bytes. The owner deletes the OpenGL
// texture with DeleteTexture; there is no destructor.
class CGL_Texture {
 public:
  GLuint mId = 0;  // 0: no texture
  int mWidth = 0;
  int mHeight = 0;
  int mBits = 0;  // 8, 24 or 32

  void DeleteTexture();
  // A texture from 24-bit RGB rows; false (nothing created) for null pixels or no size.
  bool CreateFromRGB(const unsigned char* rgb, int width, int height, const STextureParams* params);
  // A 24- or 32-bit texture from a picture file, with mipmaps when asked.
  bool LoadMipmapTexture(const char* file, const STextureParams* params);
  // The same from a picture in memory, which stays the caller's; 1, also for a null picture
  // (nothing created); 0 for a picture of another depth or no pixels.
  int LoadFromImage(const CGraflib* image, const STextureParams* params);
  // An 8-, 24- or 32-bit texture from a picture file; never mipmapped.
  bool LoadTexture(const char* file, const STextureParams* params);
  // A picture file, optionally with an alpha picture file, as one texture: 1 loaded, 0 failed,
  // 2 the alpha picture is empty (no texture).
  int LoadTransparentTexture(const char* file, const char* alphaFile, const STextureParams* params);
  // The same for two windows of one data file; types are extension indexes, alpha type 7 meaning
  // no alpha picture.
  int LoadTransparentTexture(const char* dataFile, int type, int alphaType, SFileReadInfo image,
                             SFileReadInfo alpha, const STextureParams* params);
  // An 8-bit alpha-only texture from a picture file.
  bool LoadShadowMap(const char* file, const STextureParams* params);
  // A texture of zero texels: 3 bytes per pixel GL_RGB, 4 GL_RGBA, otherwise GL_ALPHA.
  void CreateEmpty(int width, int height, int bytesPerPixel, const STextureParams* params);
};

// Sets the filters of the bound texture and its clamping.
void SetTextureFilters(const STextureParams& p);
void SetTextureClamping();
