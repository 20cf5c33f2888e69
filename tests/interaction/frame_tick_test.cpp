// The frame tick, the redraw request, the view action and the window's size and end.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>

#include "globe/GlobalContext.h"
#include "interaction/ButtonTables.h"
#include "platform/window_memory.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/TempFiles.h"

namespace {

using standins::CallsOf;

class FrameTick : public ToolsTest {};

TEST_F(FrameTick, AThrowDecaysByFivePercentAndStopsAfterNinetyTicks) {
  double angle = 0.0, velocity = 10.0;
  int ticks = 0;
  while (mGlobe->ApplyInertia(angle, velocity)) ++ticks;
  // After 90 ticks the velocity is 10 x 0.95^90, about 0.099. The throw ends there with an exact 0
  // instead of creeping on for ever smaller angles.
  EXPECT_EQ(ticks, 90);
  EXPECT_EQ(velocity, 0.0);
  EXPECT_EQ(mGlobe->mRefreshCountdown, 10);
  // The sum starts with the full 10, so a tick adds the velocity to the angle before it reduces
  // it.
  EXPECT_NEAR(angle, 10.0 * (1 - std::pow(0.95, 90)) / 0.05, 1e-9);
  EXPECT_FALSE(mGlobe->ApplyInertia(angle, velocity)) << "at rest nothing moves";
}

TEST_F(FrameTick, OnlyTimerOneTicksAndOnlyWhileInputIsAccepted) {
  mGlobe->mRotVelocityX = 5.0;
  mGlobe->TimerTick(2, false);
  gModalActive = true;
  mGlobe->TimerTick(1, false);
  EXPECT_EQ(mGlobe->mRotVelocityX, 5.0);
  EXPECT_EQ(standins::TotalFrames(), 0);
  gModalActive = false;
  mGlobe->TimerTick(1, false);
  // One decay of 5 percent, 5 x 0.95, which shows that the two refused ticks left the throw
  // untouched.
  EXPECT_NEAR(mGlobe->mRotVelocityX, 4.75, 1e-12);
  EXPECT_EQ(standins::gFrames[0], 1);
}

TEST_F(FrameTick, FramesAreDrawnOnlyWhileSomethingChangesAndTheNoDrawFlagHoldsThemBack) {
  mGlobe->mRotVelocityY = 1.0;
  mGlobe->TimerTick(1, true);
  EXPECT_EQ(standins::TotalFrames(), 0) << "a tick of a nested loop draws nothing";
  // A throw of 1.0 is over after about 45 ticks, and the first of them was not drawn, so 200 ticks
  // surely reach rest and more than 40 frames are expected.
  for (int i = 0; i < 200; ++i) mGlobe->TimerTick(1, false);
  const int frames = standins::gFrames[0];
  EXPECT_GT(frames, 40);
  for (int i = 0; i < 100; ++i) mGlobe->TimerTick(1, false);
  EXPECT_EQ(standins::gFrames[0], frames) << "a settled view draws no frame";
}

TEST_F(FrameTick, TheRunOutRefreshCountdownMakesTheViewDrawableAndAsksForStreaming) {
  mGlobe->mDrawable = false;
  mGlobe->mRefreshCountdown = 3;
  mGlobe->TimerTick(1, false);
  mGlobe->TimerTick(1, false);
  EXPECT_FALSE(mGlobe->mDrawable);
  EXPECT_FALSE(gStreamingRequested);
  EXPECT_TRUE(CallsOf("GetLevelParams").empty());
  // This third tick takes the countdown from 1 to 0, and all that hangs on the run-out happens in
  // it.
  mGlobe->TimerTick(1, false);
  EXPECT_TRUE(mGlobe->mDrawable);
  EXPECT_TRUE(gStreamingRequested);
  EXPECT_EQ(CallsOf("GetLevelParams").size(), 1u);
  EXPECT_EQ(standins::gFrames[0], 1) << "at level 0 the run-out is a change";
  // With the request set and the countdown at 0, the next tick starts the streaming pass.
  mGlobe->TimerTick(1, false);
  EXPECT_EQ(CallsOf("ReloadCache2").size(), 1u);
}

TEST_F(FrameTick, AnObjectAnimationKeepsTheRunOutFromTheLevelAndTheStreaming) {
  // With an animation running, the same run-out only makes the view drawable; the level lookup and
  // the streaming request are left out.
  mGlobe->mObjectAnimation = true;
  mGlobe->mRefreshCountdown = 1;
  mGlobe->TimerTick(1, false);
  EXPECT_TRUE(mGlobe->mDrawable);
  EXPECT_TRUE(CallsOf("GetLevelParams").empty());
  EXPECT_FALSE(gStreamingRequested);
  EXPECT_EQ(standins::gFrames[0], 1) << "the animation's own frame";
}

TEST_F(FrameTick, HeldArrowsTurnTheGlobeByTheAltitudesShareOf12800Km) {
  // The turn is altitude / 12800: a whole unit at 12800 km and 1280 / 12800 = 0.1 lower down, so
  // that the ground seems to pass at a similar pace.
  const struct {
    int id;
    float altitude;
    const char* call;
  } cases[] = {
      {PfeilLinksBt, 12800, "RotateGlobe -1 0"},  {PfeilRechtsBt, 12800, "RotateGlobe 1 0"},
      {PfeilObenBt, 12800, "RotateGlobe 0 1"},    {PfeilUntenBt, 12800, "RotateGlobe 0 -1"},
      {PfeilLinksBt, 1280, "RotateGlobe -0.1 0"},
  };
  for (const auto& c : cases) {
    // Clears the recorded calls and frame counts, so the single call and frame below belong to
    // this case.
    standins::Reset();
    gContext.gZoomDistanceKm = c.altitude;
    mGlobe->mHeldButton = c.id;
    mGlobe->TimerTick(1, false);
    EXPECT_EQ(CallsOf("RotateGlobe"), std::vector<std::string>{c.call}) << c.id;
    EXPECT_EQ(standins::gFrames[0], 1);
    EXPECT_TRUE(CallsOf("ExecuteCommand").empty());
  }
}

TEST_F(FrameTick, AHeldRepeatingButtonWaitsTenTicksThenRunsEveryTick) {
  mGlobe->mHeldButton = MinoTRButton;
  mGlobe->mHeldRepeatDelay = 10;
  for (int tick = 1; tick <= 15; ++tick) {
    mGlobe->TimerTick(1, false);
    // Ticks 1 to 10 use up the delay; tick 11 sends the first command and tick 15 the fifth.
    EXPECT_EQ(CallsOf("ExecuteCommand").size(), static_cast<size_t>(tick <= 10 ? 0 : tick - 10)) << tick;
  }
  EXPECT_EQ(CallsOf("ExecuteCommand").back(), "ExecuteCommand 184 1");
}

TEST_F(FrameTick, AFlyToStepTakesTheTickAndHeldButtonsWait) {
  standins::gFlySteps = 2;
  mGlobe->mHeldButton = PfeilLinksBt;
  mGlobe->TimerTick(1, false);
  mGlobe->TimerTick(1, false);
  EXPECT_EQ(CallsOf("FlyStep").size(), 2u);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
  // The two fly-to steps are used up, so the arrow, still held, gets this tick.
  mGlobe->TimerTick(1, false);
  EXPECT_EQ(CallsOf("RotateGlobe").size(), 1u);
}

TEST_F(FrameTick, DuringAFlightStreamingStartsEveryTwentiethTick) {
  gFlightMode = true;
  gStreamingRequested = true;
  // 59 ticks hold two full twenties, and the third pass would need one tick more.
  for (int i = 0; i < 59; ++i) mGlobe->TimerTick(1, false);
  EXPECT_EQ(CallsOf("ReloadCache2").size(), 2u);
  EXPECT_TRUE(mGlobe->mViewChanged);
  EXPECT_EQ(standins::gFrames[0], 59) << "a flight changes the view every tick";
}

TEST_F(FrameTick, RedrawDrawsOnlyADrawableViewAndTwiceForBothBuffers) {
  mGlobe->mDrawable = false;
  mGlobe->Redraw();
  EXPECT_EQ(standins::TotalFrames(), 0);
  mGlobe->mDrawable = true;
  mGlobe->mBothBuffers = true;
  // One call draws a frame for each buffer and then clears the flag, so later calls draw once
  // again.
  mGlobe->Redraw();
  EXPECT_EQ(standins::gFrames[0], 2);
  EXPECT_FALSE(mGlobe->mBothBuffers);
  // Redraw adds no frame during a flight or an object animation; the count stays at 2, as the
  // ticks draw those frames themselves.
  gFlightMode = true;
  mGlobe->Redraw();
  gFlightMode = false;
  mGlobe->mObjectAnimation = true;
  mGlobe->Redraw();
  mGlobe->mObjectAnimation = false;
  EXPECT_EQ(standins::gFrames[0], 2);
  for (int mode : {1, 2}) {
    mGlobe->mRenderMode = mode;
    mGlobe->Redraw();
    EXPECT_EQ(standins::gFrames[mode], 1);
  }
}

TEST_F(FrameTick, TheViewActionKeepsTheAltitudeInItsBounds) {
  // A step of 1 multiplies the altitude by 2^(1/4), and a negative step divides it by 2^(1/8)
  // whatever its size. The result is then held in bounds: 12000 would become about 14270 and stops
  // at 12800, and 1.7 would become 1.56 and stops at 0.3 + 1.3 x 1000 / 1000 = 1.6.
  const struct {
    float before;
    int step;
    float lon, lat;  // the view centre
    int zoomHeight;
    double after;
  } cases[] = {
      {12000, 1, 0, 0, 0, 12800},
      {1000, 1, 0, 0, 0, 1000 * std::pow(2.0, 0.25)},
      {1000, -1, 0, 0, 0, 1000 / std::pow(2.0, 0.125)},
      {15.5, -1, 0, 0, 0, 15.0},       // outside the home box the bound is 15 km
      {15.5, -4, 10, 50, 0, 15.5 / std::pow(2.0, 0.125)},  // inside it 0.3 + 1.3 h / 1000
      {1.7, -1, 10, 50, 1000, 1.6},
      {500, 0, 0, 0, 0, 500},
  };
  for (const auto& c : cases) {
    gContext.gZoomDistanceKm = c.before;
    // The view centre is stored as negated rotations with longitude shifted by 90 degrees:
    // longitude 10 is mRotY -100, latitude 50 is mRotX -50.
    mGlobe->mRotY = -c.lon - 90.0;
    mGlobe->mRotX = -c.lat;
    mGlobe->mZoomHeight = c.zoomHeight;
    mGlobe->Action(c.step, false);
    EXPECT_NEAR(gContext.gZoomDistanceKm, c.after, 1e-3 * c.after) << c.before << " " << c.step;
    // Turn factor and depth follow from the altitude after it was bounded, not from the one asked
    // for.
    EXPECT_NEAR(mGlobe->mTurnFactor, gContext.gZoomDistanceKm * 0.000125, 1e-9);
    EXPECT_NEAR(mGlobe->mTransZ, gContext.gZoomDistanceKm * 0.00391972405142678 + 25 - 60, 1e-6);
    EXPECT_EQ(mGlobe->mRefreshCountdown, 30);
    EXPECT_TRUE(gStreamingRequested);
    EXPECT_TRUE(mGlobe->mViewChanged);
  }
}

TEST_F(FrameTick, ZoomingInAtTheZoomMinimumDoesNothingOutsideAFlight) {
  gContext.gZoomDistanceKm = 40;
  mGlobe->mZoomMin = 40;
  // At the minimum the call returns before any other work, so there is no level lookup, frame or
  // streaming request.
  mGlobe->Action(-1, true);
  EXPECT_EQ(gContext.gZoomDistanceKm, 40.0f);
  EXPECT_TRUE(CallsOf("GetLevelParams").empty());
  EXPECT_EQ(standins::TotalFrames(), 0);
  EXPECT_FALSE(gStreamingRequested);
  // A flight ignores mZoomMin, and the same step now goes down to about 36.7 km.
  gFlightMode = true;
  mGlobe->Action(-1, false);
  EXPECT_LT(gContext.gZoomDistanceKm, 40.0f);
}

TEST_F(FrameTick, TheViewActionPutsTheZoomSliderWhenAskedAndRedraws) {
  gContext.gZoomDistanceKm = 3200;
  // A step of 0 keeps the altitude but still redraws.
  mGlobe->Action(0, false);
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomSetSliderValue).empty());
  EXPECT_EQ(standins::gFrames[0], 1);
  mGlobe->Action(0, true);
  const auto slider = Ui().CallsOf(EZ3DcomSetSliderValue);
  ASSERT_EQ(slider.size(), 1u);
  EXPECT_EQ(slider[0].name, "ZoomButton2");
  // The slider stands at the fifth root of the altitude's share, here about 0.758 for a quarter of
  // the range, which gives low altitudes more of its travel.
  EXPECT_NEAR(slider[0].x, std::pow((3200 - 0.3) / 12800, 0.2), 1e-6);
}

