// The window and message layer: windows with a window procedure, one queue per window, the
// message loop calls, timers, cross-thread posting and sending, message boxes with a nested loop,
// cursors, mouse capture and the held-key state.
//
// A window is the GLWindow of window_gl.h: the same handle carries the OpenGL context. Its thread
// is the thread that created it; only that thread takes its messages and runs its procedure.
//
// Retrieval order (GetMessage, PeekMessage): messages sent from other threads are run inside the
// call first and never returned; then posted messages; then input (keys, characters, mouse, wheel,
// and the window's own events: size, focus, close requests) in arrival order, consecutive mouse
// moves merged into the newest; then WM_PAINT while the window is invalid; then WM_TIMER for a
// timer that came due. A timer keeps one pending flag: ticks missed while the thread was busy are
// skipped, never delivered as a backlog.
//
// Two backends serve the windows: SDL2 (the default; window_sdl.cpp) and an in-memory backend with
// a virtual clock for tests (window_memory.h).
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/messagebox.h"
#include "platform/sync.h"
#include "platform/window_gl.h"

namespace plat {

using HWND = GLWindow*;
using UINT = uint32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
struct CursorHandle;
using HCURSOR = CursorHandle*;
struct IconHandle;
using HICON = IconHandle*;

struct POINT {
  int32_t x;
  int32_t y;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  uint32_t time;  // milliseconds of the window clock
  POINT pt;       // the pointer in screen coordinates when the message was queued
  // For WM_KEYDOWN: the Windows-1252 characters the key press typed (zero-terminated), which
  // TranslateMessage turns into WM_CHAR.
  char mTyped[8];
};

// Window messages this system uses.
enum : UINT {
  WM_CREATE = 0x0001,
  WM_DESTROY = 0x0002,
  WM_SIZE = 0x0005,
  WM_PAINT = 0x000F,
  WM_CLOSE = 0x0010,
  WM_QUIT = 0x0012,
  WM_ACTIVATEAPP = 0x001C,
  WM_GETMINMAXINFO = 0x0024,
  WM_NCMOUSEMOVE = 0x00A0,  // never sent on Linux: the window has no non-client area of ours
  WM_NCLBUTTONUP = 0x00A2,  // never sent on Linux
  WM_KEYDOWN = 0x0100,
  WM_KEYUP = 0x0101,
  WM_CHAR = 0x0102,
  WM_INITDIALOG = 0x0110,
  WM_COMMAND = 0x0111,
  WM_TIMER = 0x0113,
  WM_MOUSEMOVE = 0x0200,
  WM_LBUTTONDOWN = 0x0201,
  WM_LBUTTONUP = 0x0202,
  WM_RBUTTONDOWN = 0x0204,
  WM_RBUTTONUP = 0x0205,
  WM_MBUTTONDOWN = 0x0207,
  WM_MBUTTONUP = 0x0208,
  WM_MOUSEWHEEL = 0x020A,
  WM_USER = 0x0400,
};

// PeekMessage
enum : UINT { PM_NOREMOVE = 0, PM_REMOVE = 1 };
// wParam of the mouse messages
enum : WPARAM { MK_LBUTTON = 0x01, MK_RBUTTON = 0x02, MK_SHIFT = 0x04, MK_CONTROL = 0x08, MK_MBUTTON = 0x10 };
// wParam of WM_SIZE
enum : WPARAM { SIZE_RESTORED = 0, SIZE_MINIMIZED = 1, SIZE_MAXIMIZED = 2 };
constexpr int WHEEL_DELTA = 120;

// Virtual-key codes. Letters and digits are their upper-case ASCII codes ('A', '1').
enum : int {
  VK_LBUTTON = 0x01,
  VK_RBUTTON = 0x02,
  VK_MBUTTON = 0x04,
  VK_BACK = 0x08,
  VK_TAB = 0x09,
  VK_RETURN = 0x0D,
  VK_SHIFT = 0x10,
  VK_CONTROL = 0x11,
  VK_MENU = 0x12,
  VK_PAUSE = 0x13,
  VK_CAPITAL = 0x14,
  VK_ESCAPE = 0x1B,
  VK_SPACE = 0x20,
  VK_PRIOR = 0x21,
  VK_NEXT = 0x22,
  VK_END = 0x23,
  VK_HOME = 0x24,
  VK_LEFT = 0x25,
  VK_UP = 0x26,
  VK_RIGHT = 0x27,
  VK_DOWN = 0x28,
  VK_INSERT = 0x2D,
  VK_DELETE = 0x2E,
  VK_NUMPAD0 = 0x60,
  VK_NUMPAD1 = 0x61,
  VK_NUMPAD2 = 0x62,
  VK_MULTIPLY = 0x6A,
  VK_ADD = 0x6B,
  VK_SUBTRACT = 0x6D,
  VK_DECIMAL = 0x6E,
  VK_DIVIDE = 0x6F,
  VK_F1 = 0x70,
  VK_F2 = 0x71,
  VK_F5 = 0x74,
  VK_F8 = 0x77,
  VK_F9 = 0x78,
  VK_F12 = 0x7B,
};

// GetSystemMetrics
enum : int {
  SM_CXSCREEN = 0,
  SM_CYSCREEN = 1,
  SM_CXSIZEFRAME = 32,
  SM_CYSIZEFRAME = 33,
  SM_CXMAXIMIZED = 61,
  SM_CYMAXIMIZED = 62,
  SM_XVIRTUALSCREEN = 76,
  SM_YVIRTUALSCREEN = 77,
  SM_CXVIRTUALSCREEN = 78,
  SM_CYVIRTUALSCREEN = 79,
  SM_CMONITORS = 80,
};

// Window styles (CreateWindow) and class styles (RegisterClass).
enum : uint32_t {
  WS_POPUP = 0x80000000u,
  WS_VISIBLE = 0x10000000u,
  WS_THICKFRAME = 0x00040000u,  // the user may resize the window
  WS_OVERLAPPEDWINDOW = 0x00CF0000u,
  CS_OWNDC = 0x0020u,
};

// System cursors (LoadCursor)
enum : int { IDC_ARROW = 32512, IDC_WAIT = 32514 };

// The words of an LPARAM or WPARAM, and the signed coordinates of a mouse LPARAM.
inline uint16_t LOWORD(uintptr_t v) { return static_cast<uint16_t>(v & 0xFFFFu); }
inline uint16_t HIWORD(uintptr_t v) { return static_cast<uint16_t>((v >> 16) & 0xFFFFu); }
inline LPARAM MAKELPARAM(int low, int high) {
  return static_cast<LPARAM>((static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16) |
                             static_cast<uint16_t>(low));
}
inline int GET_X_LPARAM(LPARAM l) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(l))); }
inline int GET_Y_LPARAM(LPARAM l) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(l))); }
inline int GET_WHEEL_DELTA_WPARAM(WPARAM w) { return static_cast<int16_t>(HIWORD(w)); }

