// The whiteboard: board events as the mouse handling, the control panel's modes and status line,
// and a contact of the simulated board through the window's queue to the globe.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "globe/GlobalContext.h"
#include "interaction/BoardInput.h"
#include "interaction/ButtonTables.h"
#include "tests/interaction/TestWindow.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/TempFiles.h"
#include "whiteboard/BoardSdk.h"
#include "whiteboard/BoardlinkCore.h"

namespace {

using standins::CallsOf;

// A board binding that hands out scripted events for one message number.
std::vector<SBoardEventRecord> gScript;
int ScriptedBoard(void*, unsigned int message, SBoardEventRecord* out) {
  // Any other message leaves both the script and the caller's record alone.
  if (message != 0xC123 || gScript.empty()) return 0;
  *out = gScript.front();
  gScript.erase(gScript.begin());
  // A scripted event of 0 is used up and copied out, yet reported as no event.
  return out->mEvent != 0 ? 1 : 0;
}

// SetUp prepares the binding but does not attach it: a test that wants a board sets
// mBoardInterface itself. Poll then sends one scripted event through PollBoard, and the tests read
// its effect from the globe's fields and the recorded calls.
class Whiteboard : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    mBoard.mGetMessage = &ScriptedBoard;
    // The script is a global and would otherwise carry events over from an earlier test.
    gScript.clear();
  }
  void TearDown() override {
    // The globe points at a member of this fixture, so the link is cut before the base class tears
    // down.
    mGlobe->mBoardInterface = nullptr;
    ToolsTest::TearDown();
  }
  bool Poll(SBoardEventRecord e) {
    // Replaces the whole script, so exactly one event is waiting for this poll.
    gScript = {e};
    return mGlobe->PollBoard(nullptr, 0xC123, 0, 0);
  }
  // Takes a position in the window, not a distance; the distance dragged follows from the position
  // before.
  void Drag(int x, int y) { mGlobe->MouseMove(Point(x, y)); }
  SBoardInterface mBoard;
};

TEST_F(Whiteboard, WithoutABoardEveryMessagePassesUnchanged) {
  EXPECT_FALSE(mGlobe->PollBoard(nullptr, 0xC123, 0, 0));
  mGlobe->mBoardInterface = &mBoard;
  EXPECT_FALSE(mGlobe->PollBoard(nullptr, 0x0200, 0, 0)) << "not the board's message";
  // An interface whose mGetMessage was not assigned counts as no board, even for the right message
  // number.
  SBoardInterface empty;
  mGlobe->mBoardInterface = &empty;
  EXPECT_FALSE(Poll({1, 5, 5, 0}));
  EXPECT_TRUE(standins::gCalls.empty());
}

TEST_F(Whiteboard, BoardEventsBecomeTheMouseHandling) {
  mGlobe->mBoardInterface = &mBoard;
  Ui().placed.insert("SmStiftBt");
  ASSERT_TRUE(Poll({BOARDEVENT_CONTACT_DOWN, 300, 200, 0}));
  EXPECT_EQ(CallsOf("LeftButtonDown"), std::vector<std::string>{"LeftButtonDown 300 200"});
  ASSERT_TRUE(Poll({BOARDEVENT_MOVE, 310, 204, 0}));
  EXPECT_EQ(mGlobe->mMouseX, 310);
  EXPECT_EQ(mGlobe->mMouseY, 204);
  // The contact-down before it matters: the move counts as a drag because the button is held.
  EXPECT_EQ(CallsOf("RotateGlobe").size(), 1u) << "a drag on the globe turns it";
  ASSERT_TRUE(Poll({BOARDEVENT_CONTACT_UP, 311, 205, 0}));
  EXPECT_EQ(CallsOf("LeftButtonUp"), std::vector<std::string>{"LeftButtonUp 311 205"});
  ASSERT_TRUE(Poll({BOARDEVENT_TOOL_NONE, 0, 0, 0}));
  ASSERT_TRUE(Poll({BOARDEVENT_TOOL_PEN, 0, 0, 0xFF}));
  // Picking up a tool runs a command instead of a mouse action, and the pen also leaves its button
  // pressed.
  EXPECT_EQ(CallsOf("ExecuteCommand"), (std::vector<std::string>{"ExecuteCommand 238 1", "ExecuteCommand 236 1"}));
  EXPECT_EQ(Ui().buttons["SmStiftBt"], 1);
  standins::Reset();
  // PollBoard still answers true: the message belonged to the board and is used up, although
  // nothing is done with it.
  for (int other : {6, 7, -3}) EXPECT_TRUE(Poll({other, 1, 1, 0}));
  EXPECT_TRUE(standins::gCalls.empty()) << "other events are ignored";
  // A position outside the window is held at its edge: a negative x does not spill into y.
  ASSERT_TRUE(Poll({BOARDEVENT_CONTACT_DOWN, -5, 70000, 0}));
  // Each coordinate is held to 0 to 65535, the range of 16 bits, on its own.
  EXPECT_EQ(CallsOf("LeftButtonDown"), std::vector<std::string>{"LeftButtonDown 0 65535"});
}

