// The SDL window backend without a display (SDL's offscreen video driver): the key table, SDL
// events as window messages, waking a waiting window thread, boxes without a display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "platform/messages.h"
#include "platform/window_backend.h"
#include "platform/window_gl_native.h"
#include "platform/window_sdl.h"

namespace {

using namespace plat;

struct KeyCase {
  SDL_Keycode key;
  int vk;
};

TEST(SdlKeys, VirtualKeyTable) {
  // Left and right Shift share one code, as do left and right Ctrl, and the keypad's Enter counts
  // as Return. A key without a code, such as the comma, gives 0.
  const KeyCase cases[] = {
      {SDLK_a, 'A'},           {SDLK_z, 'Z'},          {SDLK_t, 'T'},           {SDLK_0, '0'},
      {SDLK_1, '1'},           {SDLK_2, '2'},          {SDLK_SPACE, VK_SPACE},  {SDLK_ESCAPE, VK_ESCAPE},
      {SDLK_RETURN, VK_RETURN}, {SDLK_KP_ENTER, VK_RETURN}, {SDLK_BACKSPACE, VK_BACK}, {SDLK_TAB, VK_TAB},
      {SDLK_LSHIFT, VK_SHIFT}, {SDLK_RSHIFT, VK_SHIFT}, {SDLK_LCTRL, VK_CONTROL}, {SDLK_RCTRL, VK_CONTROL},
      {SDLK_DELETE, VK_DELETE}, {SDLK_LEFT, VK_LEFT},  {SDLK_RIGHT, VK_RIGHT},  {SDLK_HOME, VK_HOME},
      {SDLK_END, VK_END},      {SDLK_KP_1, VK_NUMPAD1}, {SDLK_KP_2, VK_NUMPAD2}, {SDLK_F1, VK_F1},
      {SDLK_F2, VK_F2},        {SDLK_F5, VK_F5},       {SDLK_F8, VK_F8},        {SDLK_F9, VK_F9},
      {SDLK_F12, VK_F12},      {SDLK_UP, VK_UP},       {SDLK_DOWN, VK_DOWN},    {SDLK_PAGEUP, VK_PRIOR},
      {SDLK_PAGEDOWN, VK_NEXT}, {SDLK_INSERT, VK_INSERT}, {SDLK_LALT, VK_MENU},  {SDLK_KP_PLUS, VK_ADD},
      {SDLK_KP_0, VK_NUMPAD0}, {SDLK_UNKNOWN, 0},      {SDLK_COMMA, 0},
  };
  for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyOfSdlKey(c.key), c.vk) << SDL_GetKeyName(c.key);
}

struct CharCase {
  SDL_Keycode key;
  uint16_t mod;
  int typed;
};

TEST(SdlKeys, ControlCharacterTable) {
  // Ctrl with a letter gives the letter's place in the alphabet, with or without Shift: t is 20
  // and z is 26. Ctrl with Alt, or the right Alt alone, gives 0, so AltGr with q, which types @ on
  // a German keyboard, makes no control character. A plain letter gives 0 as well, since its
  // character comes from the text event.
  const CharCase cases[] = {
      {SDLK_BACKSPACE, KMOD_NONE, 8}, {SDLK_TAB, KMOD_NONE, 9},        {SDLK_RETURN, KMOD_NONE, 13},
      {SDLK_KP_ENTER, KMOD_NONE, 13}, {SDLK_ESCAPE, KMOD_NONE, 27},    {SDLK_a, KMOD_LCTRL, 1},
      {SDLK_t, KMOD_RCTRL, 20},       {SDLK_z, KMOD_LCTRL, 26},        {SDLK_z, KMOD_LCTRL | KMOD_LSHIFT, 26},
      {SDLK_a, KMOD_NONE, 0},         {SDLK_a, KMOD_LSHIFT, 0},        {SDLK_q, KMOD_LCTRL | KMOD_LALT, 0},
      {SDLK_q, KMOD_RALT, 0},         {SDLK_1, KMOD_LCTRL, 0},         {SDLK_SPACE, KMOD_NONE, 0},
      {SDLK_DELETE, KMOD_NONE, 0},
  };
  for (const CharCase& c : cases) {
    EXPECT_EQ(ControlCharOfSdlKey(c.key, c.mod), c.typed) << SDL_GetKeyName(c.key) << " mod " << c.mod;
  }
}