// The record of WM_GETMINMAXINFO (lParam points at it). The layer fills it with the defaults
// before the procedure sees it and applies the track sizes to the window afterwards; a size of 0
// or less sets no limit.
struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

struct WNDCLASS {
  uint32_t style = 0;
  WNDPROC lpfnWndProc = nullptr;
  void* hInstance = nullptr;
  HICON hIcon = nullptr;  // the icon of the class's windows, or none
  const char* lpszClassName = nullptr;
};

struct PAINTSTRUCT {
  HWND hdc;  // the window itself: drawing goes through its OpenGL context
  RECT rcPaint;
};

// ---- windows

// Registers a window class by name (a later registration of the same name replaces it). False
// without a name or a procedure.
bool RegisterClass(const WNDCLASS& windowClass);

// Creates a window of a registered class: the client area is width x height at x, y; the title is
// Windows-1252. The procedure gets WM_GETMINMAXINFO and WM_CREATE before the call returns. Null
// when the class is unknown or the backend cannot make the window.
HWND CreateWindow(const char* className, const char* title, uint32_t style, int x, int y, int width, int height);

// Runs WM_DESTROY, releases the window's queue (payloads of posted messages that were never taken
// are released; threads blocked in a send to it get "no window") and the native window. Only the
// window's own thread destroys it.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

bool SetWindowText(HWND hwnd, const char* title);
// The client rectangle (0, 0, width, height) and the window rectangle in screen coordinates.
bool GetClientRect(HWND hwnd, RECT* rect);
bool GetWindowRect(HWND hwnd, RECT* rect);
// Keyboard focus, and the window raised above the others.
HWND SetFocus(HWND hwnd);
bool SetForegroundWindow(HWND hwnd);
int GetSystemMetrics(int index);

// Sends WM_GETMINMAXINFO to the procedure and applies its track sizes to the window. The layer
// does this when the window is created and after every size change; a program that starts to
// answer the message later (after its start-up) calls it then.
void RefreshSizeLimits(HWND hwnd);

// ---- the loop

// Waits for a message of the window (null: of every window of this thread, and WM_QUIT) whose
// number lies in [filterMin, filterMax] (0, 0: every number). 1 for a message, 0 for WM_QUIT, -1
// when the window does not exist.
int GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
// The same without waiting; false when nothing is there. PM_NOREMOVE leaves the message queued.
// WM_PAINT stays until the window is validated.
bool PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlag);
// For a WM_KEYDOWN that typed characters: posts one WM_CHAR per character (wParam the
// Windows-1252 byte, lParam the key's). True when it posted.
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// WM_PAINT validates the window; WM_CLOSE destroys it; WM_GETMINMAXINFO keeps the defaults;
// everything else gives 0.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues WM_QUIT for the calling thread; only GetMessage without a window filter takes it.
void PostQuitMessage(int exitCode);

// ---- cross-thread messages

// Releases a posted message's payload (wParam and lParam as posted).
using PayloadRelease = void (*)(WPARAM, LPARAM);

// Queues a message from any thread. With a release function the message owns its payload from
// this call on: when the window is gone (the post is refused) or is destroyed before the message
// was taken, the layer calls the release function; once the message is taken, the taker owns it.
bool PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, PayloadRelease release = nullptr);

