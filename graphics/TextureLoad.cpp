// The texture loaders that read picture files.
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "base/Debug.h"
#include "base/GraficsLoader.h"
#include "base/Graflib.h"
#include "base/GraflibJpeg.h"
#include "base/GraflibPng.h"
#include "base/GraflibTga.h"
#include "graphics/Host.h"
#include "graphics/Texture.h"

namespace {

enum : int { TYPE_JPG = 1, TYPE_PNG = 3, TYPE_TGA = 4, TYPE_NONE = 7 };

// The index comes from the file extension or from the caller. Any index without a reader,
// TYPE_NONE included, gives null, which callers must test before use.
std::unique_ptr<CGraflib> MakeReader(int type) {
  switch (type) {
    case TYPE_JPG: {
      auto jpeg = std::make_unique<CGraflibJpeg>();
      jpeg->mQuality = 80;
      return jpeg;
    }
    case TYPE_PNG:
      return std::make_unique<CGraflibPng>();
    case TYPE_TGA:
      return std::make_unique<CGraflibTga>();
    default:
      return nullptr;
  }
}

// Reads a picture; a picture that cannot be opened counts as not read, also where the reader throws.
bool ReadPicture(CGraflib& picture, const char* name, SFileReadInfo* window = nullptr) {
  try {
    if (!picture.Read(name, window)) return false;
  } catch (const CGraflibException&) {
    return false;
  }
  // A read may succeed and still leave no pixels or no size; that counts as failed, so code after
  // a successful read can rely on a non-null mData and positive dimensions.
  return picture.mData != nullptr && picture.mWidth > 0 && picture.mHeight > 0;
}

// Releases both arrays and clears the pointers, so a second call does nothing. Width, height and
// depth stay as they were.
void FreePixels(CDataRect& picture) {
  delete[] picture.mData;
  delete[] picture.mPalette;
  picture.mData = nullptr;
  picture.mPalette = nullptr;
}

// The pattern must hold exactly one %s and no other conversion. A null name prints as empty, and
// text beyond 1023 characters is cut off.
std::string Format(const char* pattern, const char* name) {
  char buffer[1024];
  std::snprintf(buffer, sizeof(buffer), pattern, name ? name : "");
  return buffer;
}

// A picture file that cannot be read ends the program, as a missing program file does: the host
// tells the user and ends it. The caller gives the texture up should the host return.
void TextureNotFound(const char* file) {
  GraphicsHost().fatalError(Format("Texture not found: %s", file).c_str());
}

void TextureNotKnown(const char* file) {
  GraphicsHost().showMessage(Format("Texture not known: %s", file).c_str());
}

const STextureParams& ParamsOrDefault(const STextureParams* params) {
  return params ? *params : *STextureParams::Default();
}

// An empty range gives false, so no bytes at all count the same as all zeros.
bool AnyNonZero(const unsigned char* bytes, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (bytes[i]) return true;
  return false;
}

}  // namespace

// 24 and 32 bits, with mipmaps when asked: the shared step of LoadMipmapTexture and LoadFromImage.
static bool UploadColourPicture(CGL_Texture& texture, const CDataRect& picture, const STextureParams& p) {
  GLenum format;
  if (picture.mBits == 24) {
    format = GL_RGB;
    gDebug << "Format: GL_RGB" << DEBUG_ENDL;
  } else if (picture.mBits == 32) {
    format = GL_RGBA;
    gDebug << "Format: GL_RGBA" << DEBUG_ENDL;
  } else {
    // The depth is settled before any OpenGL call, so an unsupported picture leaves the texture
    // object as it was.
    gDebug << "***** Unsupported Bitformat: " << picture.mBits << DEBUG_ENDL;
    return false;
  }
  // Pictures from LoadFromImage have not passed through ReadPicture, so pixels and size are
  // checked here as well.
  if (!picture.mData || picture.mWidth <= 0 || picture.mHeight <= 0) return false;
  glGenTextures(1, &texture.mId);
  glBindTexture(GL_TEXTURE_2D, texture.mId);
  SetTextureFilters(p);
  // Rows are tightly packed. A 24-bit row of 5 pixels has 15 bytes; with the OpenGL default
  // alignment of 4 each row would be taken as 16 and the picture would shear.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (p.mMipmap) {
    // The second argument is the number of colour components: 24 / 8 = 3 or 32 / 8 = 4, matching
    // the format chosen above.
    gluBuild2DMipmaps(GL_TEXTURE_2D, picture.mBits / 8, picture.mWidth, picture.mHeight, format,
                      GL_UNSIGNED_BYTE, picture.mData);
  } else {
    glTexImage2D(GL_TEXTURE_2D, 0, format, picture.mWidth, picture.mHeight, 0, format, GL_UNSIGNED_BYTE,
                 picture.mData);
  }
  gDebug << " W=" << picture.mWidth << " H=" << picture.mHeight << DEBUG_ENDL;
  texture.mWidth = picture.mWidth;
  texture.mHeight = picture.mHeight;
  texture.mBits = picture.mBits;
  return true;
}

