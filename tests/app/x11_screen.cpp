/*
 * Reads and drives an X display for tests: it copies the root window's pixels, finds windows by
 * title, and fakes pointer, button and key input through XTEST. Each free function that talks to
 * the server opens its own connection through Display_ and closes it on return, so nothing on the
 * client side carries over between calls. The input functions check the connection and the
 * extension first, then queue fake events and call XSync so that the server has handled them
 * before the connection closes. A true result from them means the events were sent, not that the
 * program under test reacted.
 */
#include "tests/app/x11_screen.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace apptest {

namespace {

// Owns one connection to the display named by the environment and closes it on every return path.
// d is null when the connection fails, so callers test it before any Xlib call.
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
    // A title shorter than the text compares unequal, and an empty text matches every window that
    // has a name.
    match = std::string(name).compare(0, start.size(), start) == 0;
    XFree(name);
  }
  return match;
}

// The first window of the tree below w (depth levels deep) whose title begins with the text; 0 for none.
Window SearchTitled(Display* d, Window w, const std::string& start, int depth) {
  // Depth first, with w tested before its children. XQueryTree lists siblings from bottom to top
  // of the stack, so among matching siblings the lowest one wins.
  if (TitleBegins(d, w, start)) return w;
  if (depth == 0) return 0;
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned n = 0;
  Window found = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned i = 0; i < n && !found; ++i) found = SearchTitled(d, children[i], start, depth - 1);
    if (children) XFree(children);
  }
  return found;
}

bool HasXTest(Display* d) {
  int event = 0, error = 0, major = 0, minor = 0;
  return XTestQueryExtension(d, &event, &error, &major, &minor);
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Moves the pointer to (x, y) as a hand does: from where it is, in steps of at most 24 pixels a few
// milliseconds apart. A program that takes a move of hundreds of pixels between two of its moves for
// the pointer leaving and entering the window sees none.
void Glide(Display* d, int x, int y) {
  Window root = 0, child = 0;
  // The start values equal the target, so if the query left them untouched the distance would be 0
  // and a single step would go straight there.
  int fromX = x, fromY = y, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(d, DefaultRootWindow(d), &root, &child, &fromX, &fromY, &wx, &wy, &mask);
  // The longer axis sets the step count, so neither axis moves more than 24 pixels at once. From
  // (0, 0) to (100, 30) the distance is 100, (100 + 23) / 24 gives 5 steps, and each moves 20
  // pixels across and 6 down. With distance 0 one motion event is still sent.
  const int distance = std::max(std::abs(x - fromX), std::abs(y - fromY));
  const int steps = std::max(1, (distance + 23) / 24);
  for (int i = 1; i <= steps; ++i) {
    // Each position is worked out from the starting point, not from the previous step, so rounding
    // does not add up and the last step lands exactly on (x, y). Screen -1 means the one the
    // pointer is on.
    XTestFakeMotionEvent(d, -1, fromX + (x - fromX) * i / steps, fromY + (y - fromY) * i / steps, 0);
    // Without this, Xlib could hold the events in its buffer and send several together, and the
    // pauses would not separate them.
    XSync(d, False);
    if (i < steps) Pause(4);
  }
}

// Presses or releases the key of a keysym, with Shift when the keysym is the key's second level.
bool FakeKeysym(Display* d, KeySym sym, bool down) {
  const KeyCode code = XKeysymToKeycode(d, sym);
  if (code == 0) return false;
  // The unshifted level is checked first, so a keysym found on both levels is sent without Shift.
  // On a US layout 'a' goes plain and 'A' gets Shift.
  const bool shifted = XkbKeycodeToKeysym(d, code, 0, 0) != sym && XkbKeycodeToKeysym(d, code, 0, 1) == sym;
  const KeyCode shift = XKeysymToKeycode(d, XK_Shift_L);
  // Shift goes down before the key and comes up after it, so the key is shifted for its whole
  // press. A press must therefore be followed by a release of the same keysym, or Shift stays down
  // too.
  if (down && shifted) XTestFakeKeyEvent(d, shift, True, 0);
  XTestFakeKeyEvent(d, code, down ? True : False, 0);
  if (!down && shifted) XTestFakeKeyEvent(d, shift, False, 0);
  XSync(d, False);
  return true;
}

}  // namespace

size_t SScreen::Lit() const {
  size_t n = 0;
  for (uint32_t p : rgb) {
    // One channel is enough: 0x001900 has green 25 and counts, while 0x181818 has 24 in all three
    // and does not.
    if (((p >> 16) & 0xFF) > 24 || ((p >> 8) & 0xFF) > 24 || (p & 0xFF) > 24) ++n;
  }
  return n;
}

