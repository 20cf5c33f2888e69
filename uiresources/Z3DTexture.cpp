/*
 * Turns picture files into GL textures. Each loader reads and checks its file, brings the pixels
 * into RGB or RGBA order and hands them to CreateTexture, which uploads them and records name and
 * size. A texture already held must be deleted before loading again, because the new name replaces
 * the old one.
 */
#include "uiresources/Z3DTexture.h"

#include "uiresources/Z3DCore.h"
#include "uiresources/Z3DGL.h"
#include "uiresources/Z3DGraflib.h"

namespace z3d {

void CGL_Texture::DeleteTexture() {
  if (mTexName == 0) return;
  gl::DeleteTexture(mTexName);
  mTexName = 0;
}

bool CGL_Texture::CreateTexture(CGraflib& pic, bool alpha, int32_t bits, bool mipmaps) {
  if (!gl::HasContext()) {  // nothing can be made
    Trace("***** CGL_Texture: no OpenGL context");
    return false;
  }
  const uint32_t name =
      gl::MakeTexture(alpha, pic.mPixWidth, pic.mPixHeight, pic.mPixels.data(), mipmaps);
  // A failed upload leaves the record and the picture's pixels unchanged.
  if (name == 0) return false;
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
  // The PNG reader reports an unreadable file by an exception; the TGA loaders test for empty
  // pixels instead.
  try {
    png.Read(path);
  } catch (const CGraflibException& e) {
    Trace("***** CGL_Texture: cannot open " + e.mFile);
    return false;
  }
  Trace("CGL_Texture Width=" + std::to_string(png.mPixWidth) +
        " Height=" + std::to_string(png.mPixHeight));
  // The upload takes four channels of 8 bits, so other PNG layouts are refused.
  if (png.mPixels.empty() || png.mChannels != 4 || png.mBitDepth != 8) return false;
  Trace(MipmapTrace(mipmaps));
  return CreateTexture(png, true, 32, mipmaps);
}

bool CGL_Texture::LoadTextureTgaRgb(const std::string& path, bool mipmaps) {
  CGraflibTga tga;
  tga.Read(path);
  if (tga.mPixels.empty() || tga.mBitsPerPixel != 24) return false;
  // TGA stores blue first, while the texture is made from red-first pixels.
  tga.SwapRedBlue();
  if (!mipmaps) Trace(MipmapTrace(mipmaps));
  return CreateTexture(tga, false, 24, mipmaps);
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
  // Both pictures are needed, since the second supplies the alpha channel merged into the first.
  if (tga.mPixels.empty() || alpha.mPixels.empty()) return false;
  if (!tga.AddAlphaChannel(alpha)) return false;
  Trace(MipmapTrace(mipmaps));
  return CreateTexture(tga, true, 32, mipmaps);
}

}  // namespace z3d
