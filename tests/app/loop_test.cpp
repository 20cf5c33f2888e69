// The window procedure and the message loop of the globe program on the in-memory window backend:
// the modal rules (no input and no close during the start-up and a box), input of the start-up
// dropped when input begins while pipe commands wait for the loop, the timer collapsed to one update
// after a slow frame, the routing table, and the error callback's "error.txt".
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "app/MainWindow.h"
#include "app/MessageLoop.h"
#include "app/WindowProc.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "platform/messagebox.h"
#include "platform/window_memory.h"
#include "tests/app/globe_standins.h"
#include "tests/support/TempFiles.h"

namespace {

using namespace plat;
using standins::CallsOf;
using Calls = std::vector<std::string>;

// A pipe command as the pipe thread posts it: its size and a buffer the window thread frees.
char* PipeText(const char* text) {
  char* buffer = new char[std::strlen(text) + 1];
  std::memcpy(buffer, text, std::strlen(text) + 1);
  return buffer;
}

void ReleasePipeText(WPARAM, LPARAM lParam) { delete[] reinterpret_cast<char*>(lParam); }

bool StartsWith(const std::string& line, const std::string& prefix) {
  return line.compare(0, prefix.size(), prefix) == 0;
}

class ProgramLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    standins::Reset();
    mMem = &UseMemoryBackend();
    mPreviousHandler = SetMessageBoxHandler(&RunMessageBox);  // the layer's boxes, not stderr
    ASSERT_TRUE(RegisterMainWindowClass(nullptr));
    mGlobe = new CTestGlobe;
    Terrax3D = mGlobe;
    gModalActive = true;
    gQuitRequested = false;
    mWindow = CreateMainWindow(gContext);
    ASSERT_NE(mWindow, nullptr);
    KeepForMainLoop(mWindow, WM_TERRAX_PIPE);
    ASSERT_EQ(SetTimer(mWindow, 1, 16), 1u);
    standins::Reset();
  }

  void TearDown() override {
    standins::Reset();
    if (IsWindow(mWindow)) DestroyWindow(mWindow);
    Terrax3D = nullptr;
    delete mGlobe;
    gModalActive = true;
    gQuitRequested = false;
    SetMessageBoxHandler(std::move(mPreviousHandler));
    UseMemoryBackend();
  }

  // The loop until the call of that prefix was recorded (the hook then asks it to end).
  void RunLoopUntil(const std::string& prefix) {
    standins::gOnCall = [this, prefix](const std::string& line) {
      if (!StartsWith(line, prefix) || gQuitRequested) return;
      gQuitRequested = true;
      PostMessage(mWindow, WM_USER + 3, 0, 0);  // a message the loop takes and drops
    };
    RunMessageLoop(mWindow);
    standins::gOnCall = nullptr;
  }

  // A box closed from another thread once its nested loop has gone through ticks timer periods of
  // the window clock (by then it took every message that was queued when the box opened).
  std::thread CloseBoxAfterTicks(int ticks) {
    return std::thread([this, ticks] {
      while (mMem->OpenBoxes().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      const uint64_t start = mMem->Now();
      while (mMem->Now() < start + 16u * ticks) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      mMem->CloseBox(IDOK);
    });
  }

  MemoryBackend* mMem = nullptr;
  MessageBoxHandler mPreviousHandler;
  CTestGlobe* mGlobe = nullptr;
  HWND mWindow = nullptr;
};

TEST_F(ProgramLoop, DuringTheStartUpTheWindowOnlyPaints) {
  // Render mode 3: the start-up picture (nothing to draw on a window without a display).
  SendMessage(mWindow, WM_PAINT, 0, 0);
  EXPECT_EQ(SendMessage(mWindow, WM_CLOSE, 0, 0), 0);
  SendMessage(mWindow, WM_MOUSEMOVE, 0, MAKELPARAM(10, 20));
  SendMessage(mWindow, WM_KEYDOWN, 'A', 0);
  SendMessage(mWindow, WM_TIMER, 1, 0);
  SendMessage(mWindow, WM_SIZE, 0, MAKELPARAM(800, 600));
  EXPECT_TRUE(standins::gCalls.empty()) << standins::gCalls.front();
  EXPECT_TRUE(IsWindow(mWindow));  // the close was refused, not passed on
  // Once the globe view is the render mode, paint draws the globe.
  mGlobe->mRenderMode = 0;
  SendMessage(mWindow, WM_PAINT, 0, 0);
  EXPECT_EQ(standins::gCalls, Calls{"Redraw"});
}