bool CGL_Texture::LoadMipmapTexture(const char* file, const STextureParams* params) {
  const int type = CFileIO::GetExtensionIndex(file);
  std::unique_ptr<CGraflib> picture = MakeReader(type);
  if (!picture) {
    TextureNotKnown(file);
    return false;
  }
  // MakeReader returned a reader, so the type is one of three and the last branch can only be TGA.
  gDebug << (type == TYPE_JPG ? "JPG FILE" : type == TYPE_PNG ? "PNG FILE" : "TGA FILE") << DEBUG_ENDL;
  if (!ReadPicture(*picture, file)) {
    // Should the host return from the fatal error, the object reads as having no texture.
    mId = 0;
    FreePixels(*picture);
    TextureNotFound(file);
    return false;
  }
  const bool ok = UploadColourPicture(*this, *picture, ParamsOrDefault(params));
  // OpenGL has taken its own copy of the pixels by the time the upload returns, so they can go
  // whether or not it succeeded.
  FreePixels(*picture);
  return ok;
}

int CGL_Texture::LoadFromImage(const CGraflib* image, const STextureParams* params) {
  if (!image) return 1;
  return UploadColourPicture(*this, *image, ParamsOrDefault(params)) ? 1 : 0;
}

bool CGL_Texture::LoadTexture(const char* file, const STextureParams* params) {
  const STextureParams& p = ParamsOrDefault(params);
  std::unique_ptr<CGraflib> picture = MakeReader(CFileIO::GetExtensionIndex(file));
  if (!picture) {
    TextureNotKnown(file);
    return false;
  }
  if (!ReadPicture(*picture, file)) {
    FreePixels(*picture);
    TextureNotFound(file);
    return false;
  }
  // Internal format and pixel format differ only for 8 bits, where each byte becomes the alpha of
  // a texel and the palette is not consulted.
  GLenum internal;
  GLenum format;
  switch (picture->mBits) {
    case 24:
      internal = format = GL_RGB;
      break;
    case 32:
      internal = format = GL_RGBA;
      break;
    case 8:
      internal = GL_ALPHA8;
      format = GL_ALPHA;
      break;
    default: {
      char text[1100];
      std::snprintf(text, sizeof(text), "Unsupported Bitformat in: %s %d", file, picture->mBits);
      // Freed before the report, because the host may end the program inside fatalError.
      FreePixels(*picture);
      GraphicsHost().fatalError(text);
      return false;
    }
  }
  gDebug << "Filename=" << file << " W=" << picture->mWidth << " Bits=" << picture->mBits << DEBUG_ENDL;
  // Must come before the upload: OpenGL takes the first row in memory as the bottom one, at t = 0.
  if (p.mFlip) picture->FlipVertical();
  glGenTextures(1, &mId);
  glBindTexture(GL_TEXTURE_2D, mId);
  // No mipmaps are built here, so mMinFilter has to be GL_NEAREST or GL_LINEAR; a mipmap filter
  // would leave the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, p.mMinFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, p.mMagFilter);
  SetTextureClamping();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, picture->mWidth, picture->mHeight, 0, format, GL_UNSIGNED_BYTE,
               picture->mData);
  mWidth = picture->mWidth;
  mHeight = picture->mHeight;
  mBits = picture->mBits;
  FreePixels(*picture);
  return true;
}

namespace {

// Picture and alpha picture read; merges them and uploads. Results 0, 1, 2 as the loaders give them.
struct STransparentUpload {
  CGL_Texture& texture;
  const STextureParams& params;
  // Flip and mipmaps are held apart from params because the data file overload switches both off
  // whatever its params say.
  bool flip;
  bool mipmaps;