// The tests take messages from the queue themselves, so the window procedure can leave everything
// to the default handling.
LRESULT Plain(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Makes a window for each test and drives it with SDL events that carry its window ID. Push puts
// them into SDL's queue, and Drain fetches the window messages that come of them, in order.
class SdlWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    WNDCLASS wc;
    wc.lpfnWndProc = &Plain;
    wc.lpszClassName = "Velmora Minoka-Terrax";
    // Runs before each test with the same class name, so registering a known name again has to
    // succeed when the tests share one process.
    ASSERT_TRUE(RegisterClass(wc));
    mWindow = CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax", WS_OVERLAPPEDWINDOW, 0, 0, 320, 240);
    if (!mWindow) GTEST_SKIP() << "no SDL window on the offscreen driver: " << SDL_GetError();
    mId = SDL_GetWindowID(NativeSdlWindow(mWindow));
    // What the driver says about the new window is not what these tests look at.
    MSG msg;
    // The tests compare exact message counts, so a message left over from here would shift their
    // indexes.
    while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) {
    }
  }
  void TearDown() override {
    // TearDown also runs after SetUp has skipped or failed, and then there may be no window.
    if (mWindow) DestroyWindow(mWindow);
  }

  // SDL_PushEvent returns 1 for a queued event, 0 for one that a filter dropped and a negative
  // number on an error, so only 1 will do. SDL copies the event, which lets callers change and
  // reuse theirs.
  void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  SDL_Event Key(Uint32 type, SDL_Keycode key, uint16_t mod = KMOD_NONE, int repeat = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.windowID = mId;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = static_cast<Uint8>(repeat);
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    return e;
  }
  SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = mId;
    // The text field of the event is a fixed array; longer text is cut to fit and still ends in a
    // zero byte.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
  }

  // Every message now queued, the typed characters included.
  std::vector<MSG> Drain() {
    std::vector<MSG> out;
    MSG msg;
    while (PeekMessage(&msg, mWindow, 0, 0, PM_REMOVE)) {
      // Paint requests go to the window procedure and are left out of the result, so a repaint
      // cannot shift the indexes that the tests compare.
      if (msg.message == WM_PAINT) {
        DispatchMessage(&msg);
        continue;
      }
      out.push_back(msg);
      // This queues the WM_CHAR of a key that types a control character, so a later pass of the
      // same loop picks it up behind its WM_KEYDOWN.
      TranslateMessage(&msg);
    }
    return out;
  }

  HWND mWindow = nullptr;
  Uint32 mId = 0;
};