TEST_F(Whiteboard, TiltModeTiltsHalfADegreePerPixelUpTo85) {
  mGlobe->mSmartBoardMode = SMARTBOARD_TILT;
  mGlobe->mTilt = 0;
  mGlobe->LeftButtonDown(Point(100, 300));
  Drag(300, 300);  // 200 pixels to the right
  // 200 pixels would be 100 degrees, which is held at 85.
  EXPECT_DOUBLE_EQ(mGlobe->mTilt, 85);
  Drag(100, 300);
  // The way back takes off 100 degrees from the held 85, not from the 100 asked for, and stops at
  // 0.
  EXPECT_DOUBLE_EQ(mGlobe->mTilt, 0);
  // A slow drag, one pixel at a time, tilts as much as a fast one.
  for (int x = 101; x <= 140; ++x) Drag(x, 300);
  // 40 moves of half a degree each. Rounding each step to whole degrees would lose or double this.
  EXPECT_DOUBLE_EQ(mGlobe->mTilt, 20);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
}

TEST_F(Whiteboard, ZoomModeScalesTheAltitudeByTheVerticalDrag) {
  mGlobe->mSmartBoardMode = SMARTBOARD_ZOOM;
  mGlobe->mZoomMin = 40;
  gContext.gZoomDistanceKm = 1000;
  mGlobe->LeftButtonDown(Point(100, 300));
  Drag(100, 310);
  // The factor is 1 + pixels / 100 with downward positive: 10 pixels down give 1000 * 1.1.
  EXPECT_NEAR(gContext.gZoomDistanceKm, 1100, 1e-3);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetSliderValue).size(), 1u) << "with the zoom slider";
  // The first step goes from 310 to 260, a factor of 0.5, and the following ones of 40 pixels have
  // 0.6 each. The altitude runs 550, 330, 198, 118.8, 71.28, 42.77 and would then fall to 25.7,
  // where the minimum of 40 takes hold.
  for (int y = 260; y >= -200; y -= 40) Drag(100, y < 0 ? 0 : y);
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 40) << "never below the zoom minimum";
  gContext.gZoomDistanceKm = 12000;
  Drag(100, 400);
  // The pointer was last at y = 0, so the factor is 5; 60000 is held at the upper limit of 12800.
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 12800);
}

TEST_F(Whiteboard, ZoomModeNeverReachesAltitudeZeroWithoutAMinimum) {
  mGlobe->mSmartBoardMode = SMARTBOARD_ZOOM;
  mGlobe->mZoomMin = 0;  // the satellite map has no zoom minimum
  gContext.gZoomDistanceKm = 1000;
  mGlobe->LeftButtonDown(Point(100, 300));
  Drag(100, 150);  // one step of 150 pixels upward: factor -0.5
  // The negative factor would give -500. The floor has to be above zero because zooming
  // multiplies: from 0 no later drag could get away.
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 0.3f);
  Drag(100, 250);  // a later zoom still moves the view
  EXPECT_GT(gContext.gZoomDistanceKm, 0.3f);
}

