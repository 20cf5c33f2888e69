// The view and the base map: the level of the zoom distance with its clip planes, the switch of the
// base map, the view centre; the globe turned by a movement and the fly-to steps against the
// formulas; a point of the surface in window coordinates against the globe's frame; the animated
// objects; the base map cut into its patch textures and replaced.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "GlobeScene.h"
#include "TileFixtures.h"
#include "globe/GlobalContext.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messagebox.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/graphics/file_writers.h"
#include "tests/support/PictureFixtures.h"

namespace {

using neighbours::CallsOf;
using scene::CSceneGlobe;

// What a stand-in of the UI library was told: the zoom slider's values and the compass ring's
// angles, in order. Every element is found.
std::vector<float> gSliderValues, gRingAngles;
int gPlacement = 0;

int32_t RecordSliderAndRing(uint32_t code, void* data) {
  auto* record = static_cast<SZ3DcomData*>(data);
  switch (code) {
    case EZ3DcomSearchChild:
    case EZ3DcomSearchResource:
      record->mObject = &gPlacement;
      return 1;
    case EZ3DcomSetSliderValue:
      if (record->mName == "ZoomButton2") gSliderValues.push_back(record->mX);
      return 1;
    case EZ3DcomSetImageAngle:
      if (record->mName == "TerraxRing") gRingAngles.push_back(*static_cast<const float*>(record->mData));
      return 1;
    default:
      return 0;
  }
}

class View : public ::testing::Test {
 protected:
  CSceneGlobe mGlobe;
};

// ---- levels of detail

TEST_F(View, TheZoomDistanceChoosesTheLevelAndAChangeOfLevelSetsItsClipPlanes) {
  struct Case {
    int mapType;
    float zoomKm;
    int level;
  };
  const Case cases[] = {{1, 10000, 0}, {1, 6400, 1}, {1, 5000, 1}, {1, 100, 6}, {1, 92, 7},  {0, 92, 7},
                        {1, 0.3f, 14}, {0, 0.3f, 7}, {6, 0.3f, 7}, {1, 4, 11},  {1, 4.01f, 10}};
  for (const Case& c : cases) {
    mGlobe.mMapType = c.mapType;
    mGlobe.mMaxLevel = c.mapType == 1 ? 15 : 8;
    mGlobe.mLevel = -1;
    gContext.gZoomDistanceKm = c.zoomKm;
    EXPECT_EQ(mGlobe.GetLevelParams(), c.level) << c.mapType << " " << c.zoomKm;
    EXPECT_EQ(mGlobe.mLevel, c.level);
    EXPECT_EQ(mGlobe.mOpenGL->mNear, gLevelClipPlanes[c.level].nearPlane) << c.zoomKm;
    EXPECT_EQ(mGlobe.mOpenGL->mFar, gLevelClipPlanes[c.level].farPlane) << c.zoomKm;
  }
  // The same level again leaves the planes alone; a negative distance sets them anyway.
  mGlobe.mOpenGL->SetClipPlanes(1, 2);
  mGlobe.GetLevelParams();
  EXPECT_EQ(mGlobe.mOpenGL->mNear, 1);
  gContext.gZoomDistanceKm = -1;
  EXPECT_EQ(mGlobe.GetLevelParams(), 14);
  mGlobe.mOpenGL->SetClipPlanes(1, 2);
  EXPECT_EQ(mGlobe.GetLevelParams(), 14);
  EXPECT_EQ(mGlobe.mOpenGL->mNear, gLevelClipPlanes[14].nearPlane);
}

TEST_F(View, AnotherBaseMapRefetchesEveryTileLoadsItsPictureAndRaisesTheZoom) {
  mGlobe.View(9.9, 49.5, 10);
  ASSERT_EQ(mGlobe.mMapType, 1);
  mGlobe.LoadSlot(3, CSegment(105, 22, 4), 0xC80000);
  tilefix::WriteFile(mGlobe.mCacheFolder + "/Level1phy.jpg", tilefix::SolidJpeg(40, 20, 3, 0, 0xC8, 0));
  // The same map changes nothing.
  mGlobe.mRefreshCountdown = 0;
  mGlobe.SetMapType(1);
  EXPECT_NE(mGlobe.mTextureCache.Slot(3)->flags, 0u);
  EXPECT_EQ(mGlobe.mRefreshCountdown, 0);
  // Satellite to physical at 10 km.
  mGlobe.SetMapType(0);
  EXPECT_EQ(mGlobe.mMapType, 0);
  EXPECT_EQ(mGlobe.mTextureCache.Slot(3)->flags, 0u);
  EXPECT_EQ(mGlobe.mMaxLevel, 8);
  EXPECT_EQ(mGlobe.mZoomMin, 40);
  EXPECT_EQ(gContext.gZoomDistanceKm, 40.0f);
  EXPECT_EQ(mGlobe.mRefreshCountdown, 30);
  EXPECT_LE(mGlobe.GetLevelParams(), 7);
  // The 50 base textures now hold the physical map's texels.
  unsigned char texel[4 * 4 * 3];
  glBindTexture(GL_TEXTURE_2D, mGlobe.mBaseTextures[17]);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
  glBindTexture(GL_TEXTURE_2D, 0);
  EXPECT_LT(texel[0], 20);
  EXPECT_GT(texel[1], 180);
  EXPECT_LT(texel[2], 20);
}

TEST_F(View, TheViewCentreFromTheRotations) {
  struct Case {
    double rotX, rotY;
    float lon, lat;
  };
  // lon = -(rotY + 90), brought into -180..180; lat = -rotX, brought into -90..90 by steps of 180.
  const Case cases[] = {{-50, -100, 10, 50}, {0, 270, 0, 0}, {0, 90, -180, 0}, {0, -270, 180, 0},
                        {-95, 0, -90, -85}, {85, 0, -90, -85}};
  for (const Case& c : cases) {
    mGlobe.mRotX = c.rotX;
    mGlobe.mRotY = c.rotY;
    mGlobe.UpdateLonLat();
    EXPECT_FLOAT_EQ(mGlobe.mCenterLon, c.lon) << c.rotX << " " << c.rotY;
    EXPECT_FLOAT_EQ(mGlobe.mCenterLat, c.lat) << c.rotX << " " << c.rotY;
  }
  // With an output, the centre's tile at the current level: (10, 50) at level 3 is (52, 11).
  mGlobe.mRotX = -50;
  mGlobe.mRotY = -100;
  mGlobe.mLevel = 3;
  int32_t tile[2] = {-1, -1};
  mGlobe.UpdateLonLat(tile);
  EXPECT_EQ(tile[0], 52);
  EXPECT_EQ(tile[1], 11);
}

// ---- view motion

TEST(WrapAngle, BringsAnAngleIntoOneTurn) {
  struct Case {
    double in, out;
  };
  const Case cases[] = {{-10, 350}, {0, 0}, {359.5, 359.5}, {360, 0}, {725, 5}, {-720, 0}, {-1e-15, 0}, {1e9, 280}};
  for (const Case& c : cases) {
    double a = c.in;
    WrapAngle360(a);
    EXPECT_NEAR(a, c.out, 1e-9) << c.in;
    EXPECT_GE(a, 0);
    EXPECT_LT(a, 360);
  }
  double nan = std::nan("");
  WrapAngle360(nan);
  EXPECT_EQ(nan, 0);
}

TEST_F(View, ATurnIsHalvedWidenedTowardsThePolesTurnedByTheHeadingAndKeptInItsLimits) {
  struct Case {
    double rotX, rotY, rotZ;
    float dx, dy;
    double stepLat, stepLon;
  };
  const double c60 = 1 / std::cos(60 * DEG_TO_RAD);
  const Case cases[] = {
      {0, 100, 0, 4, 2, 1, 2},          // half of each
      {60, 100, 0, 4, 0, 0, 2 * c60},   // the longitude step widened by 1 / cos 60 = 2
      {0, 100, 90, 4, 2, 2, -1},        // turned by a heading of 90 degrees
      {0, 100, 180, 4, 2, -1, -2},
  };
  for (const Case& c : cases) {
    mGlobe.mRotX = c.rotX;
    mGlobe.mRotY = c.rotY;
    mGlobe.mRotZ = c.rotZ;
    mGlobe.RotateGlobe(c.dx, c.dy);
    EXPECT_NEAR(mGlobe.mRotVelocityX, c.stepLat, 1e-5) << c.rotZ;
    EXPECT_NEAR(mGlobe.mRotVelocityY, c.stepLon, 1e-5) << c.rotZ;
    EXPECT_NEAR(mGlobe.mRotX, c.rotX + c.stepLat, 1e-5) << c.rotZ;
    EXPECT_NEAR(mGlobe.mRotY, c.rotY + c.stepLon, 1e-5) << c.rotZ;
    // The steps are single-precision numbers.
    EXPECT_EQ(mGlobe.mRotVelocityX, static_cast<double>(static_cast<float>(mGlobe.mRotVelocityX)));
  }
  // 84 + 2 stops at 85, -84 - 2 at -85; a longitude of -10 becomes 350.
  mGlobe.mRotZ = 0;
  mGlobe.mRotX = 84;
  mGlobe.RotateGlobe(0, 4);
  EXPECT_EQ(mGlobe.mRotX, 85);
  mGlobe.mRotX = -84;
  mGlobe.RotateGlobe(0, -4);
  EXPECT_EQ(mGlobe.mRotX, -85);
  mGlobe.mRotX = 0;
  mGlobe.mRotY = -6;
  mGlobe.RotateGlobe(-8, 0);
  EXPECT_NEAR(mGlobe.mRotY, 350, 1e-9);
  // A turn starts the countdown to the next round when none runs, and clears the all-loaded mark.
  mGlobe.mRefreshCountdown = 0;
  mGlobe.mAllTilesLoaded = true;
  mGlobe.mViewMoved = false;
  mGlobe.RotateGlobe(1, 1);
  EXPECT_EQ(mGlobe.mRefreshCountdown, 30);
  EXPECT_TRUE(mGlobe.mViewMoved);
  EXPECT_FALSE(mGlobe.mAllTilesLoaded);
  mGlobe.mRefreshCountdown = 7;
  mGlobe.RotateGlobe(1, 1);
  EXPECT_EQ(mGlobe.mRefreshCountdown, 7);
}

TEST_F(View, AFlyToOfFortyStepsClimbsTenTimesDescendsThirtyAndEndsWithTheViewAction) {
  mGlobe.mCenterLon = 10;
  mGlobe.mCenterLat = 50;
  mGlobe.mRotZ = 0;
  mGlobe.mTilt = 0;
  gContext.gZoomDistanceKm = 1000;
  mGlobe.mFlyStep = 0;
  mGlobe.mFlySteps = 40;
  mGlobe.mFlyZoomOutSteps = 10;
  mGlobe.mFlyLon = 0.5f;
  mGlobe.mFlyLat = -0.25f;
  mGlobe.mFlyHeading = 1;
  mGlobe.mFlyTilt = 0.5f;
  mGlobe.mFlyZoomOut = 100;
  mGlobe.mFlyZoomIn = 50;
  mGlobe.mFlyToDocument = true;
  SZ3DHostBlock host;
  CZ3DReslistInterface ui;
  ui.Bind(RecordSliderAndRing, &host);
  ui.RegisterStartupReferences();
  gReslistInterface = &ui;
  gSliderValues.clear();
  gRingAngles.clear();
  neighbours::Reset();
  float highest = 0;
  int steps = 0;
  while (mGlobe.FlyStep()) {
    ++steps;
    highest = std::max(highest, gContext.gZoomDistanceKm);
    // Each step shows the new height on the zoom slider and turns the compass ring with the view.
    ASSERT_EQ(gSliderValues.size(), static_cast<size_t>(steps));
    EXPECT_FLOAT_EQ(gSliderValues.back(), CZ3DReslistInterface::ZoomSliderValue(gContext.gZoomDistanceKm));
    ASSERT_EQ(gRingAngles.size(), static_cast<size_t>(steps));
    EXPECT_FLOAT_EQ(gRingAngles.back(), static_cast<float>(-mGlobe.mRotZ));
    EXPECT_FLOAT_EQ(mGlobe.mRingAngle, static_cast<float>(-mGlobe.mRotZ));
    EXPECT_NEAR(mGlobe.mTransZ, gContext.gZoomDistanceKm / 255.12 + gContext.mCamera.mEye.z + 25, 1e-9);
    EXPECT_EQ(mGlobe.mRefreshCountdown, 10);
    EXPECT_EQ(mGlobe.mFlyToDocument, steps < 40);
  }
  EXPECT_EQ(steps, 40);
  EXPECT_FLOAT_EQ(highest, 2000);                       // ten climbs of 100
  EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, 500);       // then thirty descents of 50
  EXPECT_FLOAT_EQ(static_cast<float>(mGlobe.mCenterLon), 30);
  EXPECT_FLOAT_EQ(static_cast<float>(mGlobe.mCenterLat), 40);
  EXPECT_DOUBLE_EQ(mGlobe.mRotY, -30.0 - 90);
  EXPECT_DOUBLE_EQ(mGlobe.mRotX, -40.0);
  EXPECT_DOUBLE_EQ(mGlobe.mRotZ, 40);
  EXPECT_DOUBLE_EQ(mGlobe.mTilt, 20);
  EXPECT_EQ(CallsOf("Action"), (std::vector<std::string>{"Action 0 0"}));
  EXPECT_EQ(gSliderValues.size(), 40u);
  EXPECT_EQ(gRingAngles.size(), 40u);
  EXPECT_EQ(mGlobe.mLevel, 4) << "the level of 500 km";
  // After the last step nothing changes.
  neighbours::Reset();
  const double rotY = mGlobe.mRotY;
  EXPECT_FALSE(mGlobe.FlyStep());
  EXPECT_EQ(mGlobe.mRotY, rotY);
  EXPECT_TRUE(neighbours::gCalls.empty());
  EXPECT_EQ(gSliderValues.size(), 40u);
  EXPECT_EQ(gRingAngles.size(), 40u);
  gReslistInterface = nullptr;
}

