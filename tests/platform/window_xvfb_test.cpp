// A real SDL window under a private X server: it is exposed and painted, a pointer moved by the X
// server arrives as WM_MOUSEMOVE, size limits, cursors and the icon reach the window system, and an
// SDL message box is on screen while the window thread keeps dispatching. Skips cleanly where no
// X server can be started.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/messages.h"
#include "platform/window_backend.h"
#include "platform/window_gl_native.h"
#include "tests/graphics/xvfb_server.h"
#include "tests/support/TempFiles.h"
#include "tests/platform/x11_close.h"

namespace {

using namespace plat;

std::vector<MSG>* gSeen = nullptr;

LRESULT Recording(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (gSeen) gSeen->push_back(MSG{hwnd, message, wParam, lParam, 0, {0, 0}, {}});
  if (message == WM_GETMINMAXINFO) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize = POINT{100, 80};
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs the loop until the procedure saw the message, at most turns timer ticks.
bool RunUntil(HWND hwnd, UINT message, int turns) {
  for (int i = 0; i < turns; ++i) {
    for (const MSG& m : *gSeen) {
      if (m.message == message) return true;
    }
    MSG msg;
    if (GetMessage(&msg, hwnd, 0, 0) <= 0) return false;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return false;
}

// One X server for the whole program: SDL keeps its first display for the process.
class WindowXvfb : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sServer = new CXvfbServer;
    sUp = sServer->Start(&sReason);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    // The private display has no session bus; SDL would keep a half-made connection to one.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
  }
  static void TearDownTestSuite() {
    delete sServer;
    sServer = nullptr;
  }
  void SetUp() override {
    if (!sUp) GTEST_SKIP() << sReason;
  }
  static CXvfbServer* sServer;
  static bool sUp;
  static std::string sReason;
};
CXvfbServer* WindowXvfb::sServer = nullptr;
bool WindowXvfb::sUp = false;
std::string WindowXvfb::sReason;

TEST_F(WindowXvfb, ARealWindowIsPaintedAndGetsThePointer) {
  std::vector<MSG> seen;
  gSeen = &seen;
  WNDCLASS wc;
  wc.lpfnWndProc = &Recording;
  wc.lpszClassName = "Velmora Minoka-Terrax";
  testsupport::TempDir dir;
  const std::string bmp = dir / "cursor125.bmp";
  {
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(picture, nullptr);
    SDL_FillRect(picture, nullptr, 0xFF00FF00u);
    ASSERT_EQ(SDL_SaveBMP(picture, bmp.c_str()), 0);
    SDL_FreeSurface(picture);
  }
  wc.hIcon = LoadIconFromFile(bmp);
  EXPECT_NE(wc.hIcon, nullptr);
  ASSERT_TRUE(RegisterClass(wc));
  HWND hwnd = CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0,
                           200, 150);
  if (!hwnd) GTEST_SKIP() << "no SDL window on the X server: " << SDL_GetError();
  SDL_Window* sdl = NativeSdlWindow(hwnd);
  int minW = 0;
  int minH = 0;
  SDL_GetWindowMinimumSize(sdl, &minW, &minH);
  EXPECT_EQ(minW, 100);
  EXPECT_EQ(minH, 80);
  RECT client{};
  ASSERT_TRUE(GetClientRect(hwnd, &client));
  EXPECT_EQ(client.right, 200);
  EXPECT_EQ(client.bottom, 150);

  ASSERT_EQ(SetTimer(hwnd, 1, 16), 1u);
  EXPECT_TRUE(RunUntil(hwnd, WM_PAINT, 600)) << "the mapped window was never exposed";

  SDL_WarpMouseInWindow(sdl, 50, 60);
  ASSERT_TRUE(RunUntil(hwnd, WM_MOUSEMOVE, 600)) << "the warped pointer gave no move";
  // The pointer may enter the window first where the X server had it; the warp comes last.
  LPARAM last = 0;
  for (int i = 0; i < 600; ++i) {
    last = 0;
    for (const MSG& m : seen) {
      if (m.message == WM_MOUSEMOVE) last = m.lParam;
    }
    if (GET_X_LPARAM(last) == 50 && GET_Y_LPARAM(last) == 60) break;
    MSG msg;
    if (GetMessage(&msg, hwnd, 0, 0) <= 0) break;
    DispatchMessage(&msg);
  }
  EXPECT_EQ(GET_X_LPARAM(last), 50);
  EXPECT_EQ(GET_Y_LPARAM(last), 60);

  HCURSOR cursor = LoadCursorFromFile(bmp, 3, 4);
  ASSERT_NE(cursor, nullptr);
  SetCursor(cursor);
  EXPECT_EQ(SDL_GetCursor(), static_cast<SDL_Cursor*>(cursor->native));
  EXPECT_NE(LoadCursor(nullptr, IDC_WAIT), nullptr);
  EXPECT_EQ(LoadCursorFromFile(dir / "missing.bmp", 0, 0), nullptr);
  SetCapture(hwnd);
  EXPECT_EQ(GetCapture(), hwnd);
  ReleaseCapture();

  KillTimer(hwnd, 1);
  EXPECT_TRUE(DestroyWindow(hwnd));
  gSeen = nullptr;
}

struct BoxWatch {
  int ticks = 0;
  bool closed = false;
} gBoxWatch;

LRESULT WatchingTheBox(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Inside the box's nested loop: the timer keeps coming; the box is closed from here once it is on
  // screen.
  if (message == WM_TIMER && InModalLoop()) {
    ++gBoxWatch.ticks;
    if (!gBoxWatch.closed) gBoxWatch.closed = plattest::CloseX11WindowNamed("Velmora Minoka-Terrax");
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

TEST_F(WindowXvfb, AnSdlBoxIsOnScreenWhileTheWindowThreadKeepsDispatching) {
  WNDCLASS wc;
  wc.lpfnWndProc = &WatchingTheBox;
  wc.lpszClassName = "Box owner";
  ASSERT_TRUE(RegisterClass(wc));
  HWND hwnd = CreateWindow("Box owner", "Hauptfenster", WS_VISIBLE | WS_OVERLAPPEDWINDOW, 0, 0, 200, 150);
  if (!hwnd) GTEST_SKIP() << "no SDL window on the X server: " << SDL_GetError();
  ASSERT_EQ(SetTimer(hwnd, 1, 16), 1u);
  const int answer = RunMessageBox(MessageBoxRequest{
      hwnd, "Verbindung zum Server localhost fehlgeschlagen.", "Velmora Minoka-Terrax", MB_YESNO | MB_ICONERROR});
  EXPECT_TRUE(gBoxWatch.closed);
  EXPECT_EQ(answer, IDNO) << "a yes/no box closed by its window answers no";
  EXPECT_GE(gBoxWatch.ticks, 1);
  EXPECT_FALSE(InModalLoop());
  DestroyWindow(hwnd);
}

}  // namespace
