// The frame composition on the renderer's off-screen context: the tiles of the texture cache under
// the stencil rule over the base earth, in pixels where their geographic boxes lie; the level-0
// earth; the position frame of the measuring tools; the frame's order of steps and the orientation
// globe's viewport; print mode writing the first complete frame, or after its wait the frame of what
// has arrived.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "GlobeScene.h"
#include "TileFixtures.h"
#include "base/GraflibTga.h"
#include "globe/GlobalContext.h"
#include "interaction/Z3DReslistInterface.h"
#include "tests/globe/neighbour_stubs.h"

namespace {

using scene::Classify;
using scene::CSceneGlobe;

constexpr uint32_t kRed = 0xC80000;
constexpr uint32_t kGreen = 0x00C800;

// A folder that a death test's child writes into and its parent reads: named after the test, made
// anew by both; the child's own temporary folders go inside it (TMPDIR), since a child that ends the
// process removes none of them; the parent removes it with everything in it.
class SChildFolder {
 public:
  explicit SChildFolder(const std::string& name)
      : mPath(std::string(TERRAX_TEST_BIN_DIR) + "/" + name), mTmp("TMPDIR", Make(mPath)) {}
  ~SChildFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(mPath, ignored);
  }
  std::string operator/(const std::string& file) const { return mPath + "/" + file; }

 private:
  static const std::string& Make(const std::string& path) {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
    std::filesystem::create_directories(path, ignored);
    return path;
  }
  std::string mPath;
  testsupport::ScopedEnv mTmp;
};

class Frame : public ::testing::Test {
 protected:
  CSceneGlobe mGlobe;
};

// A stand-in of the UI library that finds every element and records its drawing commands in the
// neighbours' record ("UI Draw", "UI DrawBackdraw"), bound for the life of the object.
int gPlacement = 0;

int32_t RecordDrawing(uint32_t code, void* data) {
  switch (code) {
    case EZ3DcomSearchChild:
    case EZ3DcomSearchResource:
      static_cast<SZ3DcomData*>(data)->mObject = &gPlacement;
      return 1;
    case EZ3DcomDraw:
      neighbours::Record("UI Draw");
      return 1;
    case EZ3DcomDrawBackdraw:
      neighbours::Record("UI DrawBackdraw");
      return 1;
    default:
      return 0;
  }
}

class SDrawingInterface {
 public:
  SDrawingInterface() {
    mUi.Bind(RecordDrawing, &mHost);
    mUi.RegisterStartupReferences();
    gReslistInterface = &mUi;
  }
  ~SDrawingInterface() { gReslistInterface = nullptr; }

 private:
  SZ3DHostBlock mHost;
  CZ3DReslistInterface mUi;
};

// Whether the signs' step kept the globe's matrices of the frame for the next pick.
void ExpectSignMatricesOfTheGlobe(const C3DTerrax& globe) {
  const COpenGL& gl = *globe.mOpenGL;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(globe.mSignViewport[i], gl.mViewport[i]) << i;
  for (int i = 0; i < 16; ++i) {
    EXPECT_NEAR(globe.mSignModelview[i], gl.mModelview[i], 1e-4) << i;
    EXPECT_NEAR(globe.mSignProjection[i], gl.mProjection[i], 1e-4) << i;
  }
}

void ClearSignMatrices(C3DTerrax& globe) {
  for (int32_t& v : globe.mSignViewport) v = 0;
  for (double& v : globe.mSignModelview) v = 0;
  for (double& v : globe.mSignProjection) v = 0;
}

// Level 4 over the middle of tile (105, 22, 4): 9.0 to 10.8 degrees east, 50.4 to 48.6 north; its
// parent (52, 11, 3) spans 7.2 to 10.8 east and 50.4 to 46.8 north.
TEST_F(Frame, TilesOfTheLevelCoverCoarserOnesAndTheBaseEarthShowsOnlyWhereNoTileIs) {
  mGlobe.View(9.9, 49.5, 500);
  ASSERT_EQ(mGlobe.mLevel, 4);
  // The fine tile in a later slot: the sort puts it first.
  mGlobe.LoadSlot(2, CSegment(52, 11, 3), kGreen);
  mGlobe.LoadSlot(7, CSegment(105, 22, 4), kRed);
  ASSERT_EQ(mGlobe.mTextureCache.Sorted().front()->tile.level, 4);
  mGlobe.DrawEarth();
  struct Point {
    double lon, lat;
    uint32_t colour;
  };
  const Point points[] = {
      {9.9, 49.5, kRed},      {9.2, 50.3, kRed},      {10.7, 48.7, kRed},    // inside the fine tile
      {8.1, 49.5, kGreen},    {9.9, 48.0, kGreen},    {7.9, 48.2, kGreen},   // the parent beside it
      {11.7, 49.5, scene::kBase}, {11.7, 48.2, scene::kBase},               // neither
  };
  for (const Point& p : points) {
    EXPECT_EQ(Classify(mGlobe.ColourAt(p.lon, p.lat)), p.colour) << p.lon << ", " << p.lat;
  }
  // A tile of the level drawn after a coarser one still covers it: the finest-first order of the
  // slots is the cache's, whatever the slots' numbers are.
  mGlobe.LoadSlot(0, CSegment(53, 11, 3), kGreen);
  mGlobe.DrawEarth();
  EXPECT_EQ(Classify(mGlobe.ColourAt(11.7, 49.5)), kGreen);
  EXPECT_EQ(Classify(mGlobe.ColourAt(9.9, 49.5)), kRed);
}

