// The SDL2 window backend: SDL windows with their OpenGL context (window_gl.cpp), SDL events as
// window messages, SDL message boxes shown while the window thread runs a nested loop.
#include "platform/window_sdl.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/input_devices.h"
#include "platform/text.h"
#include "platform/window_backend.h"
#include "platform/window_gl_native.h"

namespace plat {

namespace {

// One row of the table that VirtualKeyOfSdlKey searches from the top. Several SDL keys may share a
// virtual-key code, as left and right Shift do. Letters and digits need no row, because their
// codes are computed.
struct KeyEntry {
  SDL_Keycode key;
  int vk;
};

// Keys whose virtual-key code is not their own character.
const KeyEntry kKeys[] = {
    {SDLK_BACKSPACE, VK_BACK},
    {SDLK_TAB, VK_TAB},
    {SDLK_RETURN, VK_RETURN},
    {SDLK_KP_ENTER, VK_RETURN},
    {SDLK_LSHIFT, VK_SHIFT},
    {SDLK_RSHIFT, VK_SHIFT},
    {SDLK_LCTRL, VK_CONTROL},
    {SDLK_RCTRL, VK_CONTROL},
    {SDLK_LALT, VK_MENU},
    {SDLK_RALT, VK_MENU},
    {SDLK_PAUSE, VK_PAUSE},
    {SDLK_CAPSLOCK, VK_CAPITAL},
    {SDLK_ESCAPE, VK_ESCAPE},
    {SDLK_SPACE, VK_SPACE},
    {SDLK_PAGEUP, VK_PRIOR},
    {SDLK_PAGEDOWN, VK_NEXT},
    {SDLK_END, VK_END},
    {SDLK_HOME, VK_HOME},
    {SDLK_LEFT, VK_LEFT},
    {SDLK_UP, VK_UP},
    {SDLK_RIGHT, VK_RIGHT},
    {SDLK_DOWN, VK_DOWN},
    {SDLK_INSERT, VK_INSERT},
    {SDLK_DELETE, VK_DELETE},
    {SDLK_KP_0, VK_NUMPAD0},
    {SDLK_KP_1, VK_NUMPAD0 + 1},
    {SDLK_KP_2, VK_NUMPAD0 + 2},
    {SDLK_KP_3, VK_NUMPAD0 + 3},
    {SDLK_KP_4, VK_NUMPAD0 + 4},
    {SDLK_KP_5, VK_NUMPAD0 + 5},
    {SDLK_KP_6, VK_NUMPAD0 + 6},
    {SDLK_KP_7, VK_NUMPAD0 + 7},
    {SDLK_KP_8, VK_NUMPAD0 + 8},
    {SDLK_KP_9, VK_NUMPAD0 + 9},
    {SDLK_KP_MULTIPLY, VK_MULTIPLY},
    {SDLK_KP_PLUS, VK_ADD},
    {SDLK_KP_MINUS, VK_SUBTRACT},
    {SDLK_KP_PERIOD, VK_DECIMAL},
    {SDLK_KP_DIVIDE, VK_DIVIDE},
    {SDLK_F1, VK_F1},
    {SDLK_F2, VK_F1 + 1},
    {SDLK_F3, VK_F1 + 2},
    {SDLK_F4, VK_F1 + 3},
    {SDLK_F5, VK_F1 + 4},
    {SDLK_F6, VK_F1 + 5},
    {SDLK_F7, VK_F1 + 6},
    {SDLK_F8, VK_F1 + 7},
    {SDLK_F9, VK_F1 + 8},
    {SDLK_F10, VK_F1 + 9},
    {SDLK_F11, VK_F1 + 10},
    {SDLK_F12, VK_F1 + 11},
};

// Builds the MK_ flags of a mouse message. The buttons come from the caller, but Shift and Ctrl
// are read from SDL at the time of the call. The left button with Shift held gives MK_LBUTTON |
// MK_SHIFT, which is 5.
int MouseKeys(uint32_t buttons) {
  const SDL_Keymod mod = SDL_GetModState();
  int keys = 0;
  if (buttons & SDL_BUTTON_LMASK) keys |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) keys |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) keys |= MK_MBUTTON;
  if (mod & KMOD_SHIFT) keys |= MK_SHIFT;
  if (mod & KMOD_CTRL) keys |= MK_CONTROL;
  return keys;
}

