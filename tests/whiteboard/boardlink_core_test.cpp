// The library's object against an SDK whose callbacks the test scripts: readiness, the message and
// window check, the record that several callbacks of one processing leave, and a second attach.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "whiteboard/BoardWindow.h"
#include "whiteboard/BoardlinkCore.h"

namespace {

using boardlink::CBoardlink;
using boardlink::CBoardSdkEventHandler;
using boardlink::IBoardSdk;

using Callback = std::function<void(CBoardSdkEventHandler&)>;

// What the scripted SDKs of one test saw.
struct SdkLog {
  int created = 0;
  int destroyed = 0;
  int processCalls = 0;
  // Stays null until Attach is called, which is how a test sees that an attach without a board
  // never got as far as the window.
  void* attached = nullptr;
  // Shared by the SDK objects of one test: ProcessData calls the handler registered last,
  // whichever object it was registered with.
  CBoardSdkEventHandler* handler = nullptr;
};

// The log and the script belong to the fixture and are only borrowed here, so the counts add up
// over several attaches of one test.
class CScriptedSdk : public IBoardSdk {
 public:
  CScriptedSdk(int boards, SdkLog* log, std::vector<std::vector<Callback>>* script)
      : mBoards(boards), mLog(log), mScript(script) {
    ++mLog->created;
  }
  ~CScriptedSdk() override { ++mLog->destroyed; }
  int GetConnectedBoardCount() override { return mBoards; }
  void Attach(void* window) override { mLog->attached = window; }
  void SetEventHandler(CBoardSdkEventHandler* handler) override { mLog->handler = handler; }
  // Plays one batch of callbacks per call, taken from the front of the script. With an empty
  // script or no handler the call is counted but plays nothing, and a waiting batch stays.
  void ProcessData() override {
    ++mLog->processCalls;
    if (mScript->empty() || !mLog->handler) return;
    // Copied before the erase, which destroys the front element the loop would otherwise run over.
    std::vector<Callback> calls = mScript->front();
    mScript->erase(mScript->begin());
    for (const Callback& call : calls) call(*mLog->handler);
  }
  // Two different non-zero colours, so a record shows which pen set it and differs from the colour
  // 0 of a record no pen has touched.
  int32_t GetToolColor(int32_t pointerId) override { return pointerId == 2 ? 0x00FF00 : 0x0000FF; }

 private:
  int mBoards;
  SdkLog* mLog;
  std::vector<std::vector<Callback>>* mScript;
};

class BoardlinkCore : public ::testing::Test {
 protected:
  // The factory keeps a pointer to the fixture and its own copy of the board count, so the
  // returned object must not outlive the test. Each attach that calls it gets a new scripted SDK.
  CBoardlink MakeBoard(int boards) {
    return CBoardlink([this, boards] { return std::make_unique<CScriptedSdk>(boards, &mLog, &mScript); });
  }
  // The coordinates are captured by value because the callback runs long after this helper has
  // returned. The last argument is the pointer number, 1 throughout.
  static Callback Down(int x, int y) { return [=](CBoardSdkEventHandler& h) { h.OnXYDown(x, y, 0, 1); }; }
  static Callback Move(int x, int y) { return [=](CBoardSdkEventHandler& h) { h.OnXYMove(x, y, 0, 1); }; }
  static Callback Up(int x, int y) { return [=](CBoardSdkEventHandler& h) { h.OnXYUp(x, y, 0, 1); }; }
  static Callback Pen(int id) { return [=](CBoardSdkEventHandler& h) { h.OnPen(id); }; }

