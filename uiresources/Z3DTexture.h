// The texture of a tableau or font, made from the library's own picture readers.
#pragma once

#include <cstdint>
#include <string>

namespace z3d {

class CGraflib;

// Texture record of a tableau or font; the texture is deleted with it.
class CGL_Texture {
 public:
  CGL_Texture() = default;
  ~CGL_Texture() { DeleteTexture(); }
  CGL_Texture(const CGL_Texture&) = delete;
  CGL_Texture& operator=(const CGL_Texture&) = delete;

  // True when a texture was made; the picture files are outside data.
  bool LoadTexturePng32(const std::string& path, bool mipmaps);
  bool LoadTextureTgaRgb(const std::string& path, bool mipmaps);
  bool LoadTextureTga(const std::string& path, const std::string& alphaPath, bool mipmaps);
  void DeleteTexture();

  uint32_t mTexName = 0;
  int32_t mTexWidth = 0;
  int32_t mTexHeight = 0;
  int32_t mTexBits = 0;

 private:
  // The picture becomes the texture (RGBA with alpha, else RGB) and its pixels are freed.
  bool CreateTexture(CGraflib& pic, bool alpha, int32_t bits, bool mipmaps);
};


}  // namespace z3d