TEST_F(View, APointOfTheSurfaceLandsWhereTheGlobesFrameProjectsIt) {
  mGlobe.View(10, 50, 3000);
  mGlobe.DrawEarth();  // the frame's matrices
  const COpenGL& gl = *mGlobe.mOpenGL;
  for (double lon = -10; lon <= 30; lon += 5) {
    for (double lat = 35; lat <= 65; lat += 5) {
      float x = 0, y = 0, z = 0;
      mGlobe.ProjectLonLat(static_cast<float>(lon), static_cast<float>(lat), &x, &y, &z);
      const double f = lat * DEG_TO_RAD, l = lon * DEG_TO_RAD;
      GLdouble wx, wy, wz;
      gluProject(-25 * std::cos(f) * std::cos(l), 25 * std::sin(f), 25 * std::cos(f) * std::sin(l), gl.mModelview,
                 gl.mProjection, gl.mViewport, &wx, &wy, &wz);
      EXPECT_NEAR(x, wx, 1e-3) << lon << " " << lat;
      EXPECT_NEAR(y, wy, 1e-3) << lon << " " << lat;
      EXPECT_NEAR(z, wz, 1e-5) << lon << " " << lat;
    }
  }
  // The view centre lies in the middle of the window.
  float x = 0, y = 0;
  mGlobe.ProjectLonLat(10, 50, &x, &y, nullptr);
  EXPECT_NEAR(x, scene::kWidth / 2.0, 0.5);
  EXPECT_NEAR(y, scene::kHeight / 2.0, 0.5);
}

