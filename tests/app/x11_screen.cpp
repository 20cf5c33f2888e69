#include "tests/app/x11_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>

namespace apptest {

namespace {

struct Display_ {
  Display* d = XOpenDisplay(nullptr);
  ~Display_() {
    if (d) XCloseDisplay(d);
  }
};

bool TitleBegins(Display* d, Window w, const std::string& start) {
  char* name = nullptr;
  bool match = false;
  if (XFetchName(d, w, &name) && name) {
    match = std::string(name).compare(0, start.size(), start) == 0;
    XFree(name);
  }
  return match;
}

bool SearchTitled(Display* d, Window w, const std::string& start, int depth) {
  if (TitleBegins(d, w, start)) return true;
  if (depth == 0) return false;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  bool found = false;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = SearchTitled(d, children[i], start, depth - 1);
    if (children) XFree(children);
  }
  return found;
}

}  // namespace

size_t SScreen::Lit() const {
  size_t n = 0;
  for (uint32_t p : rgb) {
    if (((p >> 16) & 0xFF) > 24 || ((p >> 8) & 0xFF) > 24 || (p & 0xFF) > 24) ++n;
  }
  return n;
}

size_t SScreen::Bright(int x0, int y0, int x1, int y1) const {
  size_t n = 0;
  for (int y = y0 < 0 ? 0 : y0; y < y1 && y < height; ++y) {
    for (int x = x0 < 0 ? 0 : x0; x < x1 && x < width; ++x) {
      const uint32_t p = At(x, y);
      if (((p >> 16) & 0xFF) > 180 || ((p >> 8) & 0xFF) > 180 || (p & 0xFF) > 180) ++n;
    }
  }
  return n;
}

bool SScreen::WritePpm(const std::string& path) const {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fprintf(f, "P6\n%d %d\n255\n", width, height);
  for (uint32_t p : rgb) {
    const unsigned char c[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                static_cast<unsigned char>(p)};
    std::fwrite(c, 1, 3, f);
  }
  return std::fclose(f) == 0;
}

bool GrabScreen(SScreen* screen) {
  Display_ display;
  if (!display.d) return false;
  Window root = DefaultRootWindow(display.d);
  XWindowAttributes a;
  if (!XGetWindowAttributes(display.d, root, &a)) return false;
  XImage* image = XGetImage(display.d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return false;
  screen->width = a.width;
  screen->height = a.height;
  screen->rgb.resize(static_cast<size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      screen->rgb[static_cast<size_t>(y) * a.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return true;
}

bool HasWindowTitled(const std::string& titleStart) {
  Display_ display;
  if (!display.d) return false;
  return SearchTitled(display.d, DefaultRootWindow(display.d), titleStart, 3);
}

bool ClickAt(int x, int y) {
  Display_ display;
  if (!display.d) return false;
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display.d, &event, &error, &major, &minor)) return false;
  XTestFakeMotionEvent(display.d, -1, x, y, 0);
  XSync(display.d, False);
  XTestFakeButtonEvent(display.d, 1, True, 30);
  XTestFakeButtonEvent(display.d, 1, False, 60);
  XSync(display.d, False);
  return true;
}

}  // namespace apptest