TEST_F(SdlWindow, KeysAndTextBecomeKeyAndCharacterMessages) {
  Push(Key(SDL_KEYDOWN, SDLK_LSHIFT, KMOD_LSHIFT));
  Push(Key(SDL_KEYDOWN, SDLK_a, KMOD_LSHIFT));
  Push(Text("A"));
  Push(Key(SDL_KEYUP, SDLK_a, KMOD_LSHIFT));
  Push(Key(SDL_KEYUP, SDLK_LSHIFT));
  Push(Key(SDL_KEYDOWN, SDLK_SEMICOLON));  // no virtual key of ours: the text comes alone
  Push(Text("\xC3\xB6"));                  // ö
  Push(Key(SDL_KEYDOWN, SDLK_BACKSPACE));
  Push(Key(SDL_KEYDOWN, SDLK_z, KMOD_LCTRL));
  Push(Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 1));
  Push(Text("\xE2\x82\xAC"));  // the euro sign, 0x80 in Windows-1252
  const std::vector<MSG> got = Drain();
  struct Want {
    UINT message;
    WPARAM wParam;
  };
  // Eleven events give thirteen messages. The semicolon press gives none, while Backspace, Ctrl+Z
  // and Return give two each, as their characters 8, 26 and 13 come from the key press without a
  // text event.
  const Want want[] = {
      {WM_KEYDOWN, VK_SHIFT}, {WM_KEYDOWN, 'A'},   {WM_CHAR, 'A'},      {WM_KEYUP, 'A'},
      {WM_KEYUP, VK_SHIFT},   {WM_CHAR, 0xF6},     {WM_KEYDOWN, VK_BACK}, {WM_CHAR, 8},
      {WM_KEYDOWN, 'Z'},      {WM_CHAR, 26},       {WM_KEYDOWN, VK_RETURN}, {WM_CHAR, 13},
      {WM_CHAR, 0x80},
  };
  // A wrong count has to end the test here, because the loop and the bit checks below index into
  // the list.
  ASSERT_EQ(got.size(), sizeof want / sizeof want[0]);
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].message, want[i].message) << i;
    EXPECT_EQ(got[i].wParam, want[i].wParam) << i;
  }
  // Entry 10 is the Return press that was pushed with repeat set to 1; bit 30 says that the key
  // was already down.
  EXPECT_EQ(static_cast<uint32_t>(got[10].lParam) & (1u << 30), 1u << 30) << "auto-repeat sets bit 30";
  // Entry 3 is the release of A. The shift leaves just bits 30 and 31, and the cast to 32 unsigned
  // bits keeps the sign of lParam from filling the bits above.
  EXPECT_EQ(static_cast<uint32_t>(got[3].lParam) >> 30, 3u) << "a release sets bits 30 and 31";
}

TEST_F(SdlWindow, MouseButtonsWheelAndWindowEvents) {
  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.windowID = mId;
  move.motion.x = 10;
  move.motion.y = 20;
  Push(move);
  move.motion.x = 11;
  move.motion.y = 22;
  Push(move);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.windowID = mId;
  button.button.button = SDL_BUTTON_RIGHT;
  button.button.x = 11;
  button.button.y = 22;
  Push(button);
  button.type = SDL_MOUSEBUTTONUP;
  Push(button);
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_MIDDLE;
  Push(button);
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.windowID = mId;
  // One wheel step is 120 in the message and keeps its sign, so -1 arrives as -120. The flipped
  // event below turns 2 steps into -240.
  wheel.wheel.y = -1;
  Push(wheel);
  wheel.wheel.y = 2;
  wheel.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  Push(wheel);
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.windowID = mId;
  window.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  Push(window);
  window.window.event = SDL_WINDOWEVENT_CLOSE;
  Push(window);

  const std::vector<MSG> got = Drain();
  // Nine events were pushed; the two moves count as one message.
  ASSERT_EQ(got.size(), 8u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_MOUSEMOVE));  // two moves merged
  EXPECT_EQ(GET_X_LPARAM(got[0].lParam), 11);
  EXPECT_EQ(GET_Y_LPARAM(got[0].lParam), 22);
  EXPECT_EQ(got[1].message, static_cast<UINT>(WM_RBUTTONDOWN));
  // wParam holds the buttons as they are after the event: the right button's bit is set on the
  // press and clear on the release.
  EXPECT_EQ(got[1].wParam & MK_RBUTTON, static_cast<WPARAM>(MK_RBUTTON));
  EXPECT_EQ(got[2].message, static_cast<UINT>(WM_RBUTTONUP));
  EXPECT_EQ(got[2].wParam & MK_RBUTTON, 0u);
  EXPECT_EQ(got[3].message, static_cast<UINT>(WM_MBUTTONDOWN));
  EXPECT_EQ(got[4].message, static_cast<UINT>(WM_MOUSEWHEEL));
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[4].wParam), -120);
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(got[5].wParam), -240) << "a flipped wheel counts the other way";
  EXPECT_EQ(got[6].message, static_cast<UINT>(WM_ACTIVATEAPP));
  EXPECT_EQ(got[6].wParam, 1u);
  EXPECT_EQ(got[7].message, static_cast<UINT>(WM_CLOSE));
}