size_t SScreen::Bright(int x0, int y0, int x1, int y1) const {
  size_t n = 0;
  // The rectangle is clipped to the screen because At does no range check. A rectangle that is
  // empty or wholly outside gives 0.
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
  // The failure returns all come before the first write to *screen, so a failed grab leaves the
  // caller's earlier picture intact.
  XImage* image = XGetImage(display.d, root, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
  if (!image) return false;
  screen->width = a.width;
  screen->height = a.height;
  screen->rgb.resize(static_cast<size_t>(a.width) * a.height);
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      // The pixel value is taken as 0xRRGGBB without consulting the visual's colour masks; the
      // mask drops whatever lies above the low 24 bits.
      screen->rgb[static_cast<size_t>(y) * a.width + x] = static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFF);
    }
  }
  XDestroyImage(image);
  return true;
}

bool HasWindowTitled(const std::string& titleStart) {
  Display_ display;
  if (!display.d) return false;
  // Three levels below the root also reach a titled window that a window manager has put inside
  // its own frame.
  return SearchTitled(display.d, DefaultRootWindow(display.d), titleStart, 3) != 0;
}

bool ClickAt(int x, int y) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  Glide(display.d, x, y);
  // The last argument is a delay in milliseconds before the event, so the button goes down after
  // 30 ms and is held for 60.
  XTestFakeButtonEvent(display.d, 1, True, 30);
  XTestFakeButtonEvent(display.d, 1, False, 60);
  XSync(display.d, False);
  return true;
}

bool MoveTo(int x, int y) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  Glide(display.d, x, y);
  return true;
}

bool PressButton(int button, bool down) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  XTestFakeButtonEvent(display.d, static_cast<unsigned>(button), down ? True : False, 0);
  XSync(display.d, False);
  return true;
}

bool Drag(int button, int x0, int y0, int x1, int y1, int steps) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  // Keeps the divisions below valid and guarantees at least one motion, which ends exactly at (x1,
  // y1). Going from 0 to 100 in 4 steps visits 25, 50, 75 and 100.
  if (steps < 1) steps = 1;
  Glide(display.d, x0, y0);
  Pause(30);
  XTestFakeButtonEvent(display.d, static_cast<unsigned>(button), True, 0);
  XSync(display.d, False);
  for (int i = 1; i <= steps; ++i) {
    Pause(15);
    XTestFakeMotionEvent(display.d, -1, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, 0);
    XSync(display.d, False);
  }
  Pause(30);
  XTestFakeButtonEvent(display.d, static_cast<unsigned>(button), False, 0);
  XSync(display.d, False);
  return true;
}

bool Wheel(int x, int y, int notches) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  Glide(display.d, x, y);
  // X reports a wheel notch as a press and release of button 4 or 5, so notches = -3 clicks button
  // 5 three times. With 0 the pointer moves and nothing is clicked.
  const unsigned button = notches > 0 ? 4 : 5;
  for (int i = 0; i < (notches > 0 ? notches : -notches); ++i) {
    XTestFakeButtonEvent(display.d, button, True, 0);
    XTestFakeButtonEvent(display.d, button, False, 0);
    XSync(display.d, False);
    Pause(40);
  }
  return true;
}

bool TapKey(const std::string& keysymName) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  const KeySym sym = XStringToKeysym(keysymName.c_str());
  if (sym == NoSymbol || !FakeKeysym(display.d, sym, true)) return false;
  Pause(20);
  return FakeKeysym(display.d, sym, false);
}

bool TypeText(const std::string& latin1) {
  Display_ display;
  if (!display.d || !HasXTest(display.d)) return false;
  // The loop variable is unsigned so that a byte such as 0xE4 becomes keysym 0xE4 and not a
  // negative number. Typing stops at the first character without a key; those before it have
  // already been sent.
  for (unsigned char c : latin1) {
    // Latin-1 characters are their own keysyms.
    if (!FakeKeysym(display.d, c, true)) return false;
    FakeKeysym(display.d, c, false);
    Pause(20);
  }
  return true;
}

bool CloseWindowTitled(const std::string& titleStart) {
  Display_ display;
  if (!display.d) return false;
  const Window w = SearchTitled(display.d, DefaultRootWindow(display.d), titleStart, 3);
  if (!w) return false;
  XEvent event = {};
  event.xclient.type = ClientMessage;
  event.xclient.window = w;
  // The ICCCM close request: a WM_PROTOCOLS message whose first value is the WM_DELETE_WINDOW atom
  // and whose second is a timestamp. Format 32 makes Xlib read the data as longs.
  event.xclient.message_type = XInternAtom(display.d, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display.d, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask the message goes to the client that created the window. That client
  // decides what to do, so the window may still exist when this returns true.
  const bool sent = XSendEvent(display.d, w, False, NoEventMask, &event) != 0;
  XSync(display.d, False);
  return sent;
}

}  // namespace apptest