TEST_F(FrameTick, TheBrandPictureShowsFrom960PixelsAndTheHostBlockFollowsTheSize) {
  const struct {
    int width;
    uint32_t command;
  } cases[] = {{959, EZ3DcomDeactivate}, {960, EZ3DcomActivate}};
  for (const auto& c : cases) {
    Ui().ClearCalls();
    // With false as the last argument the sizes and the panel are updated without a frame.
    mGlobe->OnResize(nullptr, c.width, 700, false);
    EXPECT_EQ(Names(c.command), std::vector<std::string>{"VelmoraImgBt"}) << c.width;
    EXPECT_EQ(gHostBlock.mWidth, c.width);
    EXPECT_EQ(gHostBlock.mHeight, 700);
    EXPECT_EQ(gContext.mWindowWidth, c.width);
    EXPECT_EQ(mGlobe->mOpenGL->mWidth, c.width);
    EXPECT_EQ(Ui().CallsOf(EZ3DcomAdjust).size(), 1u);
  }
  EXPECT_EQ(CallsOf("SetSliderTranspPos").size(), 2u);
  EXPECT_EQ(standins::TotalFrames(), 0);
  mGlobe->OnResize(nullptr, 1024, 768, true);
  EXPECT_EQ(standins::gFrames[0], 1);
  EXPECT_EQ(mGlobe->mRefreshCountdown, 30);
  Ui().ClearCalls();
  // A width of 0 is refused as a whole: the panel hears nothing and the host block keeps the last
  // real size.
  mGlobe->OnResize(nullptr, 0, 768, true);
  EXPECT_TRUE(Ui().calls.empty());
  EXPECT_EQ(gHostBlock.mWidth, 1024);
}