// Mouse messages pack each coordinate into 16 signed bits. Without the limit 40000 would arrive as
// -25536; with it, as 32767.
int Clamp16(int v) { return std::max(-32768, std::min(32767, v)); }

// Owns the SDL side of the windows. Window calls go straight to SDL through the native window of
// the handle; in the other direction PumpEvents drains SDL's queue and Translate turns each event
// into calls on the message layer. Wake may come from any thread, whereas the event translation
// and its button, pointer and size state belong to the window thread.
class SdlBackend final : public WindowBackend {
 public:
  ~SdlBackend() override {
    // SDL frees its cursors when its video system stops, so their pointers must not be handed back
    // to it after that.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    for (CursorHandle* c : mCursors) SDL_FreeCursor(static_cast<SDL_Cursor*>(c->native));
    for (IconHandle* i : mIcons) SDL_FreeSurface(static_cast<SDL_Surface*>(i->native));
  }

  HWND CreateNativeWindow(const std::string& title, int x, int y, int width, int height, bool visible,
                          bool resizable) override {
    // Comes before CreateGLWindow, which would also start the video system but without the hints
    // and the wake-up event set up here.
    if (!EnsureVideo()) return nullptr;
    GLWindow* window = CreateGLWindow(title, x, y, width, height, visible);
    if (!window) return nullptr;
    SDL_Window* sdl = NativeSdlWindow(window);
    // CreateGLWindow makes a window of fixed size, so resizing is switched on afterwards.
    if (resizable) SDL_SetWindowResizable(sdl, SDL_TRUE);
    std::lock_guard<std::mutex> lock(mMutex);
    // SDL events name their window by this id, and Lookup turns it back into the handle. Events
    // for a window not entered here find no handle.
    mWindows[SDL_GetWindowID(sdl)] = window;
    return window;
  }

  void DestroyNativeWindow(HWND hwnd) override {
    {
      // The entry is removed before the handle is freed, so Lookup cannot return a dead window for
      // events still in SDL's queue. The lock ends before the window is destroyed.
      std::lock_guard<std::mutex> lock(mMutex);
      for (auto it = mWindows.begin(); it != mWindows.end(); ++it) {
        if (it->second == hwnd) {
          mWindows.erase(it);
          break;
        }
      }
    }
    DestroyGLWindow(hwnd);
  }

  void SetTitle(HWND hwnd, const std::string& title) override {
    if (SDL_Window* w = NativeSdlWindow(hwnd)) SDL_SetWindowTitle(w, Cp1252ToUtf8(title).c_str());
  }

  void SetIcon(HWND hwnd, HICON icon) override {
    SDL_Window* w = NativeSdlWindow(hwnd);
    // A null icon, or one without a surface, leaves the window's icon as it is.
    if (w && icon && icon->native) SDL_SetWindowIcon(w, static_cast<SDL_Surface*>(icon->native));
  }

  void GetClientSize(HWND hwnd, int* width, int* height) override {
    *width = 0;
    *height = 0;
    if (SDL_Window* w = NativeSdlWindow(hwnd)) SDL_GetWindowSize(w, width, height);
  }

