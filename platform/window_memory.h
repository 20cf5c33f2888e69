// The in-memory window backend: windows without a display, a virtual clock, and the user's
// actions made by the test, so the message loop, the timers and the modal rules run in tests
// without a window system.
//
// The clock moves only when told (Advance) or when a thread waits for a time-out: a wait for the
// next timer tick does not sleep, the clock jumps to it. A wait without a time-out (no timer set)
// blocks until another thread posts or sends, as the real loop does.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace plat {

class MemoryBackend {
 public:
  virtual ~MemoryBackend() = default;

  virtual uint64_t Now() const = 0;
  // Moves the clock forward, as a frame that took this long would.
  virtual void Advance(uint32_t ms) = 0;

  // The user's actions (any thread). A key: WM_KEYDOWN (repeat: it was down already) or WM_KEYUP
  // with the virtual-key code; typed: the Windows-1252 characters the press types.
  virtual void Key(HWND hwnd, int virtualKey, bool down, const char* typed = nullptr, bool repeat = false) = 0;
  // A mouse message at client coordinates x, y (the pointer moves there).
  virtual void Mouse(HWND hwnd, UINT message, int x, int y, WPARAM keys = 0) = 0;
  // Wheel notches, positive away from the user.
  virtual void Wheel(HWND hwnd, int notches) = 0;
  // The window system's events of the window. Resize runs on the window's thread (the size
  // limits are asked for again at once, as after every size change).
  virtual void Resize(HWND hwnd, int width, int height) = 0;
  virtual void Focus(HWND hwnd, bool active) = 0;
  virtual void RequestClose(HWND hwnd) = 0;
  virtual void Expose(HWND hwnd) = 0;

  // Message boxes: open ones, innermost last; CloseBox answers the innermost (any thread) and is
  // false when none is open.
  virtual std::vector<MessageBoxRequest> OpenBoxes() const = 0;
  virtual bool CloseBox(int answer) = 0;

  // What the program did to a window.
  struct WindowRecord {
    std::string title;  // Windows-1252, as given
    int x = 0, y = 0, width = 0, height = 0;
    bool visible = false, resizable = false, raised = false, hasIcon = false;
    int minWidth = 0, minHeight = 0, maxWidth = 0, maxHeight = 0;
  };
  virtual WindowRecord Window(HWND hwnd) const = 0;
  virtual bool Captured(HWND hwnd) const = 0;
  // The file the current cursor came from ("arrow", "wait" for the system cursors, "" for none).
  virtual std::string CursorName() const = 0;
  virtual bool CursorShown() const = 0;

  // The screen that GetSystemMetrics reports.
  virtual void SetMetric(int index, int value) = 0;
};

// Installs a fresh in-memory backend; every window of the earlier backend must be destroyed.
// The backend lives until the next call (or UseSdlBackend).
MemoryBackend& UseMemoryBackend();
// Windows without a display on the real clock, for a run that draws only off screen (the globe
// program's print mode needs no X server): nothing is shown, waits take their real time, no user
// acts on the windows, and a message box prints to stderr and takes its default answer.
void UseWindowsWithoutDisplay();
// Goes back to the SDL backend (every in-memory window must be destroyed).
void UseSdlBackend();

}  // namespace plat