TEST_F(ProgramLoop, AfterTheStartUpEveryMessageGoesToItsHandler) {
  gModalActive = false;
  mGlobe->mRenderMode = 0;
  struct Route {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    Calls calls;
  };
  const Route routes[] = {
      {WM_CLOSE, 0, 0, {"OnCloseRequest"}},
      {WM_PAINT, 0, 0, {"Redraw"}},
      {WM_SIZE, 0, MAKELPARAM(1024, 700), {"OnResize 1024 700 redraw"}},
      {WM_MOUSEMOVE, 0, MAKELPARAM(-5, 300), {"MouseMove -5 300"}},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(0xFF880000u), 0, {"MouseWheel -120"}},
      {WM_MOUSEWHEEL, static_cast<WPARAM>(0x00780000u), 0, {"MouseWheel 120"}},
      {WM_KEYDOWN, VK_F1, 0, {"KeyDown 112"}},
      {WM_KEYUP, VK_F1, 0, {"KeyUp 112"}},
      {WM_CHAR, 0xE4, 0, {"WmChar 228"}},
      {WM_TIMER, 1, 0, {"TimerTick 1 window"}},
      {WM_TERRAX_CONTROL, 17, 0, {"OnGmsg 17"}},
      {WM_TERRAX_TILES, 0, 0, {"LoadTextureCache"}},
      {WM_TERRAX_CLEAR_TILES, 0, 0, {"StopTextureThread", "ClearTexLoadList"}},
  };
  for (const Route& r : routes) {
    standins::Reset();
    SendMessage(mWindow, r.message, r.wParam, r.lParam);
    Calls seen;
    for (const std::string& c : standins::gCalls) {
      if (!StartsWith(c, "PollBoard")) seen.push_back(c);
    }
    EXPECT_EQ(seen, r.calls) << "message " << r.message;
    // Every message is offered to the whiteboard first.
    ASSERT_FALSE(standins::gCalls.empty());
    EXPECT_EQ(standins::gCalls.front(), "PollBoard " + std::to_string(r.message));
  }
  // The mouse buttons reach their handlers, whose state shows it; the left release is followed by a
  // pointer move to the same point.
  const struct {
    UINT message;
    bool left, right, middle;
  } buttons[] = {{WM_LBUTTONDOWN, true, false, false}, {WM_LBUTTONUP, false, false, false},
                 {WM_RBUTTONDOWN, false, true, false}, {WM_RBUTTONUP, false, false, false},
                 {WM_MBUTTONDOWN, false, false, true}, {WM_MBUTTONUP, false, false, false}};
  for (const auto& b : buttons) {
    standins::Reset();
    SendMessage(mWindow, b.message, 0, MAKELPARAM(7, 8));
    EXPECT_EQ(mGlobe->mLeftButtonDown, b.left) << "message " << b.message;
    EXPECT_EQ(mGlobe->mRightDrag, b.right) << "message " << b.message;
    EXPECT_EQ(mGlobe->mMiddleButtonDown, b.middle) << "message " << b.message;
    ASSERT_FALSE(standins::gCalls.empty());
    EXPECT_EQ(standins::gCalls.front(), "PollBoard " + std::to_string(b.message));
    if (b.message == WM_LBUTTONUP) {
      EXPECT_EQ(standins::gCalls.back(), "MouseMove 7 8");
    }
  }
  // The activation clears both drag flags.
  mGlobe->mLeftButtonDown = mGlobe->mRightDrag = true;
  SendMessage(mWindow, WM_ACTIVATEAPP, 0, 0);
  EXPECT_TRUE(mGlobe->mLeftButtonDown);
  SendMessage(mWindow, WM_ACTIVATEAPP, 1, 0);
  EXPECT_FALSE(mGlobe->mLeftButtonDown);
  EXPECT_FALSE(mGlobe->mRightDrag);
  EXPECT_TRUE(IsWindow(mWindow));  // WM_CLOSE never reaches the default handling
}

