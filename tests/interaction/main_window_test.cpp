// The globe in its window on the in-memory backend, with the program's routing and message loop: the
// close request's end screen with its yes and no, the window's size, and the timer's frame tick.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "globe/GlobalContext.h"
#include "tests/interaction/TestWindow.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/TempFiles.h"

namespace {

using standins::CallsOf;

class MainWindow : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    Ui().knots = {"EndKnot", "MainKnot"};
  }
};

TEST_F(MainWindow, TheCloseRequestShowsTheEndScreenAndItsYesEndsTheProgramSavingTheSettings) {
  testsupport::TempDir dir;
  gContext.mSettPath = dir.Path();
  CTestMainWindow window(kWidth, kHeight);
  window.mBackend.RequestClose(window.mHwnd);
  window.Run([this] { return mGlobe->mRenderMode == 2; }, 100);
  ASSERT_EQ(mGlobe->mRenderMode, 2) << "the end screen";
  EXPECT_TRUE(plat::IsWindow(window.mHwnd)) << "the window is not destroyed";
  EXPECT_FALSE(gQuitRequested);
  EXPECT_EQ(Names(EZ3DcomActivateKnot), std::vector<std::string>{"EndKnot"});
  // The program keeps running behind the end screen; a second close shows it again.
  EXPECT_FALSE(window.Run(nullptr, 50));
  window.mBackend.RequestClose(window.mHwnd);
  window.Run(nullptr, 20);
  EXPECT_EQ(Names(EZ3DcomActivateKnot).size(), 2u);

  // Yes: the loop ends; the end of the run saves the settings.
  mGlobe->mMessEinheit = 1;
  mGlobe->ExecuteCommand(78, 1);  // the end screen's "JaButton"
  EXPECT_TRUE(window.Run(nullptr, 50));
  mGlobe->Finish(true);
  CTerraxParameter saved;
  ASSERT_TRUE(saved.LoadParams((dir.Path() + "/settings.txt").c_str()));
  EXPECT_EQ(saved.mMessEinheit, 1);
  gContext.mSettPath.clear();
}

TEST_F(MainWindow, TheEndScreensNoReturnsToTheGlobe) {
  CTestMainWindow window(kWidth, kHeight);
  window.mBackend.RequestClose(window.mHwnd);
  window.Run([this] { return mGlobe->mRenderMode == 2; }, 100);
  ASSERT_EQ(mGlobe->mRenderMode, 2);
  Ui().ClearCalls();
  mGlobe->ExecuteCommand(79, 1);  // "NeinButton"
  EXPECT_EQ(mGlobe->mRenderMode, 0);
  EXPECT_EQ(Names(EZ3DcomActivateKnot), std::vector<std::string>{"MainKnot"});
  EXPECT_EQ(Names(EZ3DcomUnloadTableau), std::vector<std::string>{"TabEnd"});
  EXPECT_FALSE(window.Run(nullptr, 50)) << "the program goes on";
  EXPECT_FALSE(gQuitRequested);
}

TEST_F(MainWindow, TheTimerDrivesTheTickAndTheSizeReachesTheInterface) {
  CTestMainWindow window(kWidth, kHeight);
  mGlobe->mRotVelocityX = 2.0;
  window.Run([this] { return mGlobe->mRotVelocityX == 0.0; }, 2000);
  EXPECT_EQ(mGlobe->mRotVelocityX, 0.0) << "the throw ran out tick by tick";
  EXPECT_GT(standins::gFrames[0], 50);
  window.mBackend.Resize(window.mHwnd, 959, 600);
  window.Run([] { return gHostBlock.mWidth == 959; }, 100);
  EXPECT_EQ(gHostBlock.mWidth, 959);
  EXPECT_EQ(gContext.mWindowHeight, 600);
  EXPECT_EQ(Names(EZ3DcomDeactivate).back(), "VelmoraImgBt");
  // The window cannot be made smaller than 800 x 480.
  plat::RefreshSizeLimits(window.mHwnd);
  EXPECT_EQ(window.mBackend.Window(window.mHwnd).minWidth, 800);
  EXPECT_EQ(window.mBackend.Window(window.mHwnd).minHeight, 480);
}

}  // namespace
