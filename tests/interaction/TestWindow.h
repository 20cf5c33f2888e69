// The main window on the in-memory backend with the program's routing of its messages to the main
// globe object (Terrax3D), and the program's message loop: the tools' handlers run as they do in
// the program, between the window layer's queue, its nested loops and its timer.
#pragma once
#include <functional>

#include "platform/messages.h"
#include "platform/window_memory.h"

class CTestMainWindow {
 public:
  // A fresh in-memory backend and the main window of that client size, in gMainWindow; timer 1 runs
  // every 16 ms.
  CTestMainWindow(int width, int height);
  ~CTestMainWindow();

  // The message loop of the program: a WM_TIMER runs the frame tick itself (and the timers queued
  // behind it are dropped), everything else goes to the window procedure. Ends after a message that
  // left the quit flag set, at WM_QUIT, when until() is true after a message, or after maxMessages.
  // True when it ended by the quit flag or WM_QUIT.
  bool Run(const std::function<bool()>& until, int maxMessages = 10000);

  // Offered every message first (also inside nested loops); true takes it.
  std::function<bool(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam)> mHook;

  plat::MemoryBackend& mBackend;
  plat::HWND mHwnd = nullptr;
};

// A request text posted to the window as the pipe object posts it.
void PostPipeText(plat::HWND window, const char* text);