  RECT GetWindowRect(HWND hwnd) override {
    SDL_Window* w = NativeSdlWindow(hwnd);
    if (!w) return RECT{0, 0, 0, 0};
    int x = 0, y = 0, width = 0, height = 0;
    SDL_GetWindowPosition(w, &x, &y);
    SDL_GetWindowSize(w, &width, &height);
    // The window manager's frame around the client area, where it tells it.
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(w, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
    // SDL's position is that of the client area, so the frame is added outwards. A client area of
    // 640 x 480 at 100, 80 with a top border of 30 and others of 4 gives 96, 50, 744, 564. Without
    // border sizes the result is the client area itself.
    return RECT{x - left, y - top, x + width + right, y + height + bottom};
  }

  void SetSizeLimits(HWND hwnd, int minWidth, int minHeight, int maxWidth, int maxHeight) override {
    SDL_Window* w = NativeSdlWindow(hwnd);
    if (!w) return;
    // SDL refuses a minimum below 1, so a limit of 0 is passed as 1.
    SDL_SetWindowMinimumSize(w, std::max(1, minWidth), std::max(1, minHeight));
    // SDL knows no "no limit"; 16384 is more than any screen.
    SDL_SetWindowMaximumSize(w, maxWidth > 0 ? maxWidth : 16384, maxHeight > 0 ? maxHeight : 16384);
  }

  void Raise(HWND hwnd) override {
    if (SDL_Window* w = NativeSdlWindow(hwnd)) SDL_RaiseWindow(w);
  }

  int SystemMetric(int index) override {
    if (!EnsureVideo()) return 0;
    // Stays all zero when a query fails, so the metric then reads as 0.
    SDL_Rect r{0, 0, 0, 0};
    switch (index) {
      case SM_CXSCREEN:
      case SM_CYSCREEN:
        // Display 0 stands for the main screen; the virtual-screen metrics below cover all
        // displays.
        SDL_GetDisplayBounds(0, &r);
        return index == SM_CXSCREEN ? r.w : r.h;
      case SM_CXMAXIMIZED:
      case SM_CYMAXIMIZED:
        // The usable area: the screen without the desktop's panels. Linux windows have no sizing
        // frame of the program's own (SM_CXSIZEFRAME is 0), so this is the outer size.
        SDL_GetDisplayUsableBounds(0, &r);
        return index == SM_CXMAXIMIZED ? r.w : r.h;
      case SM_CXSIZEFRAME:
      case SM_CYSIZEFRAME:
        return 0;
      case SM_CMONITORS:
        // SDL reports a failure as a negative count, which becomes 0.
        return std::max(0, SDL_GetNumVideoDisplays());
      case SM_XVIRTUALSCREEN:
      case SM_YVIRTUALSCREEN:
      case SM_CXVIRTUALSCREEN:
      case SM_CYVIRTUALSCREEN: {
        SDL_Rect all = VirtualScreen();
        if (index == SM_XVIRTUALSCREEN) return all.x;
        if (index == SM_YVIRTUALSCREEN) return all.y;
        return index == SM_CXVIRTUALSCREEN ? all.w : all.h;
      }
      default:
        return 0;
    }
  }

  void PumpEvents() override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
    // SDL collects from the system once, then the loop empties its queue in batches of up to 64.
    // Translation runs without holding the mutex, because Lookup takes it and the message layer
    // may call back into the backend.
    SDL_PumpEvents();
    SDL_Event events[64];
    int n = 0;
    while ((n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT)) > 0) {
      for (int i = 0; i < n; ++i) Translate(events[i]);
    }
  }

  void Wait(Waker& waker, uint32_t timeoutMs, bool native) override {
    // Without native events to wait for, or before video has started, the waker alone can end the
    // wait.
    if (!native || !SDL_WasInit(SDL_INIT_VIDEO)) {
      waker.Wait(timeoutMs);
      return;
    }
    // A post may have come before this wait, and its wake-up event may already have been drained
    // by PumpEvents. The waker still knows of it, so asking it first avoids sleeping with a
    // message waiting.
    if (waker.Wait(0)) return;
    // Another thread's post pushes a wake-up event (Wake), so this returns for it too.
    if (timeoutMs == kInfinite) {
      // With a null pointer SDL leaves the event in its queue, where the next PumpEvents finds and
      // translates it.
      SDL_WaitEvent(nullptr);
    } else {
      // SDL takes a signed int, so a time-out above 0x7FFFFFFF would turn negative in the cast; it
      // is cut to that value.
      SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min<uint32_t>(timeoutMs, 0x7FFFFFFF)));
    }
  }

  void Wake() override {
    const uint32_t type = mWakeEvent.load();
    // Type 0 means that no event has been registered yet, so there is nothing to push.
    if (type == 0 || !SDL_WasInit(SDL_INIT_VIDEO)) return;
    SDL_Event e{};
    e.type = type;
    SDL_PushEvent(&e);
  }

  uint64_t NowMs() override { return TickCount(); }

  void SetCapture(HWND, bool on) override {
    // SDL's capture names no window, so the handle is not used.
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
  }

  HCURSOR LoadSystemCursor(int id) override {
    if (!EnsureVideo() || (id != IDC_ARROW && id != IDC_WAIT)) return nullptr;
    SDL_Cursor* c = SDL_CreateSystemCursor(id == IDC_ARROW ? SDL_SYSTEM_CURSOR_ARROW : SDL_SYSTEM_CURSOR_WAIT);
    if (!c) return nullptr;
    // The name is the one the in-memory backend reports for the same cursor.
    return Keep(new CursorHandle{id == IDC_ARROW ? "arrow" : "wait", c});
  }

  HCURSOR LoadCursorFile(const std::string& path, int hotX, int hotY) override {
    if (!EnsureVideo()) return nullptr;
    SDL_Surface* picture = SDL_LoadBMP(path.c_str());
    if (!picture) return nullptr;
    // SDL refuses a hot spot outside the picture, so it is pulled to the nearest edge: 40 in a
    // picture 32 wide becomes 31.
    const int x = std::max(0, std::min(hotX, picture->w - 1));
    const int y = std::max(0, std::min(hotY, picture->h - 1));
    SDL_Cursor* c = SDL_CreateColorCursor(picture, x, y);
    // SDL has made its own cursor from the picture, so the surface can go whether or not that
    // worked.
    SDL_FreeSurface(picture);
    if (!c) return nullptr;
    return Keep(new CursorHandle{path, c});
  }

  HICON LoadIconFile(const std::string& path) override {
    // Loading a surface needs no video system, so an icon can be loaded before the first window
    // exists.
    SDL_Surface* picture = SDL_LoadBMP(path.c_str());
    if (!picture) return nullptr;
    // Unlike a cursor's picture, the surface is kept, since SetIcon hands it to SDL later and may
    // do so for several windows.
    IconHandle* icon = new IconHandle{path, picture};
    std::lock_guard<std::mutex> lock(mMutex);
    mIcons.push_back(icon);
    return icon;
  }

  HCURSOR CreateCursorPixels(const unsigned char* rgba, int width, int height, int hotX, int hotY,
                             const std::string& name) override {
    if (!EnsureVideo()) return nullptr;
    SDL_Surface* picture = CopyRgba(rgba, width, height);
    if (!picture) return nullptr;
    // The hot spot is passed on as given and must lie inside the picture; otherwise SDL makes no
    // cursor and the result is null.
    SDL_Cursor* c = SDL_CreateColorCursor(picture, hotX, hotY);
    SDL_FreeSurface(picture);
    if (!c) return nullptr;
    return Keep(new CursorHandle{name, c});
  }

  HICON CreateIconPixels(const unsigned char* rgba, int width, int height, const std::string& name) override {
    SDL_Surface* picture = CopyRgba(rgba, width, height);
    if (!picture) return nullptr;
    IconHandle* icon = new IconHandle{name, picture};
    std::lock_guard<std::mutex> lock(mMutex);
    mIcons.push_back(icon);
    return icon;
  }

  void SetCursor(HCURSOR cursor) override {
    // A null handle changes nothing here. Hiding the cursor is done through ShowCursor.
    if (cursor && cursor->native && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetCursor(static_cast<SDL_Cursor*>(cursor->native));
  }

  void ShowCursor(bool show) override {
    if (SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
  }

  int ShowMessageBox(const MessageBoxRequest& request) override;

  POINT CursorPos() override {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return POINT{0, 0};
    int x = 0;
    int y = 0;
    // These are screen coordinates, unlike mPointer, which is relative to the window of the last
    // mouse event.
    SDL_GetGlobalMouseState(&x, &y);
    return POINT{x, y};
  }

 private:
  // Every method that may be the first to need the video system starts with this. The hints must
  // be set before the start, because SDL decides about signal handlers while it starts.
  bool EnsureVideo() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    // SIGTERM and SIGINT are the layer's (CloseOnTerminationSignals), not SDL's; the first click
    // into the window counts, as it does on Windows.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    if (!StartVideoWithDisplay()) return false;
    // The number is kept for the life of the backend, so starting video again does not use up
    // another event type.
    if (mWakeEvent.load() == 0) mWakeEvent = SDL_RegisterEvents(1);
    return true;
  }

  // A surface of its own holding the pixels (red, green, blue, alpha bytes in memory order).
  static SDL_Surface* CopyRgba(const unsigned char* rgba, int width, int height) {
    // The format is named by byte order rather than by masks, so the copied bytes mean the same on
    // little-endian and big-endian machines.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < height; ++y) {
      // Copied row by row because SDL may pad its rows: the source advances by width * 4 bytes,
      // the surface by its pitch. With a width of 5, source row 2 starts at byte 40. Widening to
      // size_t before multiplying keeps large pictures from overflowing int.
      std::memcpy(static_cast<unsigned char*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                  rgba + static_cast<size_t>(y) * width * 4, static_cast<size_t>(width) * 4);
    }
    SDL_UnlockSurface(s);
    return s;
  }

  // Finds the smallest rectangle around all displays. A 1920 x 1080 screen at 0, 0 with a 1280 x
  // 1024 one at -1280, 0 gives x -1280, y 0, width 3200 and height 1080. The origin may therefore
  // be negative.
  SDL_Rect VirtualScreen() {
    const int n = SDL_GetNumVideoDisplays();
    SDL_Rect all{0, 0, 0, 0};
    for (int i = 0; i < n; ++i) {
      SDL_Rect r;
      if (SDL_GetDisplayBounds(i, &r) != 0) continue;
      // The first display that answers is taken as it is, and later ones are joined to it. With no
      // answer at all the result stays empty.
      if (all.w == 0) {
        all = r;
      } else {
        SDL_UnionRect(&all, &r, &all);
      }
    }
    return all;
  }

  HWND Lookup(uint32_t windowId) {
    std::lock_guard<std::mutex> lock(mMutex);
    if (windowId == 0) {
      // Events of no particular window (pushed ones, some keyboards) go to the focused window,
      // else the only one.
      SDL_Window* focus = SDL_GetKeyboardFocus();
      if (focus) {
        auto it = mWindows.find(SDL_GetWindowID(focus));
        if (it != mWindows.end()) return it->second;
      }
      // With several windows and none focused there is no sound choice, so the event is dropped.
      return mWindows.size() == 1 ? mWindows.begin()->second : nullptr;
    }
    // An id that is not in the map, such as that of a window already destroyed, gives null, and
    // the callers drop the event.
    auto it = mWindows.find(windowId);
    return it == mWindows.end() ? nullptr : it->second;
  }

  HCURSOR Keep(CursorHandle* cursor) {
    std::lock_guard<std::mutex> lock(mMutex);
    mCursors.push_back(cursor);
    return cursor;
  }

  void Translate(const SDL_Event& e) {
    // This event has done its work by ending the wait in SDL; the posted message itself is in the
    // message layer's queue.
    if (e.type == mWakeEvent.load()) return;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        TranslateWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        HWND hwnd = Lookup(e.key.windowID);
        const int vk = VirtualKeyOfSdlKey(e.key.keysym.sym);
        // A key with no virtual-key code makes no key message, though any text it types still
        // comes as SDL_TEXTINPUT.
        if (!hwnd || vk == 0) break;
        const bool down = e.type == SDL_KEYDOWN;
        // lParam: repeat count 1; bit 30 set when the key was down before; bit 31 for a release.
        uint32_t data = 1;
        if (!down || e.key.repeat) data |= 1u << 30;
        if (!down) data |= 1u << 31;
        // Characters that SDL does not report as text, such as Enter or Ctrl with a letter, travel
        // with the key press as a one-character string. Printable characters come through
        // SDL_TEXTINPUT instead, so none is typed twice. A release carries none.
        char typed[2] = {down ? ControlCharOfSdlKey(e.key.keysym.sym, e.key.keysym.mod) : '\0', '\0'};
        QueueInput(hwnd, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk), static_cast<LPARAM>(data),
                   typed[0] ? typed : nullptr);
        break;
      }
      case SDL_TEXTINPUT: {
        HWND hwnd = Lookup(e.text.windowID);
        if (!hwnd) break;
        // One SDL event can hold several characters, for instance from an input method, so the
        // whole string is converted and queued together.
        std::string text = Utf8ToCp1252(e.text.text);
        // A character below the space is no text here (control characters come with their key).
        text.erase(std::remove_if(text.begin(), text.end(),
                                  [](char c) { return static_cast<unsigned char>(c) < 0x20; }),
                   text.end());
        QueueTypedText(hwnd, text);
        break;
      }
      case SDL_MOUSEMOTION: {
        // In relative mode the movement is not a pointer position, so no message is made and
        // mPointer keeps its last value.
        if (SDL_GetRelativeMouseMode()) break;
        HWND hwnd = Lookup(e.motion.windowID);
        if (!hwnd) break;
        // Kept for wheel events, whose message needs a position.
        mPointer = POINT{e.motion.x, e.motion.y};
        QueueInput(hwnd, WM_MOUSEMOVE, static_cast<WPARAM>(MouseKeys(e.motion.state)),
                   MAKELPARAM(Clamp16(e.motion.x), Clamp16(e.motion.y)));
        break;
      }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (SDL_GetRelativeMouseMode()) break;
        HWND hwnd = Lookup(e.button.windowID);
        if (!hwnd) break;
        const bool down = e.type == SDL_MOUSEBUTTONDOWN;
        UINT message = 0;
        uint32_t mask = 0;
        switch (e.button.button) {
          case SDL_BUTTON_LEFT:
            message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
            mask = SDL_BUTTON_LMASK;
            break;
          case SDL_BUTTON_RIGHT:
            message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
            mask = SDL_BUTTON_RMASK;
            break;
          case SDL_BUTTON_MIDDLE:
            message = down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
            mask = SDL_BUTTON_MMASK;
            break;
          default:
            break;
        }
        // Further buttons, such as the side ones, have no message here and leave mButtons
        // untouched.
        if (message == 0) break;
        // Updated before the flags are built, so a press includes its own button and a release
        // does not. With the right button held, pressing left reports both, and releasing left
        // reports the right one alone.
        mButtons = down ? (mButtons | mask) : (mButtons & ~mask);
        mPointer = POINT{e.button.x, e.button.y};
        QueueInput(hwnd, message, static_cast<WPARAM>(MouseKeys(mButtons)),
                   MAKELPARAM(Clamp16(e.button.x), Clamp16(e.button.y)));
        break;
      }
      case SDL_MOUSEWHEEL: {
        int notches = e.wheel.y;
        // SDL marks reversed ("natural") scrolling this way; negating restores the sign the
        // messages expect, positive away from the user.
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) break;
        // The distance must fit 16 signed bits: 300 notches would be 36000 and are cut to 32767.
        const int delta = Clamp16(notches * WHEEL_DELTA);
        // Handled before the window lookup, because relative wheel movement is added up for the
        // input devices and needs no window.
        if (SDL_GetRelativeMouseMode()) {
          AddRelativeWheel(delta);
          break;
        }
        HWND hwnd = Lookup(e.wheel.windowID);
        if (!hwnd) break;
        // The wheel's lParam holds the pointer in screen coordinates.
        int x = 0;
        int y = 0;
        // Turns the client position into a screen one: a window at 200, 100 with the pointer at
        // 30, 40 gives 230, 140.
        SDL_GetWindowPosition(NativeSdlWindow(hwnd), &x, &y);
        // The distance goes in the high word and the key flags in the low one. Going through
        // uint16_t keeps a negative distance from spreading its sign into higher bits: -120 with
        // Ctrl held gives 0xFF880008.
        const WPARAM w = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) |
                         static_cast<WPARAM>(MouseKeys(mButtons));
        QueueInput(hwnd, WM_MOUSEWHEEL, w, MAKELPARAM(Clamp16(x + mPointer.x), Clamp16(y + mPointer.y)));
        break;
      }
      default:
        break;  // joystick, audio and the rest: not window messages
    }
  }

  void TranslateWindowEvent(const SDL_WindowEvent& e) {
    HWND hwnd = Lookup(e.windowID);
    if (!hwnd) return;
    switch (e.event) {
      case SDL_WINDOWEVENT_SIZE_CHANGED:
        // SDL's size event does not say whether the window is maximized, so the state comes from
        // the last maximize or restore event.
        WindowSizeChanged(hwnd, mMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED, e.data1, e.data2);
        break;
      case SDL_WINDOWEVENT_MINIMIZED:
        mMinimized = true;
        WindowSizeChanged(hwnd, SIZE_MINIMIZED, 0, 0);
        break;
      case SDL_WINDOWEVENT_MAXIMIZED:
      case SDL_WINDOWEVENT_RESTORED: {
        mMaximized = e.event == SDL_WINDOWEVENT_MAXIMIZED;
        // Coming back from minimized may leave the size as it was, so SDL need not send a size
        // event. The current size is reported here to follow the 0 x 0 sent when minimizing. In
        // other cases the size event does the reporting.
        if (mMinimized) {
          mMinimized = false;
          int w = 0;
          int h = 0;
          GetClientSize(hwnd, &w, &h);
          WindowSizeChanged(hwnd, mMaximized ? SIZE_MAXIMIZED : SIZE_RESTORED, w, h);
        }
        break;
      }
      case SDL_WINDOWEVENT_EXPOSED:
        InvalidateWindow(hwnd);
        break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
        QueueWindowEvent(hwnd, WM_ACTIVATEAPP, 1, 0);
        break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
        QueueWindowEvent(hwnd, WM_ACTIVATEAPP, 0, 0);
        break;
      case SDL_WINDOWEVENT_CLOSE:
        // The request is just queued; the window stays until the program destroys it.
        QueueWindowEvent(hwnd, WM_CLOSE, 0, 0);
        break;
      default:
        break;
    }
  }

  // Guards the window map and the cursor and icon lists. It is not held during calls into the
  // message layer.
  std::mutex mMutex;
  std::map<uint32_t, HWND> mWindows;  // by SDL window id
  std::vector<CursorHandle*> mCursors;
  std::vector<IconHandle*> mIcons;
  // Atomic because Wake reads it from other threads; 0 until EnsureVideo has registered the event.
  std::atomic<uint32_t> mWakeEvent{0};
  // Window-thread state of the translation.
  uint32_t mButtons = 0;
  POINT mPointer{0, 0};
  bool mMaximized = false;
  bool mMinimized = false;
};

