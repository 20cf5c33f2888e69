// The screen of the test's X server as a user sees and works it: its pixels, a top-level window by
// the start of its title, and mouse clicks through the XTEST extension. Xlib stays inside
// x11_screen.cpp: its macros clash with the test framework.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace apptest {

struct SScreen {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> rgb;  // 0xRRGGBB, rows from the top

  uint32_t At(int x, int y) const { return rgb[static_cast<size_t>(y) * width + x]; }
  // Pixels whose red, green or blue exceeds 24.
  size_t Lit() const;
  // Pixels of the rectangle [x0, x1) x [y0, y1) whose red, green or blue exceeds 180.
  size_t Bright(int x0, int y0, int x1, int y1) const;
  // Writes the screen as a binary PPM file.
  bool WritePpm(const std::string& path) const;
};

// The root window of $DISPLAY; false without a display.
bool GrabScreen(SScreen* screen);
// True when a top-level window's title begins with the text.
bool HasWindowTitled(const std::string& titleStart);
// Moves the pointer to (x, y) of the screen and clicks the left button there.
bool ClickAt(int x, int y);

}  // namespace apptest