TEST_F(ProgramLoop, InputOfTheStartUpIsDroppedWhenInputBeginsAPipeCommandIsKept) {
  mMem->Mouse(mWindow, WM_LBUTTONDOWN, 100, 100, MK_LBUTTON);
  mMem->Key(mWindow, VK_DELETE, true);
  mMem->Wheel(mWindow, 2);
  ASSERT_TRUE(
      PostMessage(mWindow, WM_TERRAX_PIPE, 9, reinterpret_cast<LPARAM>(PipeText("goto?x=7")), &ReleasePipeText));
  AcceptInput(mWindow);
  EXPECT_FALSE(gModalActive);
  // Input from now on counts.
  mMem->Key(mWindow, VK_F2, true);
  RunLoopUntil("KeyDown");
  EXPECT_EQ(CallsOf("ProcessPipeMessage"), Calls{"ProcessPipeMessage 9 goto?x=7"});
  EXPECT_EQ(CallsOf("KeyDown"), Calls{"KeyDown 113"});
  EXPECT_FALSE(mGlobe->mLeftButtonDown);  // the press was dropped
  EXPECT_TRUE(CallsOf("MouseWheel").empty());
  // The window asked for its size limits again now that its procedure answers.
  EXPECT_FALSE(CallsOf("GetMinMaxInfo").empty());
}

TEST_F(ProgramLoop, APipeCommandDuringABoxIsHandledAfterIt) {
  gModalActive = false;
  ASSERT_TRUE(PostMessage(mWindow, WM_TERRAX_PIPE, 10, reinterpret_cast<LPARAM>(PipeText("load?1_1_1_1_0")),
                          &ReleasePipeText));
  std::thread closer = CloseBoxAfterTicks(3);
  ShowMessageBox("Ein Hinweis");
  closer.join();
  EXPECT_FALSE(gModalActive);  // the box gave it back
  EXPECT_TRUE(CallsOf("ProcessPipeMessage").empty());
  RunLoopUntil("ProcessPipeMessage");
  EXPECT_EQ(CallsOf("ProcessPipeMessage"), Calls{"ProcessPipeMessage 10 load?1_1_1_1_0"});
}

TEST_F(ProgramLoop, ACloseRequestDuringABoxIsRefused) {
  gModalActive = false;
  // SIGTERM and SIGINT post the close request.
  ASSERT_TRUE(PostMessage(mWindow, WM_CLOSE, 0, 0));
  std::thread closer = CloseBoxAfterTicks(3);
  ShowMessageBox("Ein Hinweis");
  closer.join();
  ASSERT_TRUE(PostMessage(mWindow, WM_TERRAX_CONTROL, 5, 0));
  RunLoopUntil("OnGmsg");
  EXPECT_TRUE(CallsOf("OnCloseRequest").empty());
  EXPECT_TRUE(IsWindow(mWindow));
  // The box's loop kept the timer running, without updates while gModalActive was raised.
  EXPECT_TRUE(CallsOf("TimerTick 1 window").empty());
}

TEST_F(ProgramLoop, TheBoxOfAServerTextKeepsTheUpdateRunningAndClearsTheTilesAfterwards) {
  gModalActive = false;
  std::thread closer = CloseBoxAfterTicks(3);
  SendMessage(mWindow, WM_TERRAX_TEXT, 0, reinterpret_cast<LPARAM>("  Verbindung zum Server unterbrochen!  "));
  closer.join();
  const Calls ticks = CallsOf("TimerTick");
  ASSERT_FALSE(ticks.empty());
  for (const std::string& t : ticks) EXPECT_EQ(t, "TimerTick 1 window");  // the update runs, undrawn
  ASSERT_GE(standins::gCalls.size(), 2u);
  const size_t n = standins::gCalls.size();
  EXPECT_EQ(standins::gCalls[n - 2], "StopTextureThread");
  EXPECT_EQ(standins::gCalls[n - 1], "ClearTexLoadList");
}

