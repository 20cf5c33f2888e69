// The main window's record, the modal-phase flag and the program's message box.
#pragma once

#include "platform/window_gl.h"

// The main window's handles and rectangles.
struct SMainWindow {
  plat::GLWindow* mHwnd = nullptr;
  void* mInstance = nullptr;
  void* mArrowCursor = nullptr;
  void* mWaitCursor = nullptr;
  plat::RECT mClientRect{0, 0, 0, 0};
  plat::RECT mWindowRect{0, 0, 0, 0};
};

extern SMainWindow gMainWindow;

// A modal phase is in progress (start-up, a message box or a dialog).
extern bool gModalActive;

// The program's message box: owned by the main window, captioned "Velmora Minoka-Terrax", an OK
// button, system-modal and brought to the foreground; gModalActive is raised while it is open and gets its earlier value back.
void ShowMessageBox(const char* text);
