// The tests draw the two picking passes themselves.
#pragma once
#include <functional>

extern std::function<void()> gTestFeedbackPass;
extern std::function<void()> gTestColourPickPass;

#include <string>
#include <vector>

// What the printing stub of the tests was handed.
struct SPrintCall {
  void* window;
  std::vector<unsigned char> pixels;
  int width;
  int height;
  std::string title;
};
extern std::vector<SPrintCall> gTestPrints;