TEST(TurnAboutY, TurnsTheOffsetsAndRoundsThemToSinglePrecision) {
  CVector3<double> p(3, 7, 1);
  const CVector3<double> centre(1, 0, 1);
  RotateVec3Y(p, centre, 1, 0);  // a quarter turn: the offset (2, 0) becomes (0, 2)
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.z, 3, 1e-12);
  EXPECT_EQ(p.y, 7);
  CVector3<double> q(0.1, 0, 0);
  RotateVec3Y(q, CVector3<double>(1000, 0, 0), 0, 1);  // no turn: only the rounding of the offset
  EXPECT_EQ(q.x, 1000 + static_cast<double>(static_cast<float>(0.1 - 1000)));
}

// ---- animated objects

class Animation : public View {
 protected:
  void SetUp() override {
    ASSERT_TRUE(getcwd(mSavedDir, sizeof mSavedDir));
    ASSERT_EQ(chdir(mFolder.Path().c_str()), 0);  // the models' folder lies beside the program
  }
  void TearDown() override { ASSERT_EQ(chdir(mSavedDir), 0); }
  int Models() const { return mGlobe.m3DObjectLists[0].mCount; }

  testsupport::TempDir mFolder;
  char mSavedDir[4096] = {};
};

TEST_F(Animation, AModelThatIsMissingLeavesTheListAsItWasAndIsReportedOnce) {
  plat::MessageBoxRecorder boxes;
  const int before = Models();
  mGlobe.mObjectAnimation = true;  // the state of the animations is worked out again: none runs
  mGlobe.StartAnimation(0);
  EXPECT_EQ(Models(), before);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "Datei nicht gefunden: 3DObjects\\Boeing747Farbe.3dl");
  EXPECT_EQ(mGlobe.mActive3DObject, nullptr);
  EXPECT_FALSE(mGlobe.mObjectAnimation);
}