  int Upload(CGraflib& picture) {
    GLenum format;
    if (picture.mBits == 24) {
      format = GL_RGB;
    } else if (picture.mBits == 32) {
      format = GL_RGBA;
    } else {
      return 0;  // only colour pictures make such a texture
    }
    // An earlier texture is replaced only once the new picture is read, merged and of a usable
    // depth. Results 0 and 2 therefore leave the earlier one in place.
    texture.DeleteTexture();
    // The alpha channel is already merged at this point, so colour and alpha turn over together.
    if (flip) picture.FlipVertical();
    glGenTextures(1, &texture.mId);
    glBindTexture(GL_TEXTURE_2D, texture.mId);
    SetTextureFilters(params);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmaps) {
      gluBuild2DMipmaps(GL_TEXTURE_2D, picture.mBits / 8, picture.mWidth, picture.mHeight, format,
                        GL_UNSIGNED_BYTE, picture.mData);
      gDebug << "  Textur MIT Mipmap erzeugt!" << DEBUG_ENDL;
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, format, picture.mWidth, picture.mHeight, 0, format, GL_UNSIGNED_BYTE,
                   picture.mData);
      gDebug << "  Textur OHNE Mipmap erzeugt!" << DEBUG_ENDL;
    }
    texture.mWidth = picture.mWidth;
    texture.mHeight = picture.mHeight;
    texture.mBits = picture.mBits;
    return 1;
  }
};

bool AlphaIsEmpty(const CDataRect& picture, const CDataRect& alpha) {
  // The first width x height bytes of the alpha picture (it holds at least that many).
  const size_t n = static_cast<size_t>(picture.mWidth) * static_cast<size_t>(picture.mHeight);
  const size_t have = static_cast<size_t>(alpha.mWidth) * static_cast<size_t>(alpha.mHeight) *
                      static_cast<size_t>(alpha.mBits / 8);
  // The smaller count keeps the scan inside the alpha buffer. For a 64 x 64 picture n is 4096, but
  // an 8-bit alpha picture of 32 x 32 has only 1024 bytes, so 1024 are tested.
  return !AnyNonZero(alpha.mData, std::min(n, have));
}

}  // namespace

int CGL_Texture::LoadTransparentTexture(const char* file, const char* alphaFile, const STextureParams* params) {
  const STextureParams& p = ParamsOrDefault(params);
  std::unique_ptr<CGraflib> picture = MakeReader(CFileIO::GetExtensionIndex(file));
  if (!picture) {
    TextureNotKnown(file);
    return 0;
  }
  std::unique_ptr<CGraflib> alpha;
  if (alphaFile) {
    alpha = MakeReader(CFileIO::GetExtensionIndex(alphaFile));
    // An alpha name without a reader fails before either file is read, and without a message.
    if (!alpha) return 0;
  }
  if (!ReadPicture(*picture, file)) {
    gDebug << "***** " << file << DEBUG_ENDL;
    return 0;
  }
  // Only a result still at 1 reaches the upload. Later failures and an empty alpha picture just
  // change it and fall through to the common release of both pictures.
  int result = 1;
  if (alpha) {
    if (!ReadPicture(*alpha, alphaFile)) {
      gDebug << "***** " << alphaFile << DEBUG_ENDL;
      result = 0;
    } else if (AlphaIsEmpty(*picture, *alpha)) {
      // Tested before the merge, so an all-zero alpha picture gives 2 even if its size differs
      // from the picture's.
      result = 2;
    } else if (!picture->AddAlphaChannel(alpha.get())) {
      // The literal is split before the "e" because a hex escape swallows every hex digit that
      // follows it, and "e" is one.
      gDebug << "***** CGL_Texture::LoadTransparentTexture Gr\xF6\xDF" "e verschieden: " << file << " und "
             << alphaFile << DEBUG_ENDL;
      // A 32-bit picture goes on with its own alpha; a 24-bit one stays without and fails.
      if (picture->mBits != 32) result = 0;
    }
  }
  if (result == 1) result = STransparentUpload{*this, p, p.mFlip, p.mMipmap}.Upload(*picture);
  FreePixels(*picture);
  if (alpha) FreePixels(*alpha);
  gDebug << "CGL_Texture::LoadTransparentTexture OK" << DEBUG_ENDL;
  return result;
}

