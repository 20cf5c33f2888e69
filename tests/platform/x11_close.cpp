#include "tests/platform/x11_close.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <string>

namespace plattest {

namespace {

// The window's title: _NET_WM_NAME (UTF-8), else WM_NAME.
std::string TitleOf(Display* display, Window window) {
  std::string title;
  Atom type = 0;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  if (XGetWindowProperty(display, window, netName, 0, 1024, False, AnyPropertyType, &type, &format, &items, &after,
                         &data) == Success &&
      data) {
    if (format == 8) title.assign(reinterpret_cast<char*>(data), items);
    XFree(data);
  }
  if (title.empty()) {
    char* name = nullptr;
    if (XFetchName(display, window, &name) && name) title = name;
    if (name) XFree(name);
  }
  return title;
}

}  // namespace

bool CloseX11WindowNamed(const char* title) {
  static Display* display = XOpenDisplay(nullptr);
  if (!display) return false;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) return false;
  bool closed = false;
  for (unsigned int i = 0; i < count && !closed; ++i) {
    if (TitleOf(display, children[i]) != title) continue;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = children[i];
    e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, children[i], False, NoEventMask, &e);
    XFlush(display);
    closed = true;
  }
  if (children) XFree(children);
  return closed;
}

}  // namespace plattest