TEST_F(Animation, AModelStartsMovingOnItsPathAndBecomesTheActiveOne) {
  ASSERT_EQ(mkdir("3DObjects", 0700), 0);
  const fixtures::Bytes model = fixtures::ModelFile({fixtures::Material{}}, {fixtures::TriangleChunk()});
  ASSERT_TRUE(testsupport::WriteFile("3DObjects/Frachter.3dl", model.Data()));
  ASSERT_TRUE(testsupport::WriteFile("3DObjects/ufo.3dl", model.Data()));
  mGlobe.StartAnimation(2);
  ASSERT_EQ(Models(), 1);
  C3DObjectListElem* ship = mGlobe.m3DObjectLists[0].mLast;
  EXPECT_EQ(mGlobe.mActive3DObject, ship);
  EXPECT_EQ(ship->mKindNumber, 3);
  EXPECT_EQ(ship->mRadius, 25.0f);
  EXPECT_FLOAT_EQ(ship->mScale, 0.0015f);
  EXPECT_EQ(ship->mSteps[1], 0.01f);
  EXPECT_EQ(ship->mFlags & 0xe0000fu, 0xa0000fu) << "built, visible, animated, active; moving on the ground";
  EXPECT_TRUE(mGlobe.IsOption(OPTION_3DOBJECTS));
  // A flying model takes over as the active one.
  mGlobe.StartAnimation(13);
  ASSERT_EQ(Models(), 2);
  EXPECT_EQ(mGlobe.mActive3DObject->mFlags & 0xe00000u, 0xe00000u);
  EXPECT_EQ(ship->mFlags & 8u, 0u);
}

