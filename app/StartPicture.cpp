#include "app/StartPicture.h"

#include <unistd.h>

#include <string>

#include "base/Debug.h"
#include "base/GraflibTga.h"
#include "graphics/GLHeaders.h"

SStartPicture gStartPicture;

namespace {

std::string CurrentFolder() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// The start-up's own context on the window, made the first time the picture is drawn before the
// program's context exists; kept for the later start-up pictures.
plat::GLContextHandle gPictureContext = nullptr;

}  // namespace

void LoadStartPicture(SStartPicture& picture, const char* file) {
  const std::string folder = CurrentFolder();
  CGraflibTga tga;
  picture = SStartPicture();
  if (tga.Read(file) && tga.mBits == 24 && tga.mData) {
    tga.SwapRedBlue();
    picture.mData = tga.mData;
    picture.mWidth = tga.mWidth;
    picture.mHeight = tga.mHeight;
  } else {
    delete[] tga.mData;
    gDebug << "***** LoadStartPicture: no 24-bit picture in " << (file ? file : "") << DEBUG_ENDL;
  }
  delete[] tga.mPalette;  // a 24-bit picture has none to keep
  if (!folder.empty() && CurrentFolder() != folder && ::chdir(folder.c_str()) != 0) {
    gDebug << "***** LoadStartPicture: the folder could not be restored" << DEBUG_ENDL;
  }
}

void DrawStartPicturePixels(const SStartPicture& picture, int x, int y, int sourceWidth, int sourceHeight,
                            int targetWidth, int targetHeight, int viewWidth, int viewHeight) {
  if (viewWidth <= 0 || viewHeight <= 0) return;
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, viewWidth, 0, viewHeight, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();

  glViewport(0, 0, viewWidth, viewHeight);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glDisable(GL_FOG);
  glDisable(GL_ALPHA_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  // Only what lies inside the picture is drawn: the rows are read within the buffer.
  const int width = sourceWidth < picture.mWidth ? sourceWidth : picture.mWidth;
  const int height = sourceHeight < picture.mHeight ? sourceHeight : picture.mHeight;
  if (picture.mData && width > 0 && height > 0 && targetWidth > 0 && targetHeight > 0) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, picture.mWidth);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    // The top-left corner of the target, in GL's bottom-up window coordinates. A bitmap of no size
    // moves the raster position there even where a vertex would be clipped.
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0, 0, static_cast<GLfloat>(x), static_cast<GLfloat>(viewHeight - y), nullptr);
    glPixelZoom(static_cast<GLfloat>(targetWidth) / width, -static_cast<GLfloat>(targetHeight) / height);
    glDrawPixels(width, height, GL_BGR, GL_UNSIGNED_BYTE, picture.mData);
    glPixelZoom(1, 1);
  }

  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPopClientAttrib();
  glPopAttrib();
}

void DrawStartPicture(const SStartPicture& picture, plat::GLWindow* window, int x, int y, int sourceWidth,
                      int sourceHeight, int targetWidth, int targetHeight) {
  if (!window) return;
  const bool own = plat::GetCurrentGLWindow() != window;
  if (own) {
    // Before the program's context exists; a window without a display gets none.
    if (!gPictureContext) gPictureContext = plat::CreateGLContext(window);
    if (!gPictureContext || !plat::MakeGLContextCurrent(window, gPictureContext)) return;
  }
  int viewWidth = 0;
  int viewHeight = 0;
  plat::GetGLWindowSize(window, &viewWidth, &viewHeight);
  if (viewWidth <= 0 || viewHeight <= 0) {
    viewWidth = x + targetWidth;
    viewHeight = y + targetHeight;
  }
  DrawStartPicturePixels(picture, x, y, sourceWidth, sourceHeight, targetWidth, targetHeight, viewWidth, viewHeight);
  glFlush();
  plat::SwapGLWindow(window);
  if (own) plat::MakeGLContextCurrent(nullptr, nullptr);
}
