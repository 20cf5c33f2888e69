// The print mode's picture: the off-screen frame as a run-length TGA file.
#include <string>

#include "base/Debug.h"
#include "base/GraflibTga.h"
#include "graphics/Renderer.h"

bool COpenGL::WriteScreenshotTga(const char* prefix) {
  static int sCounter = 0;  // counts every call
  const std::string name = std::string(prefix ? prefix : "") + CFileIO::ZeroPad(sCounter++, 3) + ".tga";
  if (!mBitmapPixels) {
    gDebug << "***** COpenGL::WriteScreenshotTga no bitmap: " << name.c_str() << DEBUG_ENDL;
    return false;
  }
  ReadBitmap();
  CGraflibTga image;
  image.mData = mBitmapPixels;  // used in place
  image.mWidth = mBitmapWidth;
  image.mHeight = mBitmapHeight;
  image.mBits = 24;
  image.FlipVertical();
  const int32_t written = image.Write(name.c_str());
  image.mData = nullptr;
  if (written <= 0) gDebug << "***** COpenGL::WriteScreenshotTga failed: " << name.c_str() << DEBUG_ENDL;
  return written > 0;
}