TEST_F(FrameTick, TheWindowCannotBeSmallerThan800By480AndGrowsToTheScreen) {
  plat::MemoryBackend& mem = plat::UseMemoryBackend();
  mem.SetMetric(plat::SM_CXMAXIMIZED, 1920);
  mem.SetMetric(plat::SM_CYMAXIMIZED, 1040);
  mem.SetMetric(plat::SM_CXVIRTUALSCREEN, 3840);
  mem.SetMetric(plat::SM_CYVIRTUALSCREEN, 1080);
  // One monitor takes the maximised size, several take the whole virtual screen.
  for (int monitors : {1, 2}) {
    mem.SetMetric(plat::SM_CMONITORS, monitors);
    plat::MINMAXINFO info;
    info.ptMinTrackSize = {1, 1};
    mGlobe->GetMinMaxInfo(&info);
    EXPECT_EQ(info.ptMinTrackSize.x, 800);
    EXPECT_EQ(info.ptMinTrackSize.y, 480);
    EXPECT_EQ(info.ptMaxSize.x, monitors == 1 ? 1920 : 3840);
    EXPECT_EQ(info.ptMaxSize.y, monitors == 1 ? 1040 : 1080);
    EXPECT_EQ(info.ptMaxTrackSize.x, info.ptMaxSize.x);
    EXPECT_EQ(info.ptMaxPosition.x, 0);
  }
}

TEST_F(FrameTick, TheEndOfTheRunSavesTheSettingsOnlyWhenAsked) {
  testsupport::TempDir dir;
  gContext.mSettPath = dir.Path();
  const std::string file = dir.Path() + "/settings.txt";
  mGlobe->mMessEinheit = 1;
  mGlobe->Finish(false);
  EXPECT_FALSE(std::ifstream(file).good());
  // A second Finish on the same globe still writes the settings, to settings.txt in mSettPath.
  mGlobe->Finish(true);
  CTerraxParameter read;
  ASSERT_TRUE(read.LoadParams(file.c_str()));
  EXPECT_EQ(read.mMessEinheit, 1);
  EXPECT_EQ(mGlobe->mOpenGL->mContext, nullptr);
  // The path is global and must not keep naming this test's temporary folder.
  gContext.mSettPath.clear();
}

}  // namespace