int CGL_Texture::LoadTransparentTexture(const char* dataFile, int type, int alphaType, SFileReadInfo image,
                                        SFileReadInfo alphaWindow, const STextureParams* params) {
  const STextureParams& p = ParamsOrDefault(params);
  std::unique_ptr<CGraflib> picture = MakeReader(type);
  if (!picture) {
    GraphicsHost().showMessage("CGL_Texture::LoadTransparentTexture Texture not known");
    return 0;
  }
  std::unique_ptr<CGraflib> alpha;
  // TYPE_NONE means the picture goes up as it is; any other type without a reader fails.
  if (alphaType != TYPE_NONE) {
    alpha = MakeReader(alphaType);
    if (!alpha) return 0;
  }
  // An empty window is a file the cache does not hold: reading it would decode whatever lies at the
  // start of the data file. A PNG window cannot be read (the PNG reader reads its file from the
  // start).
  auto readWindow = [&](CGraflib& reader, int readerType, SFileReadInfo& window) {
    if (window.mFileSize <= 0 || readerType == TYPE_PNG) return false;
    // Both windows are this call's own copies, so anything a reader changes in them does not reach
    // the caller.
    return ReadPicture(reader, dataFile, &window);
  };
  int result = 1;
  if (!readWindow(*picture, type, image)) {
    gDebug << "***** CGL_Texture::LoadTransparentTexture Texture not Found" << DEBUG_ENDL;
    result = 0;
  } else if (alpha) {
    gDebug << "Reading Alpha-Data" << DEBUG_ENDL;
    if (!readWindow(*alpha, alphaType, alphaWindow)) {
      gDebug << "***** Alpha-Texture not Found" << DEBUG_ENDL;
      result = 0;
    } else if (AlphaIsEmpty(*picture, *alpha)) {
      result = 2;
    } else if (!picture->AddAlphaChannel(alpha.get())) {
      gDebug << "***** Alpha-Textur und Grafik verschieden gro\xDF" << DEBUG_ENDL;
      // A failed merge ends the load here even for a 32-bit picture, unlike in the overload for
      // two files.
      result = 0;
    }
  }
  // Neither flipped nor mipmapped, so of params only the filters count, and the minification
  // filter must be one without mipmaps.
  if (result == 1) result = STransparentUpload{*this, p, false, false}.Upload(*picture);
  FreePixels(*picture);
  if (alpha) FreePixels(*alpha);
  gDebug << "CGL_Texture::LoadTransparentTexture OK r=" << result << DEBUG_ENDL;
  return result;
}

bool CGL_Texture::LoadShadowMap(const char* file, const STextureParams* params) {
  const STextureParams& p = ParamsOrDefault(params);
  std::cout << "LoadShadowMap File: " << (file ? file : "") << std::endl;
  int32_t width = 0;
  int32_t height = 0;
  // The returned array belongs to this method, which releases it with delete[] after the upload.
  unsigned char* pixels = CGraficsLoader::ReadGraficsFile(file, &width, &height, 8);
  if (!pixels) return false;
  if (CGraficsLoader::KindOfName(file) == GRAFICS_C32) {
    // A ".c32" picture has 4 bytes per pixel whatever depth was asked for: its alpha byte is the
    // shadow.
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    unsigned char* alpha = new unsigned char[count];
    // The alpha is the last of each four bytes: pixel 2 is taken from index 4 * 2 + 3 = 11.
    for (size_t i = 0; i < count; ++i) alpha[i] = pixels[4 * i + 3];
    delete[] pixels;
    pixels = alpha;
  }
  std::cout << " x" << std::endl << "SizeX=" << width << std::endl << "SizeY=" << height << std::endl;
  // Runs after the reduction to one byte per pixel, since it is told the depth is 8; the flip has
  // to be done before the upload.
  CGraficsLoader::PostProcess(pixels, width, height, false, p.mFlip, 8);
  glGenTextures(1, &mId);
  glBindTexture(GL_TEXTURE_2D, mId);
  SetTextureFilters(p);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, width, height, 0, GL_ALPHA, GL_UNSIGNED_BYTE, pixels);
  mWidth = width;
  mHeight = height;
  mBits = 8;
  delete[] pixels;
  return true;
}