// On the window's thread a direct call of the procedure; from another thread the message is
// handed to the window's thread, which runs it the next time it retrieves messages or waits
// through WaitEventRunningSent, and the caller blocks until it ran. 0 when the window is gone.
LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

enum class SendResult {
  Done,       // the procedure ran; *result holds its value
  Cancelled,  // the abort event was set before the window thread began the message: it was
              // withdrawn, and the abort event's signal was taken by this call
  NoWindow,   // the window does not exist or was destroyed before the message ran
};
// SendMessage that gives up when abort is set while the message still waits. A message the
// window thread has begun always runs to its end (the result is then Done and the abort event
// stays as it is, for the caller's own checks).
SendResult SendMessageCancellable(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, Event& abort,
                                  LRESULT* result = nullptr);

// A wait of the window thread that keeps running the messages other threads send it, so that a
// sender never deadlocks against the window thread's wait. True when the event was set (an
// auto-reset event is reset), false after timeoutMs (kInfinite: no limit).
bool WaitEventRunningSent(Event& event, uint32_t timeoutMs);

// ---- timers and painting

// Starts (or restarts) the window's timer of that id: WM_TIMER with wParam = id every periodMs.
// Returns the id, 0 on failure.
uintptr_t SetTimer(HWND hwnd, uintptr_t id, uint32_t periodMs);
bool KillTimer(HWND hwnd, uintptr_t id);
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
HWND BeginPaint(HWND hwnd, PAINTSTRUCT* paint);  // validates the window
bool EndPaint(HWND hwnd, const PAINTSTRUCT* paint);

// ---- input state

// The state of a key or mouse button as of the last message taken from the queue: the high bit
// (a negative value) while it is down.
int16_t GetKeyState(int virtualKey);
// Mouse capture: a drag that leaves the window still delivers its moves and its release.
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

HCURSOR LoadCursor(void* instance, int cursorId);  // IDC_ARROW, IDC_WAIT
// A cursor from a picture file (a BMP, 32-bit with alpha or 24-bit) with its hot spot; null when
// the file cannot be read.
HCURSOR LoadCursorFromFile(const std::string& path, int hotX, int hotY);
// A window icon from a picture file (BMP); null when the file cannot be read.
HICON LoadIconFromFile(const std::string& path);
// A cursor or an icon from width x height pixels of red, green, blue, alpha bytes, rows from the
// top (the caller's picture reader made them; the layer copies them). The name says where they came
// from. Null for no pixels or no size.
HCURSOR CreateCursorFromPixels(const unsigned char* rgba, int width, int height, int hotX, int hotY,
                               const std::string& name);
HICON CreateIconFromPixels(const unsigned char* rgba, int width, int height, const std::string& name);
// Returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
// Shows or hides the pointer; returns the display count (0 or more: shown).
int ShowCursor(bool show);

// The number of a message registered by name (0xC000 to 0xFFFF); the same name gives the same
// number within the process. 0 for an empty name.
UINT RegisterWindowMessage(const char* name);

// ---- modal phases

// Drops the input queued for the window so far (keys, characters, mouse and wheel messages,
// also those the window system had not yet delivered); posted messages, sent messages, paint and
// the window's size, focus and close events stay. For the moment a program begins to accept
// input.
void DiscardInput(HWND hwnd);

// Posted messages of this number are not dispatched by the nested loops of message boxes and
// dialogs: they stay queued until the window's thread takes them outside every nested loop, so a
// command that arrives during a modal phase is handled after it, never lost.
void KeepForMainLoop(HWND hwnd, UINT message);

// A nested message loop on the calling thread, as message boxes and dialogs run it: until done()
// is true it runs sent messages and dispatches posted messages (except those kept for the main
// loop), WM_PAINT and WM_TIMER to their procedures. Input is not dispatched: presses, moves and
// characters that arrive meanwhile are dropped when the loop ends, releases stay. Loops nest.
// done() is tested after each message and whenever the thread is woken (a message arrives, or
// the box or dialog that waits wakes it).
void RunModalLoop(const std::function<bool()>& done);
// One turn of a nested loop that someone else drives (the modal loop of a GTK dialog): what is
// due now, without waiting. Call it inside a ModalScope.
void RunModalTurn();
// Marks a nested loop on the calling thread for its lifetime (RunModalLoop makes its own).
class ModalScope {
 public:
  ModalScope();
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
};
// True while the calling thread is inside a nested loop.
bool InModalLoop();

// The window layer's message box: shown by the backend while the calling thread runs a nested
// loop; boxes can nest. Install it as the box backend with UseWindowMessageBoxes.
int RunMessageBox(const MessageBoxRequest& request);
// Makes RunMessageBox the backend of ShowBox (messagebox.h).
void UseWindowMessageBoxes();

// SIGTERM and SIGINT become a close request (a posted WM_CLOSE) of this window from now on.
// False when the handlers cannot be installed.
bool CloseOnTerminationSignals(HWND hwnd);

}  // namespace plat