TEST_F(Whiteboard, MoveModeTurnsOnlyOnceTheFadeInEnded) {
  Ui().knots.insert("SmartCtrlKnot");
  mGlobe->mSmartBoardMode = SMARTBOARD_MOVE;
  mGlobe->LeftButtonDown(Point(100, 100));
  // Set after the press, so the drags below start with the fade still running.
  mGlobe->mSmartFade = ESMARTFADE_FADE_IN;  // the press of a panel mode fades the control knot in
  for (int x = 102; x <= 108; x += 2) Drag(x, 100);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty()) << "within 8 pixels of the press";
  // At 10 pixels from the press the fade ends, the knot is switched off, and this same move
  // already turns the globe.
  Drag(110, 100);
  EXPECT_EQ(mGlobe->mSmartFade, ESMARTFADE_0);
  EXPECT_EQ(Names(EZ3DcomDeactivateKnot), std::vector<std::string>{"SmartCtrlKnot"});
  EXPECT_EQ(CallsOf("RotateGlobe").size(), 1u);
  EXPECT_TRUE(mGlobe->mTurning);
}

TEST_F(Whiteboard, TurnModeTurnsTheHeadingAroundTheMoveBox) {
  Ui().placed.insert("SmartMoveBox");
  Ui().positions["SmartMoveBox"] = {100, 100};  // centre (240, 244)
  mGlobe->mSmartBoardMode = SMARTBOARD_TURN;
  mGlobe->mRotZ = 10;
  // A stale angle that must not count: used as the reference, it would make the heading jump on
  // the first move.
  mGlobe->mTurnReferenceAngle = 123;  // left from an earlier drag
  mGlobe->LeftButtonDown(Point(260, 244));
  Drag(260, 254);  // the first move only takes the pointer's angle
  EXPECT_DOUBLE_EQ(mGlobe->mRotZ, 10);
  Drag(240, 264);  // straight below: angle 0
  EXPECT_GT(mGlobe->mRotZ, 10.0);
  // The angle is measured from straight below the centre. The first move lies 20 right and 10
  // below, at 90 - 26.57 = 63.43 degrees; the second is at 0, so the heading grows by 63.43 to
  // about 73.43.
  EXPECT_NEAR(mGlobe->mRotZ, 10 + (90 - std::atan2(10.0, 20.0) * 57.29577951), 1e-3);
  const double heading = mGlobe->mRotZ;
  // The offset is (1, 2), about 2.2 pixels, too short for a steady angle.
  Drag(241, 246);  // within 10 pixels of the centre: nothing
  EXPECT_DOUBLE_EQ(mGlobe->mRotZ, heading);
  EXPECT_FALSE(Ui().CallsOf(EZ3DcomSetImageAngle).empty()) << "the compass ring follows";
}

TEST_F(Whiteboard, WithADrawingToolThePanelModeDoesNotActThePenDraws) {
  mGlobe->mSmartBoardMode = SMARTBOARD_TILT;
  // The drawing tool goes before the panel mode: in tilt mode alone these 50 pixels would have
  // given 25 degrees.
  mGlobe->mStiftMode = 1;
  mGlobe->LeftButtonDown(Point(100, 300));
  Drag(150, 300);
  EXPECT_DOUBLE_EQ(mGlobe->mTilt, 0);
  EXPECT_EQ(CallsOf("SetStiftVertex").size(), 1u);
}