TEST_F(Animation, TheCloudsAreMadeOnceAndStartAgainFromTheirFirstAngle) {
  // Each start works out again whether an animated model runs (none does here).
  mGlobe.mObjectAnimation = true;
  mGlobe.StartAnimation(6);
  EXPECT_FALSE(mGlobe.mObjectAnimation);
  CGL_TextureAnimation* clouds = mGlobe.mCloudAnimation;
  ASSERT_NE(clouds, nullptr);
  EXPECT_EQ(clouds->mFrameCount, 288);
  EXPECT_STREQ(clouds->mFramePrefix, "Grafiken\\WolkenGlobal\\bmb");
  // Turned by -20 degrees about y: the x axis goes to (cos 20, 0, sin 20).
  EXPECT_NEAR(clouds->mMatrix[0], std::cos(20 * DEG_TO_RAD), 1e-6);
  EXPECT_NEAR(clouds->mMatrix[2], std::sin(20 * DEG_TO_RAD), 1e-6);
  clouds->mAngles[1] = 33;
  mGlobe.mObjectAnimation = true;
  mGlobe.StartAnimation(6);
  EXPECT_FALSE(mGlobe.mObjectAnimation);
  EXPECT_EQ(mGlobe.mCloudAnimation, clouds);
  EXPECT_EQ(clouds->mAngles[1], 0);
  mGlobe.mObjectAnimation = true;
  mGlobe.StartAnimation(7);
  EXPECT_FALSE(mGlobe.mObjectAnimation);
  ASSERT_NE(mGlobe.mCycloneAnimation, nullptr);
  EXPECT_EQ(mGlobe.mCycloneAnimation->mSteps[2], 0.05);
}

// ---- split base-map textures

struct SSplit {
  int w, h;
  int pw, ph;
};

