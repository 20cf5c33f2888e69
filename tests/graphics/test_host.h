// The graphics library's host in the graphics tests, installed before main: the program's own
// entries (the main window record gMainWindow, its message box, the standard colours, a fatal error
// ending the process with exit code 1), the lookup in content's document file cache, and the picking
// passes and the printer of the tests below.
#pragma once
#include <functional>
#include <string>
#include <vector>

// The tests draw the two picking passes themselves (nothing when empty).
extern std::function<void()> gTestFeedbackPass;
extern std::function<void()> gTestColourPickPass;

// What the test printer was handed.
struct SPrintCall {
  void* window;
  std::vector<unsigned char> pixels;
  int width;
  int height;
  std::string title;
};
extern std::vector<SPrintCall> gTestPrints;