TEST_F(Frame, BeforeTheFirstUploadALevelAboveZeroShowsTheBaseEarth) {
  mGlobe.View(9.9, 49.5, 500);
  ASSERT_TRUE(mGlobe.mTextureCache.Sorted().empty());
  mGlobe.DrawEarth();
  EXPECT_EQ(Classify(mGlobe.ColourAt(9.9, 49.5)), scene::kBase);
}

TEST_F(Frame, LevelZeroDrawsOnlyTheBaseEarth) {
  mGlobe.View(10, 50, 10000);
  ASSERT_EQ(mGlobe.mLevel, 0);
  mGlobe.LoadSlot(0, CSegment(5, 1, 0), kRed);
  mGlobe.DrawEarth();
  EXPECT_EQ(Classify(mGlobe.ColourAt(10, 50)), scene::kBase);
  EXPECT_EQ(Classify(mGlobe.ColourAt(20, 30)), scene::kBase);
}

TEST_F(Frame, ATileOutsideTheLevelsOrInASlotWithoutItsTexelsIsNotDrawn) {
  mGlobe.View(9.9, 49.5, 500);
  mGlobe.LoadSlot(3, CSegment(105, 22, 4), kRed);
  mGlobe.mTextureCache.Slot(3)->flags &= ~static_cast<uint32_t>(kSlotLoaded);  // as after a round dropped it
  mGlobe.LoadSlot(4, CSegment(105, 22, 15), kGreen);                           // no such level
  mGlobe.DrawEarth();
  EXPECT_EQ(Classify(mGlobe.ColourAt(9.9, 49.5)), scene::kBase);
}