TEST_F(Whiteboard, TheStatusLineNamesTheFadeStates) {
  mGlobe->mSmartFade = ESMARTFADE_FADE_IN;
  mGlobe->UpdatePanelStatus();
  // No next fade has been set yet, so its name is the "x" used for values without a name.
  EXPECT_EQ(gDebugText, " FadeMode:ESMARTFADE-FADE_IN NextMode:x IF:50 TI:0");
  mGlobe->mSmartFade = ESMARTFADE_WAIT;
  mGlobe->mSmartNextFade = ESMARTFADE_FADE_OUT;
  mGlobe->mSmartFadeTimer = 7;
  mGlobe->UpdatePanelStatus();
  EXPECT_EQ(gDebugText, " FadeMode:ESMARTFADE-WAIT NextMode:ESMARTFADE-FADE_OUT IF:50 TI:7");
  EXPECT_STREQ(SmartFadeName(ESMARTFADE_1), "ESMARTFADE-1");
  EXPECT_STREQ(SmartFadeName(9), "x");
}

// The board library's own pieces with the simulated board, bound as a host binds the library.
boardlink::CBoardlink* gLink = nullptr;
// The binding is a plain function pointer and cannot carry an object, hence the global gLink. The
// library's event and the globe's record are separate types, so the fields are copied one by one,
// and only when the library reports an event.
int LinkedBoard(void* window, unsigned int message, SBoardEventRecord* out) {
  if (!gLink) return 0;
  BoardEvent e{0, 0, 0, 0};
  const int r = gLink->GetSmartboardMessage(window, message, &e);
  if (r) *out = SBoardEventRecord{e.mEvent, e.mX, e.mY, e.mColor};
  return r;
}

TEST_F(Whiteboard, AContactOfTheSimulatedBoardReachesTheGlobeThroughTheWindowsQueue) {
  testsupport::TempDir dir;
  const std::string file = dir.Path() + "/board.txt";
  std::ofstream(file) << "";
  // Set before the library is initialised below, with the file already in place.
  setenv(boardlink::kBoardSimulationVariable, file.c_str(), 1);
  CTestMainWindow window(kWidth, kHeight);
  // Stops the window's timer 1 so that its ticks do not mix with the board's messages in the loops
  // below.
  plat::KillTimer(window.mHwnd, 1);
  {
    boardlink::CBoardlink link;
    gLink = &link;
    ASSERT_EQ(link.InitSmartboard(window.mHwnd), 1);
    mBoard.mGetMessage = &LinkedBoard;
    mGlobe->mBoardInterface = &mBoard;
    // One line at a time: of what one processing delivers, the last event counts.
    std::ofstream(file, std::ios::app) << "down 320 240\n";
    // Both waiting loops share this one deadline. When it passes, the checks after the loops fail
    // instead of the test hanging.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    plat::MSG msg;
    while (CallsOf("LeftButtonDown").empty() && std::chrono::steady_clock::now() < until) {
      // Peeking does not block, so the loop keeps coming back to its deadline while the queue is
      // empty.
      if (plat::PeekMessage(&msg, window.mHwnd, 0, 0, plat::PM_REMOVE))
        plat::DispatchMessage(&msg);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(CallsOf("LeftButtonDown"), std::vector<std::string>{"LeftButtonDown 320 240"});
    // Written only after the press has arrived, otherwise both lines could fall into one
    // processing and the press would be lost.
    std::ofstream(file, std::ios::app) << "move 332 236\n";
    while (mGlobe->mMouseX != 332 && std::chrono::steady_clock::now() < until) {
      if (plat::PeekMessage(&msg, window.mHwnd, 0, 0, plat::PM_REMOVE))
        plat::DispatchMessage(&msg);
      else
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(mGlobe->mMouseX, 332);
    EXPECT_EQ(mGlobe->mMouseY, 236);
    EXPECT_EQ(CallsOf("RotateGlobe").size(), 1u) << "the contact's drag turns the globe";
    // Both pointers are cleared before the closing brace destroys link, which in turn goes before
    // the window it was initialised with.
    mGlobe->mBoardInterface = nullptr;
    gLink = nullptr;
  }
  // The environment belongs to the whole process and would reach later tests.
  unsetenv(boardlink::kBoardSimulationVariable);
}

}  // namespace
