// Inside the window layer: what a backend (SDL2, in-memory) does for the message core, and what
// the core offers the backends. Not for the layers above platform/.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/messages.h"

namespace plat {

// A cursor or an icon as a backend made it; the layer never frees them (the system cursors and
// the program's few cursors live for the whole run).
struct CursorHandle {
  std::string name;       // the file it came from, or "arrow", "wait"
  void* native = nullptr;  // the backend's own object
};
struct IconHandle {
  std::string path;
  void* native = nullptr;
};

class WindowBackend {
 public:
  virtual ~WindowBackend() = default;

  // The native window (its handle is the window's HWND); null on failure.
  virtual HWND CreateNativeWindow(const std::string& title, int x, int y, int width, int height, bool visible,
                                  bool resizable) = 0;
  virtual void DestroyNativeWindow(HWND hwnd) = 0;
  virtual void SetTitle(HWND hwnd, const std::string& title) = 0;
  virtual void SetIcon(HWND hwnd, HICON icon) = 0;
  virtual void GetClientSize(HWND hwnd, int* width, int* height) = 0;
  virtual RECT GetWindowRect(HWND hwnd) = 0;
  virtual void SetSizeLimits(HWND hwnd, int minWidth, int minHeight, int maxWidth, int maxHeight) = 0;
  virtual void Raise(HWND hwnd) = 0;
  virtual int SystemMetric(int index) = 0;

  // Turns the native events that are waiting into queued messages (QueueInput and the other
  // calls below); never waits. Window thread only.
  virtual void PumpEvents() = 0;
  // Waits on the calling (window) thread until the waker is poked, or, with native set, a native
  // event arrives or Wake is called, or timeoutMs passes. The in-memory backend does not wait for
  // a finite time-out: its clock jumps forward by it.
  virtual void Wait(Waker& waker, uint32_t timeoutMs, bool native) = 0;
  // Ends a native Wait from any thread.
  virtual void Wake() = 0;
  // The window clock in milliseconds.
  virtual uint64_t NowMs() = 0;

  virtual void SetCapture(HWND hwnd, bool on) = 0;
  virtual HCURSOR LoadSystemCursor(int id) = 0;
  virtual HCURSOR LoadCursorFile(const std::string& path, int hotX, int hotY) = 0;
  virtual HICON LoadIconFile(const std::string& path) = 0;
  // From RGBA pixels, rows from the top (sizes checked by the core).
  virtual HCURSOR CreateCursorPixels(const unsigned char* rgba, int width, int height, int hotX, int hotY,
                                     const std::string& name) = 0;
  virtual HICON CreateIconPixels(const unsigned char* rgba, int width, int height, const std::string& name) = 0;
  virtual void SetCursor(HCURSOR cursor) = 0;
  virtual void ShowCursor(bool show) = 0;

  // Shows a message box and returns its button, while the calling thread runs nested loop turns
  // (RunModalLoop) until the box is closed.
  virtual int ShowMessageBox(const MessageBoxRequest& request) = 0;

  // The pointer in screen coordinates (for MSG.pt and the wheel's lParam).
  virtual POINT CursorPos() = 0;
};

// The backend of the process: the SDL backend unless a test installed another one.
WindowBackend& Backend();
// Replaces the backend; every window must have been destroyed. The SDL backend comes back with
// null.
void InstallBackend(std::unique_ptr<WindowBackend> backend);
std::unique_ptr<WindowBackend> MakeSdlBackend();

// ---- what backends tell the core (window thread, or any thread where noted)

// A key, character, mouse or wheel message as the user made it (mouse moves merge). typed: the
// characters a WM_KEYDOWN typed (Windows-1252), or null. Any thread.
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const char* typed = nullptr);
// Characters that came separately from their key press: they join the newest queued WM_KEYDOWN
// that typed nothing yet, else they are queued as WM_CHAR. Any thread.
void QueueTypedText(HWND hwnd, const std::string& cp1252);
// Size, focus and close events of the window: queued in arrival order with the input, but never
// dropped as input. Consecutive WM_SIZE merge. Any thread.
void QueueWindowEvent(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The window's content was lost: WM_PAINT is due. Any thread.
void InvalidateWindow(HWND hwnd);
// The window's client size changed: queues WM_SIZE and refreshes the size limits (window thread).
void WindowSizeChanged(HWND hwnd, WPARAM kind, int width, int height);
// The waker of the calling thread, poked whenever a message for one of its windows arrives.
Waker& ThreadWaker();
// Messages other threads sent to the window that still wait to be run (for tests).
size_t SentMessagesWaiting(HWND hwnd);

}  // namespace plat