TEST_F(SdlWindow, ASizeChangeGivesWmSizeWithTheClientSize) {
  SDL_Event window{};
  window.type = SDL_WINDOWEVENT;
  window.window.windowID = mId;
  window.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  window.window.data1 = 640;
  window.window.data2 = 480;
  Push(window);
  // data1 and data2 still hold 640 and 480 here, but the message for a minimised window must carry
  // 0 in lParam.
  window.window.event = SDL_WINDOWEVENT_MINIMIZED;
  Push(window);
  const std::vector<MSG> got = Drain();
  // The two sizes in a row merge into the newest: minimised, 0 x 0.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, static_cast<UINT>(WM_SIZE));
  EXPECT_EQ(got[0].wParam, static_cast<WPARAM>(SIZE_MINIMIZED));
  EXPECT_EQ(got[0].lParam, 0);
}

TEST_F(SdlWindow, APostFromAnotherThreadWakesAWaitingGetMessage) {
  std::thread poster([this] { PostMessage(mWindow, WM_USER + 7, 3, 0); });
  MSG msg;
  // The post may come before or during the wait, and the message has to arrive either way. Without
  // the wake-up the test would hang here instead of failing.
  ASSERT_EQ(GetMessage(&msg, mWindow, WM_USER, WM_USER + 7), 1);  // no timer: waits in SDL
  poster.join();
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_USER + 7));
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(SdlWindow, TheTimerTicksOnTheRealClock) {
  ASSERT_EQ(SetTimer(mWindow, 1, 16), 1u);
  MSG msg;
  // With WM_TIMER as both ends of the range, only a tick can end the wait; wParam then carries the
  // timer's ID.
  ASSERT_EQ(GetMessage(&msg, mWindow, WM_TIMER, WM_TIMER), 1);
  EXPECT_EQ(msg.wParam, 1u);
  KillTimer(mWindow, 1);
}

TEST_F(SdlWindow, WindowTitleSizeAndScreen) {
  // Titles are given in Windows-1252 and reach SDL as UTF-8, so the single byte FC becomes C3 BC.
  SetWindowText(mWindow, "Velmora Minoka-Terrax - Baden-W\xFCrtemberg");
  EXPECT_STREQ(SDL_GetWindowTitle(NativeSdlWindow(mWindow)), "Velmora Minoka-Terrax - Baden-W\xC3\xBCrtemberg");
  RECT client{};
  ASSERT_TRUE(GetClientRect(mWindow, &client));
  // The client area has the full 320 x 240 passed to CreateWindow, with no frame taken off, which
  // agrees with the frame width of 0 below.
  EXPECT_EQ(client.right, 320);
  EXPECT_EQ(client.bottom, 240);
  EXPECT_GE(GetSystemMetrics(SM_CMONITORS), 1);
  EXPECT_GT(GetSystemMetrics(SM_CXSCREEN), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSIZEFRAME), 0);
  // The virtual screen spans all monitors and so is at least as wide as the main one.
  EXPECT_GE(GetSystemMetrics(SM_CXVIRTUALSCREEN), GetSystemMetrics(SM_CXSCREEN));
}

TEST_F(SdlWindow, ABoxWithoutADisplayPrintsAndAnswersTheDefault) {
  testing::internal::CaptureStderr();
  // With no display there is nobody to press a button, so the call returns at once with Yes, the
  // default of MB_YESNO, and writes title and text to stderr.
  const int answer = RunMessageBox(MessageBoxRequest{mWindow, "Verbindung zum Server fehlgeschlagen.",
                                                     "Velmora Minoka-Terrax", MB_YESNO});
  const std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, IDYES);
  EXPECT_NE(printed.find("[Velmora Minoka-Terrax] Verbindung zum Server fehlgeschlagen."), std::string::npos);
  EXPECT_FALSE(InModalLoop());
}

}  // namespace