// A picture whose blocks of pw x ph pixels each have their own colour: block (r, c) is
// (20 r + 10, 20 c + 10, 90); the pixels beyond the tenth column or fifth row keep the last block's.
std::string BlockPicture(int w, int h, int pw, int ph) {
  picfix::Bytes pixels(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(20 * std::min(y / ph, 9) + 10);
      p[1] = static_cast<unsigned char>(20 * std::min(x / pw, 9) + 10);
      p[2] = 90;
    }
  const picfix::Bytes jpeg = picfix::JpegBytes(w, h, 3, pixels, 100);
  return std::string(jpeg.begin(), jpeg.end());
}

TEST_F(View, TheBaseMapIsCutIntoItsPatchesRowByRowFromTheTopLeft) {
  const STextureParams params{GL_NEAREST, GL_LINEAR, false, false};
  // 40 x 20 gives 4 x 4 patches; 45 x 23 the same with its rest unused; 50 x 25 gives patches of 5,
  // rows of 15 bytes.
  const SSplit cases[] = {{40, 20, 4, 4}, {45, 23, 4, 4}, {50, 25, 5, 5}};
  for (const SSplit& c : cases) {
    const std::string file = mGlobe.mCacheFolder + "/split.jpg";
    ASSERT_TRUE(tilefix::WriteFile(file, BlockPicture(c.w, c.h, c.pw, c.ph)));
    GLuint* names = mGlobe.CreateSplitTextures(file.c_str(), 10, 5, params);
    for (int r = 0; r < 5; ++r) {
      for (int col = 0; col < 10; ++col) {
        const GLuint name = names[r * 10 + col];
        ASSERT_NE(name, 0u);
        glBindTexture(GL_TEXTURE_2D, name);
        GLint w = 0, h = 0, minFilter = 0, wrap = 0;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
        EXPECT_EQ(w, c.pw);
        EXPECT_EQ(h, c.ph);
        EXPECT_EQ(minFilter, GL_NEAREST);
        EXPECT_EQ(wrap, GL_CLAMP_TO_EDGE);
        std::vector<unsigned char> texels(static_cast<size_t>(c.pw) * c.ph * 3);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
        // The middle texel names its block (neighbouring blocks differ by 20; the JPEG's edges blur).
        const unsigned char* m = &texels[(static_cast<size_t>(c.ph / 2) * c.pw + c.pw / 2) * 3];
        EXPECT_NEAR(m[0], 20 * r + 10, 9) << c.w << " patch " << r << "," << col;
        EXPECT_NEAR(m[1], 20 * col + 10, 9) << c.w << " patch " << r << "," << col;
      }
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(50, names);
    delete[] names;
  }
}

TEST_F(View, AMissingOrGreyBaseMapLeavesTheTexturesAndReplacingFillsThemAnew) {
  const STextureParams params{GL_LINEAR, GL_LINEAR, false, false};
  const std::string grey = mGlobe.mCacheFolder + "/grey.jpg";
  ASSERT_TRUE(tilefix::WriteFile(grey, tilefix::SolidJpeg(40, 20, 1, 128, 0, 0)));
  for (const std::string& file : {mGlobe.mCacheFolder + "/none.jpg", grey}) {
    GLuint* names = mGlobe.CreateSplitTextures(file.c_str(), 10, 5, params);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(names[i], 0u) << file;
    mGlobe.ReplaceSplitTextures(file.c_str(), names, 10, 5);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(names[i], 0u) << file;
    // A base map that arrives later is cut into textures under the same array.
    const std::string good = mGlobe.mCacheFolder + "/good.jpg";
    ASSERT_TRUE(tilefix::WriteFile(good, BlockPicture(40, 20, 4, 4)));
    mGlobe.ReplaceSplitTextures(good.c_str(), names, 10, 5);
    for (int i = 0; i < 50; ++i) EXPECT_NE(names[i], 0u) << file;
    // One of another size re-specifies them.
    ASSERT_TRUE(tilefix::WriteFile(good, BlockPicture(60, 30, 6, 6)));
    const GLuint first = names[0];
    mGlobe.ReplaceSplitTextures(good.c_str(), names, 10, 5);
    EXPECT_EQ(names[0], first);
    GLint w = 0;
    glBindTexture(GL_TEXTURE_2D, first);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(w, 6);
    glDeleteTextures(50, names);
    delete[] names;
  }
}

}  // namespace
