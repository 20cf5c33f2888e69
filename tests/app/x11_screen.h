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

// Synthetic input through the XTEST extension, in screen pixels; false without a display or XTEST.
// The pointer glides to each place from where it is, in small steps as a hand moves it.
// Buttons are X's: 1 left, 2 middle, 3 right.
bool MoveTo(int x, int y);
bool PressButton(int button, bool down);
// Presses the button at the start, moves in the given number of steps (about 15 ms apart) and
// releases it at the end.
bool Drag(int button, int x0, int y0, int x1, int y1, int steps);
// Turns the wheel at (x, y): notches > 0 away from the user (X button 4), < 0 towards (button 5).
bool Wheel(int x, int y, int notches);
// Presses and releases a key named as X names its keysym ("Return", "Escape", "F8").
bool TapKey(const std::string& keysymName);
// Types Latin-1 text key by key (with Shift where the character needs it).
bool TypeText(const std::string& latin1);
// Asks the top-level window whose title begins with the text to close, as a window manager's
// close button does (WM_DELETE_WINDOW); false when there is no such window.
bool CloseWindowTitled(const std::string& titleStart);

}  // namespace apptest
