// Writing or printing the frame just drawn.
#include <cstdio>

#include "base/Debug.h"
#include "base/GraflibJpeg.h"
#include "graphics/Host.h"
#include "graphics/Renderer.h"

namespace {

// 1021 becomes 1008; zero and negative sizes become 0, which SaveFrame rejects.
int RoundDownTo16(int v) { return v > 0 ? v - v % 16 : 0; }

// A failed screenshot is told to the user, never left looking like a saved file.
bool ReportFailure(const char* name) {
  gDebug << "***** COpenGL::SaveFrame failed: " << (name ? name : "(NULL)") << DEBUG_ENDL;
  // snprintf cuts a name too long for the text instead of overrunning it.
  char text[1100];
  std::snprintf(text, sizeof(text), "Fehler beim Schreiben der Datei %s", name ? name : "");
  GraphicsHost().showMessage(text);
  return false;
}

}  // namespace

// Mode 0 writes the frame to the named file, other modes print it. The pixels come from the
// current read buffer, so the frame must still be there.
bool COpenGL::SaveFrame(const char* name, int mode) {
  const plat::RECT client = GraphicsHost().clientRect();
  const int w = RoundDownTo16(client.right - client.left);
  const int h = RoundDownTo16(client.bottom - client.top - mBarHeight);
  const int type = CFileIO::GetExtensionIndex(name);
  if (mode == 0 && (type == 3 || !name)) return ReportFailure(name);  // PNG pictures are only read
  if (w <= 0 || h <= 0) return mode == 0 ? ReportFailure(name) : false;

  CGraflibJpeg image;
  image.mQuality = type == 1 ? 95 : 80;
  // Three bytes per pixel, multiplied as size_t so that the product cannot overflow an int.
  image.mData = new unsigned char[static_cast<size_t>(w) * static_cast<size_t>(h) * 3];
  image.mWidth = w;
  image.mHeight = h;
  image.mBits = 24;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, image.mData);

  bool ok = true;
  if (mode == 0) {
    // glReadPixels delivers the bottom row first, while picture files are written from the top.
    image.FlipVertical();
    try {
      image.Write(name);
    } catch (const CGraflibException&) {
      // Catching here lets a failed write still reach the release of the pixels below.
      ok = ReportFailure(name);
    }
  } else {
    image.SwapRedBlue();
    // Landscape frames are turned for the page, so the size is then taken from the image and not
    // from w and h.
    if (image.mWidth > image.mHeight) image.Rotate90();
    GraphicsHost().printPicture(GraphicsHost().mainWindow(), image.mData, image.mWidth, image.mHeight,
                                "Velmora Terrax");
  }
  delete[] image.mData;
  image.mData = nullptr;
  return ok;
}
