// Windows without a display, as the print mode runs them: the timer keeps real time, posts and
// sends from other threads arrive, and a message box cannot block.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/messages.h"
#include "platform/window_memory.h"

namespace {

using namespace plat;

int gTimers = 0;

LRESULT CountingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER) ++gTimers;
  if (message == WM_USER + 2) return static_cast<LRESULT>(wParam) * 2;
  return DefWindowProc(hwnd, message, wParam, lParam);
}

class Windowless : public ::testing::Test {
 protected:
  void SetUp() override {
    UseWindowsWithoutDisplay();
    WNDCLASS wc;
    wc.lpfnWndProc = &CountingProc;
    wc.lpszClassName = "windowless";
    ASSERT_TRUE(RegisterClass(wc));
    mWindow = CreateWindow("windowless", "t", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480);
    ASSERT_NE(mWindow, nullptr);
    gTimers = 0;
  }
  void TearDown() override {
    if (IsWindow(mWindow)) DestroyWindow(mWindow);
    UseMemoryBackend();
  }
  HWND mWindow = nullptr;
};

TEST_F(Windowless, TheTimerTakesRealTime) {
  ASSERT_EQ(SetTimer(mWindow, 1, 30), 1u);
  const uint64_t start = TickCount();
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);
  EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER));
  // The virtual clock of the test backend would have jumped; this one waited.
  EXPECT_GE(TickCount() - start, 25u);
}

TEST_F(Windowless, AnotherThreadsSendIsRunByTheLoop) {
  std::atomic<LRESULT> result{0};
  std::thread worker([&] { result = SendMessage(mWindow, WM_USER + 2, 21, 0); });
  MSG msg;
  ASSERT_EQ(SetTimer(mWindow, 1, 5), 1u);
  while (result == 0) {
    ASSERT_EQ(GetMessage(&msg, mWindow, 0, 0), 1);
    DispatchMessage(&msg);
  }
  worker.join();
  EXPECT_EQ(result, 42);
}

TEST_F(Windowless, ABoxGetsItsDefaultAnswerAtOnce) {
  EXPECT_EQ(RunMessageBox(MessageBoxRequest{mWindow, "Text", "Titel", MB_OK}), IDOK);
  EXPECT_EQ(RunMessageBox(MessageBoxRequest{mWindow, "Frage", "Titel", MB_YESNO}), IDYES);
}

}  // namespace