int SdlBackend::ShowMessageBox(const MessageBoxRequest& request) {
  const std::vector<BoxButton> buttons = BoxButtons(request.flags);
  const int closeAnswer = ClosedBoxAnswer(request.flags);
  std::vector<SDL_MessageBoxButtonData> sdlButtons;
  for (size_t i = 0; i < buttons.size(); ++i) {
    Uint32 flags = 0;
    // Return presses the first button and Escape the one that stands for closing the box. With a
    // single button both flags can land on it.
    if (i == 0) flags |= SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT;
    if (buttons[i].id == closeAnswer) flags |= SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    sdlButtons.push_back(SDL_MessageBoxButtonData{flags, buttons[i].id, buttons[i].label});
  }
  // These four bits hold the icon of a Windows message box. Kinds other than error and warning,
  // and no icon at all, are shown as information.
  const unsigned icon = request.flags & 0xF0u;
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if (icon == MB_ICONERROR) kind = SDL_MESSAGEBOX_ERROR;
  if (icon == MB_ICONWARNING) kind = SDL_MESSAGEBOX_WARNING;
  // SDL gets bare pointers to these strings and to the button list, so they must live until the
  // helper thread has ended.
  const std::string title = Cp1252ToUtf8(request.caption);
  const std::string text = Cp1252ToUtf8(request.text);
  // The owner may be null or gone by now; the box then opens without a parent.
  SDL_Window* parent = IsWindow(static_cast<HWND>(request.owner)) ? NativeSdlWindow(static_cast<HWND>(request.owner))
                                                                   : nullptr;
  SDL_MessageBoxData data{};
  data.flags = kind;
  data.window = parent;
  data.title = title.c_str();
  data.message = text.c_str();
  data.numbuttons = static_cast<int>(sdlButtons.size());
  data.buttons = sdlButtons.data();

  // SDL shows the box and waits for it on a helper thread, so this thread keeps running its
  // nested loop (timers, sent and posted messages). The loop makes no SDL call meanwhile.
  std::atomic<bool> done{false};
  // SDL gives -1 when the box is closed without pressing a button, which is turned into
  // closeAnswer at the end.
  int answer = -1;
  int status = -1;
  Waker* waker = &ThreadWaker();
  std::thread helper([&] {
    status = SDL_ShowMessageBox(&data, &answer);
    // Set after the status and the answer are written, and before the poke, so the woken loop
    // finds its end condition true.
    done = true;
    waker->Poke();
  });
  RunModalLoop([&] { return done.load(); });
  // The helper uses this function's locals by reference, so it must end before they are read or go
  // out of scope.
  helper.join();
  if (status != 0) return PrintBoxToStderr(request);  // no display for the box
  return answer < 0 ? closeAnswer : answer;
}

}  // namespace