  SdkLog mLog;
  std::vector<std::vector<Callback>> mScript;
  // Only the address matters, as a window handle that is not null; the value is never read.
  int mWindow = 0;
  void* Window() { return &mWindow; }
};

// No expected record holds -7 in any field, so a write to any one of them shows up in Same.
const BoardEvent kUntouched{-7, -7, -7, -7};

bool Same(const BoardEvent& a, const BoardEvent& b) {
  return a.mEvent == b.mEvent && a.mX == b.mX && a.mY == b.mY && a.mColor == b.mColor;
}

TEST_F(BoardlinkCore, NotReadyBeforeAttachAndWithoutBoard) {
  CBoardlink board = MakeBoard(0);
  BoardEvent out = kUntouched;
  EXPECT_EQ(board.GetMessageNr(), -1);
  // The number comes from the registration, since GetMessageNr gives -1 here. The refusal is thus
  // due to readiness and not to a wrong message.
  EXPECT_EQ(board.GetSmartboardMessage(Window(), boardlink::RegisterBoardMessage("SBSDK_NEW_MESSAGE"), &out), 0);
  EXPECT_EQ(board.InitSmartboard(Window()), 0);
  EXPECT_EQ(board.GetMessageNr(), -1);
  EXPECT_EQ(board.GetSmartboardMessage(Window(), boardlink::RegisterBoardMessage("SBSDK_NEW_MESSAGE"), &out), 0);
  EXPECT_TRUE(Same(out, kUntouched));
  EXPECT_EQ(mLog.attached, nullptr);
  EXPECT_EQ(mLog.processCalls, 0);
}

TEST_F(BoardlinkCore, RegisteredMessageOfTheAttachedWindow) {
  CBoardlink board = MakeBoard(1);
  ASSERT_EQ(board.InitSmartboard(Window()), 1);
  const int id = board.GetMessageNr();
  EXPECT_EQ(id, static_cast<int>(boardlink::RegisterBoardMessage("SBSDK_NEW_MESSAGE")));
  // Message names are compared without regard to case, as Windows does for registered messages.
  EXPECT_EQ(id, static_cast<int>(boardlink::RegisterBoardMessage("sbsdk_new_message")));
  EXPECT_NE(id, static_cast<int>(boardlink::RegisterBoardMessage("ANOTHER_MESSAGE")));
  // Registered window messages have numbers from 0xC000 to 0xFFFF.
  EXPECT_GE(id, 0xC000);
  EXPECT_LE(id, 0xFFFF);
  EXPECT_EQ(mLog.attached, Window());

  // Another window or another message: nothing is processed and the record stays.
  mScript = {{Down(5, 6)}};
  BoardEvent out = kUntouched;
  int other = 0;
  EXPECT_EQ(board.GetSmartboardMessage(&other, static_cast<unsigned>(id), &out), 0);
  EXPECT_EQ(board.GetSmartboardMessage(Window(), static_cast<unsigned>(id) + 1, &out), 0);
  EXPECT_EQ(board.GetSmartboardMessage(Window(), 0x0200, &out), 0);
  EXPECT_TRUE(Same(out, kUntouched));
  EXPECT_EQ(mLog.processCalls, 0);
  // The refused calls left the batch at the front of the script, so the right window and message
  // now receive that same contact: event 1 at (5, 6).
  EXPECT_EQ(board.GetSmartboardMessage(Window(), static_cast<unsigned>(id), &out), 1);
  EXPECT_TRUE(Same(out, BoardEvent{1, 5, 6, 0}));
  EXPECT_EQ(mLog.processCalls, 1);
}

TEST_F(BoardlinkCore, RecordAfterEachProcessing) {
  CBoardlink board = MakeBoard(1);
  ASSERT_EQ(board.InitSmartboard(Window()), 1);
  const unsigned id = static_cast<unsigned>(board.GetMessageNr());
  // The cases run in order on one board and each builds on the record before it. The up leaves
  // (12, 22), the pen case still expects that position, and the colour 0x00FF00 set there lasts
  // until Pen(1) in the final case. Reordering them changes the expected records.
  struct Case {
    const char* what;
    std::vector<Callback> calls;
    int result;
    BoardEvent record;
  } cases[] = {
      {"contact down", {Down(10, 20)}, 1, {1, 10, 20, 0}},
      {"move then up: the up decides", {Move(11, 21), Up(12, 22)}, 1, {2, 12, 22, 0}},
      {"a pen keeps the position and sets its colour", {Pen(2)}, 1, {5, 12, 22, 0x00FF00}},
      {"a move keeps the colour", {Move(30, 40)}, 1, {3, 30, 40, 0x00FF00}},
      {"eraser", {[](CBoardSdkEventHandler& h) { h.OnEraser(1); }}, 1, {6, 30, 40, 0x00FF00}},
      {"no tool", {[](CBoardSdkEventHandler& h) { h.OnNoTool(1); }}, 1, {4, 30, 40, 0x00FF00}},
      {"nothing waiting: no event, the record is still handed out", {}, 0, {0, 30, 40, 0x00FF00}},
      {"pen, then a contact", {Pen(1), Down(1, 2)}, 1, {1, 1, 2, 0x0000FF}},
  };
  for (const Case& c : cases) {
    // One batch per message. An empty list still makes a batch, one without callbacks, so the
    // result is 0 and the event 0 while position and colour remain.
    mScript = {c.calls};
    BoardEvent out = kUntouched;
    EXPECT_EQ(board.GetSmartboardMessage(Window(), id, &out), c.result) << c.what;
    EXPECT_TRUE(Same(out, c.record)) << c.what << ": " << out.mEvent << " " << out.mX << " " << out.mY << " "
                                     << out.mColor;
  }
  mScript = {{Down(1, 1)}};
  EXPECT_EQ(board.GetSmartboardMessage(Window(), id, nullptr), 1);  // a null record is not written
}

TEST_F(BoardlinkCore, SecondAttachLetsGoOfTheFirstBoard) {
  CBoardlink board = MakeBoard(1);
  ASSERT_EQ(board.InitSmartboard(Window()), 1);
  int second = 0;
  ASSERT_EQ(board.InitSmartboard(&second), 1);
  EXPECT_EQ(mLog.created, 2);
  // The first SDK is gone and the second still lives, as the board object is in scope.
  EXPECT_EQ(mLog.destroyed, 1);
  EXPECT_NE(mLog.handler, nullptr);
  EXPECT_EQ(mLog.attached, &second);
  // The first window is no longer the attached one.
  mScript = {{Down(1, 1)}};
  BoardEvent out = kUntouched;
  // Refused before any processing: the single scripted batch must still be there for the next
  // call, which returns 1.
  EXPECT_EQ(board.GetSmartboardMessage(Window(), static_cast<unsigned>(board.GetMessageNr()), &out), 0);
  EXPECT_EQ(board.GetSmartboardMessage(&second, static_cast<unsigned>(board.GetMessageNr()), &out), 1);
}

TEST_F(BoardlinkCore, AttachThatFindsNoBoardEndsReadiness) {
  int boards = 1;
  // Captures the count by reference, unlike MakeBoard, so that setting it to 0 below changes what
  // the SDK of the second attach reports.
  CBoardlink board([&] { return std::make_unique<CScriptedSdk>(boards, &mLog, &mScript); });
  ASSERT_EQ(board.InitSmartboard(Window()), 1);
  boards = 0;
  EXPECT_EQ(board.InitSmartboard(Window()), 0);
  EXPECT_EQ(board.GetMessageNr(), -1);
  BoardEvent out = kUntouched;
  EXPECT_EQ(board.GetSmartboardMessage(Window(), boardlink::RegisterBoardMessage("SBSDK_NEW_MESSAGE"), &out), 0);
  EXPECT_TRUE(Same(out, kUntouched));
}

}  // namespace
