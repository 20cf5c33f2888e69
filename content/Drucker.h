// Printing of a captured frame.
#pragma once

#include "platform/window_gl.h"

class CDrucker {
 public:
  // Shows the print dialog (owned by the window) and prints the picture of width x height 24-bit
  // pixels in blue, green, red order, bottom row first, under the job title; nothing when the user
  // cancels. Defined with the printing of the document code.
  static void PrintWithDialog(plat::GLWindow* window, const unsigned char* pixels, int width, int height,
                              const char* title);
};