// SDL's letter and digit keys follow ASCII, so SDLK_c becomes 'C' (67) by offset. Other keys are
// searched in the table, and 0 means that the key has no code.
int VirtualKeyOfSdlKey(int32_t sdlKey) {
  if (sdlKey >= SDLK_a && sdlKey <= SDLK_z) return 'A' + (sdlKey - SDLK_a);
  if (sdlKey >= SDLK_0 && sdlKey <= SDLK_9) return '0' + (sdlKey - SDLK_0);
  for (const KeyEntry& k : kKeys) {
    if (k.key == sdlKey) return k.vk;
  }
  return 0;
}

char ControlCharOfSdlKey(int32_t sdlKey, uint16_t sdlMod) {
  // These keys give their control character whatever modifiers are held, so Ctrl does not change
  // what Tab or Enter types.
  switch (sdlKey) {
    case SDLK_BACKSPACE: return 8;
    case SDLK_TAB: return 9;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return 13;
    case SDLK_ESCAPE: return 27;
    default: break;
  }
  // Ctrl with a letter; Alt or AltGr with it types something else (or nothing).
  if ((sdlMod & KMOD_CTRL) && !(sdlMod & (KMOD_ALT | KMOD_MODE)) && sdlKey >= SDLK_a && sdlKey <= SDLK_z) {
    // Letters count from 1, so Ctrl+C gives 3 and Ctrl+Z gives 26.
    return static_cast<char>(1 + (sdlKey - SDLK_a));
  }
  return 0;
}

std::unique_ptr<WindowBackend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

}  // namespace plat