// The position frame: the tile of mPositionTile with the ramp (row, column, 255), the row growing
// southwards and the column eastwards across the tile.
TEST_F(Frame, ThePositionFrameGivesTheRowAndColumnOfThePointInsideTheTile) {
  mGlobe.View(9.9, 49.5, 500);
  static_cast<CSegment&>(mGlobe.mPositionTile) = CSegment(105, 22, 4);
  mGlobe.DrawEarthOnly();
  glFinish();
  for (const double fx : {0.25, 0.5, 0.8}) {
    for (const double fy : {0.3, 0.5, 0.7}) {
      const double lon = 9.0 + 1.8 * fx;
      const double lat = 50.4 - 1.8 * fy;
      // The frame's matrices are those of the globe frame with the same camera.
      mGlobe.DrawEarth();
      float x = 0, y = 0;
      mGlobe.ProjectLonLat(static_cast<float>(lon), static_cast<float>(lat), &x, &y, nullptr);
      mGlobe.DrawEarthOnly();
      glFinish();
      unsigned char rgb[3];
      glReadPixels(static_cast<int>(x), static_cast<int>(y), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
      EXPECT_NEAR(rgb[0], 256 * fy, 6) << fx << " " << fy;
      EXPECT_NEAR(rgb[1], 256 * fx, 6) << fx << " " << fy;
      EXPECT_EQ(rgb[2], 255) << fx << " " << fy;
    }
  }
}

// The measuring tools' reading at the views above level 0: the tile the colour pass finds under a
// point, drawn with the ramp, gives back that point's longitude and latitude within a ramp texel.
// Tiles that came empty (rejected, never asked for again: a map without imagery of the level, as
// the demo world's satellite map below level 1) are globe under the pointer all the same.
TEST_F(Frame, ThePositionFrameAboveLevelZeroGivesThePointUnderThePixel) {
  for (const bool cameEmpty : {false, true}) {
    for (const float km : {12000.0f, 2500.0f, 500.0f}) {
      SCOPED_TRACE(testing::Message() << km << " km" << (cameEmpty ? ", the tiles came empty" : ""));
      mGlobe.mRejectedSegmentsSet.clear();
      mGlobe.View(9.9, 49.5, km);
      mGlobe.GetVisibleSegments(mGlobe.mLevel);
      if (cameEmpty) {
        mGlobe.mRejectedSegmentsSet = mGlobe.mVisibleSegmentsSet;
        mGlobe.GetVisibleSegments(mGlobe.mLevel);
        ASSERT_TRUE(mGlobe.mVisibleSegmentsSet.empty()) << "no tile is asked for again";
      }
      const double spread = km / 2500;  // degrees: the points stay inside the view
      for (const double lon : {9.9 - 1.6 * spread, 9.9, 9.9 + 2.2 * spread}) {
        for (const double lat : {49.5 - 1.3 * spread, 49.5, 49.5 + 0.8 * spread}) {
          mGlobe.DrawEarth();
          float x = 0, y = 0;
          mGlobe.ProjectLonLat(static_cast<float>(lon), static_cast<float>(lat), &x, &y, nullptr);
          const int px = static_cast<int>(x), row = static_cast<int>(y);
          CSegment tile;
          ASSERT_TRUE(mGlobe.PickSegment(px, scene::kHeight - 1 - row, &tile)) << lon << ", " << lat;
          EXPECT_EQ(tile.level, mGlobe.mLevel);
          static_cast<CSegment&>(mGlobe.mPositionTile) = tile;
          mGlobe.DrawEarthOnly();
          glFinish();
          unsigned char rgb[3];
          glReadPixels(px, row, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
          ASSERT_EQ(rgb[2], 255) << lon << ", " << lat;
          double west = 0, north = 0, width = 0, height = 0;
          mGlobe.mErde[tile.level]->GetTileRect(tile, west, north, width, height);
          EXPECT_NEAR(west + rgb[1] * width / 256, lon, width / 32 + 0.05);
          EXPECT_NEAR(north - rgb[0] * height / 256, lat, height / 32 + 0.05);
        }
      }
    }
  }
  mGlobe.mRejectedSegmentsSet.clear();
}

TEST_F(Frame, TheStepsOfAFrameRunInTheirOrderAndTheOrientationGlobeHasItsCorner) {
  const std::string sphere = mGlobe.mCacheFolder + "/LevelK.tga";
  ASSERT_TRUE(tilefix::WriteFile(sphere, tilefix::SolidTga(16, 16, 200, 0, 0)));
  mGlobe.mErdeSmall.CreateTexturedSphere(14.5f, 32, 32, sphere.c_str(), nullptr);
  mGlobe.mErdeSmall.MakeDisplayList();
  mGlobe.mOrientationCamera.Init();
  CGL_MatObject<double>::Matrix4Identity(mGlobe.mOrientationCamera.mRotation.mMatrix);
  mGlobe.View(9.9, 49.5, 500);
  // With a measuring leg the object lists' step shows in the record by its clip plane.
  mGlobe.mMessKreisList.NewCircle();
  SDrawingInterface ui;
  ClearSignMatrices(mGlobe);
  neighbours::Reset();
  mGlobe.DrawFrame();
  // The overlays' steps (graticule, line layers, labels, towns), the signs, the tools' cursor, the
  // measuring text and the crosshair are their own code here and draw between these.
  const std::vector<std::string> expected = {"SetBackClipPlane", "UI Draw", "UI DrawBackdraw"};
  EXPECT_EQ(neighbours::gCalls, expected);
  ExpectSignMatricesOfTheGlobe(mGlobe);
  // The small globe's viewport: 112 x aspect wide, 112 high, its lower left corner at
  // (320 - 201 - 112 x 4/3 / 2, 240 - 62 - 56) = (44, 122); its middle shows the red sphere.
  glFinish();
  unsigned char rgb[3];
  glReadPixels(44 + 74, 122 + 56, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_GT(rgb[0], 150);
  EXPECT_LT(rgb[2], 100);
  glReadPixels(40, 122 + 56, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_LT(rgb[0], 100) << "left of its viewport the globe's frame shows";
  // Hidden while the tools' mode flag is set.
  mGlobe.mOrientationGlobeHidden = true;
  mGlobe.DrawFrame();
  glFinish();
  glReadPixels(44 + 74, 122 + 56, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_LT(rgb[0], 150);
}

TEST_F(Frame, TheCaptureFrameAddsTheCreditStripAndTheStartUpFramesDrawOnlyTheInterface) {
  mGlobe.View(9.9, 49.5, 500);
  mGlobe.DrawScene(false);
  glFinish();
  unsigned char plain[3], strip[3];
  // The strip lies from (w - 204, 16) to (w - 14, 32) in window pixels.
  glReadPixels(scene::kWidth - 100, 24, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, plain);
  mGlobe.mMessKreisList.NewCircle();  // the object lists' step records its clip plane
  SDrawingInterface ui;
  ClearSignMatrices(mGlobe);
  neighbours::Reset();
  mGlobe.DrawSceneForCapture();
  glFinish();
  glReadPixels(scene::kWidth - 100, 24, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, strip);
  EXPECT_TRUE(plain[0] != strip[0] || plain[1] != strip[1] || plain[2] != strip[2]) << "the strip darkens the frame";
  // The capture has neither the interface nor its backdraw; its signs keep their matrices.
  EXPECT_EQ(neighbours::gCalls, (std::vector<std::string>{"SetBackClipPlane"}));
  ExpectSignMatricesOfTheGlobe(mGlobe);
  neighbours::Reset();
  mGlobe.IntroAction();
  EXPECT_EQ(neighbours::gCalls, (std::vector<std::string>{"UI Draw"}));
  // In print mode neither the intro frames nor the end screen draw anything.
  neighbours::Reset();
  gContext.mPrintGL = true;
  mGlobe.IntroAction();
  mGlobe.DrawEndScreen();
  gContext.mPrintGL = false;
  EXPECT_TRUE(neighbours::gCalls.empty());
}

TEST(DisplayOption, TheLegendButtonsSetTheirBytesOfTheTownDrawState) {
  C3DTerrax globe;
  const int ids[] = {28, 29, 30, 31, 32, 33, 34};
  const int bytes[] = {1, 2, 3, 4, 5, 6, 8};
  for (int i = 0; i < 7; ++i) {
    globe.SetDisplayOption(ids[i], true);
    EXPECT_EQ(globe.mTownDrawState[bytes[i]], 1) << ids[i];
  }
  globe.SetDisplayOption(30, false);
  EXPECT_EQ(globe.mTownDrawState[3], 0);
  uint8_t before[256];
  std::copy(std::begin(globe.mTownDrawState), std::end(globe.mTownDrawState), before);
  for (int id : {0, 27, 35, 226, -1}) {
    globe.SetDisplayOption(id, true);
    globe.SetDisplayOption(id, false);
  }
  EXPECT_TRUE(std::equal(std::begin(before), std::end(before), std::begin(globe.mTownDrawState)));
  EXPECT_EQ(globe.mTownDrawState[7], 0);
  delete globe.mOpenGL;
}

// Print mode, in a child process of its own: no file while the tiles are missing, then exactly one
// "<prefix>000.tga" of the print size and the end with exit code 0.
TEST(PrintModeDeathTest, TheFirstCompleteFrameIsWrittenAndTheProgramEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SChildFolder dir("globe-print-complete");
  const std::string prefix = dir / "print";
  EXPECT_EXIT(
      {
        CSceneGlobe globe;
        gContext.mPrintGL = true;
        gContext.mPrintFile = prefix;
        globe.View(9.9, 49.5, 500);
        globe.mOpenGL->mFrameComplete = 0;
        globe.DrawFrame();
        if (testsupport::PathExists(prefix + "000.tga")) std::_Exit(3);
        globe.mOpenGL->mFrameComplete = 1;
        globe.DrawFrame();
        std::_Exit(4);  // not reached: the frame ends the program
      },
      testing::ExitedWithCode(0), "");
  CGraflibTga tga;
  ASSERT_TRUE(tga.Read((prefix + "000.tga").c_str()));
  EXPECT_EQ(tga.mWidth, scene::kWidth);
  EXPECT_EQ(tga.mHeight, scene::kHeight);
  delete[] tga.mData;
  EXPECT_FALSE(testsupport::PathExists(prefix + "001.tga"));
}

// A tile that never comes does not keep print mode waiting for ever: after the wait the frame of what
// has arrived is written, and the missing tiles are named.
TEST(PrintModeDeathTest, AfterItsWaitPrintModeWritesWhatItHasAndNamesTheMissingTiles) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  SChildFolder dir("globe-print-late");
  const std::string prefix = dir / "late";
  EXPECT_EXIT(
      {
        CSceneGlobe globe;
        gContext.mPrintGL = true;
        gContext.mPrintFile = prefix;
        globe.View(9.9, 49.5, 500);
        // The round asked for two tiles; one of them is in the texture cache.
        globe.LoadSlot(0, CSegment(52, 11, 3), kGreen);
        globe.mVisibleSegmentList.push_back(CSegment(52, 11, 3));
        globe.mVisibleSegmentList.push_back(CSegment(105, 22, 4));
        globe.InitCacheLoading();
        globe.mOpenGL->mFrameComplete = 0;
        globe.mPrintWaitMs = 0;
        globe.DrawFrame();
        std::_Exit(4);
      },
      testing::ExitedWithCode(0), "missing: L=4 x=105 y=22\n");
  EXPECT_TRUE(testsupport::PathExists(prefix + "000.tga"));
}

}  // namespace