TEST_F(ProgramLoop, ThreeTicksDuringASlowFrameGiveOneUpdate) {
  gModalActive = false;
  std::vector<uint64_t> tickTimes;
  standins::gOnCall = [&](const std::string& line) {
    if (line == "OnGmsg 1") mMem->Advance(48);  // a frame three timer periods long
    if (StartsWith(line, "TimerTick")) {
      tickTimes.push_back(mMem->Now());
      if (tickTimes.size() == 2) {
        gQuitRequested = true;
        PostMessage(mWindow, WM_USER + 3, 0, 0);
      }
    }
  };
  PostMessage(mWindow, WM_TERRAX_CONTROL, 1, 0);
  const uint64_t start = mMem->Now();
  RunMessageLoop(mWindow);
  ASSERT_EQ(tickTimes.size(), 2u);
  EXPECT_EQ(tickTimes[0], start + 48);  // one update at once for the three missed ticks
  EXPECT_GT(tickTimes[1], tickTimes[0]);  // the next one only at the next tick
  EXPECT_LE(tickTimes[1], tickTimes[0] + 16);
  // The loop runs the update itself: no WM_TIMER reached the window procedure.
  EXPECT_EQ(CallsOf("TimerTick"), (Calls{"TimerTick 1 loop", "TimerTick 1 loop"}));
}

TEST_F(ProgramLoop, AnUpdateSlowerThanTheTimerIsNotFollowedByABacklog) {
  gModalActive = false;
  std::vector<uint64_t> tickTimes;
  standins::gOnCall = [&](const std::string& line) {
    if (!StartsWith(line, "TimerTick")) return;
    tickTimes.push_back(mMem->Now());
    mMem->Advance(40);  // every update takes two and a half periods
    if (tickTimes.size() == 4) {
      gQuitRequested = true;
      PostMessage(mWindow, WM_USER + 3, 0, 0);
    }
  };
  RunMessageLoop(mWindow);
  ASSERT_EQ(tickTimes.size(), 4u);
  for (size_t i = 1; i < tickTimes.size(); ++i) {
    // The ticks that came due during an update are removed: the next update waits for a new tick.
    EXPECT_GT(tickTimes[i], tickTimes[i - 1] + 40) << i;
  }
}

TEST_F(ProgramLoop, TheLoopEndsOnTheFirstMessageAfterTheQuitRequestAndDropsIt) {
  gModalActive = false;
  mGlobe->mRenderMode = 0;
  standins::gOnCall = [&](const std::string& line) {
    if (line == "OnGmsg 78") gQuitRequested = true;
  };
  PostMessage(mWindow, WM_TERRAX_CONTROL, 78, 0);
  PostMessage(mWindow, WM_TERRAX_CONTROL, 79, 0);
  RunMessageLoop(mWindow);
  EXPECT_EQ(CallsOf("OnGmsg"), Calls{"OnGmsg 78"});
}

TEST(ReportErrorFile, HoldsOnlyTheLastReport) {
  testsupport::TempDir dir;
  char before[4096];
  ASSERT_NE(::getcwd(before, sizeof before), nullptr);
  ASSERT_EQ(::chdir(dir.Path().c_str()), 0);
  std::vector<MessageBoxRequest> boxes;
  std::vector<bool> modalDuringBox;
  MessageBoxHandler previous = SetMessageBoxHandler([&](const MessageBoxRequest& r) {
    boxes.push_back(r);
    modalDuringBox.push_back(gModalActive);
    return IDOK;
  });
  gModalActive = false;
  ReportError("Fehler in der Beschreibung: erste");
  ReportError("Fehler in der Beschreibung: zweite");
  EXPECT_EQ(testsupport::ReadFile(dir / "error.txt"), "Fehler in der Beschreibung: zweite\n");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, "Fehler in der Beschreibung: zweite");
  EXPECT_EQ(boxes[1].caption, "Velmora Minoka-Terrax");
  EXPECT_EQ(boxes[1].owner, nullptr);
  EXPECT_EQ(boxes[1].flags, MB_OK | MB_SYSTEMMODAL | MB_SETFOREGROUND);
  EXPECT_EQ(modalDuringBox, (std::vector<bool>{true, true}));
  EXPECT_FALSE(gModalActive);  // given back
  gModalActive = true;
  SetMessageBoxHandler(std::move(previous));
  ASSERT_EQ(::chdir(before), 0);
}

}  // namespace
