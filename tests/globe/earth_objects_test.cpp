// The earth objects of start-up: the level ellipsoids against the level table, the base map chosen by
// the map type and fetched when missing, the relief patches, the urban areas loaded once, and the
// resident memory of all of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messagebox.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"
#include "tools/fakeserver/FakeContentServer.h"

namespace {

using neighbours::CallsOf;

// The interface as far as the progress box goes: every element is there; the texts and the knot's
// switching are recorded in order with the other calls.
int32_t RecordInterface(uint32_t code, void* data) {
  static int placement;
  auto* record = static_cast<SZ3DcomData*>(data);
  switch (code) {
    case EZ3DcomSearchChild:
      record->mObject = &placement;
      return 1;
    case EZ3DcomSetString:
      neighbours::gCalls.push_back("UI SetString " + record->mName + " " + record->mText);
      return 1;
    case EZ3DcomActivateKnot:
    case EZ3DcomDeactivateKnot:
      neighbours::gCalls.push_back(
          std::string(code == EZ3DcomActivateKnot ? "UI ActivateKnot " : "UI DeactivateKnot ") +
          static_cast<const char*>(data));
      return 1;
    default:
      return 0;
  }
}

// The globe with the content server's files behind the program's HTTP binding and the interface
// recorded.
class EarthObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseTestContext(64, 64);
    neighbours::Reset();
    mSavedCache = gContext.mCachePath;
    mSavedScript = gContext.mServerScript;
    gContext.mCachePath = mCache.Path();
    gContext.mServerScript = "/cgi-bin/segloader8t";
    ASSERT_GT(mServer.Start(), 0);
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
    mSavedHttp = gWinHttp;
    gWinHttp = &mHttp;
    mInterface.Bind(RecordInterface, &gHostBlock);
    mSavedInterface = gReslistInterface;
    gReslistInterface = &mInterface;
    mGlobe.mServerLink.mDownloadPauseMs = 1;
    Terrax3D = &mGlobe;
  }
  void TearDown() override {
    Terrax3D = nullptr;
    gReslistInterface = mSavedInterface;
    gWinHttp = mSavedHttp;
    mHttp.CloseConnection();
    gContext.mCachePath = mSavedCache;
    gContext.mServerScript = mSavedScript;
  }
  std::string Cached(const std::string& name) const { return mCache.Path() + "\\" + name; }
  // The server paths asked for with "?file=", in order.
  std::vector<std::string> Fetched() const {
    std::vector<std::string> paths;
    for (const fakeserver::Request& r : mServer.Requests())
      if (r.query.compare(0, 5, "file=") == 0) paths.push_back(r.query.substr(5));
    return paths;
  }

  testsupport::TempDir mCache;
  std::string mSavedCache;
  const char* mSavedScript = nullptr;
  fakeserver::FakeContentServer mServer;
  CWinHttp mHttp;
  CWinHttp* mSavedHttp = nullptr;
  CZ3DReslistInterface mInterface;
  CZ3DReslistInterface* mSavedInterface = nullptr;
  plat::MessageBoxRecorder mBoxes;
  CTestGlobe mGlobe;
};

// The level table: segments once round and pole to pole, tile columns and rows.
struct SLevelRow {
  int lon, lat, columns, rows;
  int testLon, testLat, testColumns, testRows;
};
const SLevelRow kLevels[kLevelCount] = {
    {80, 40, 10, 5, 10, 5, 10, 5},
    {320, 160, 20, 10, 20, 10, 20, 10},
    {200, 100, 50, 25, 100, 50, 50, 25},
    {400, 200, 100, 50, 100, 50, 100, 50},
    {800, 400, 200, 100, 200, 100, 200, 100},
    {800, 400, 400, 200, 400, 200, 400, 200},
    {1600, 800, 800, 400, 800, 400, 800, 400},
    {1600, 800, 1600, 800, 1600, 800, 1600, 800},
    {4800, 2400, 4800, 2400, 4800, 2400, 4800, 2400},
    {9600, 4800, 9600, 4800, 9600, 4800, 9600, 4800},
    {15360, 7680, 15360, 7680, 15360, 7680, 15360, 7680},
    {30720, 15360, 30720, 15360, 30720, 15360, 30720, 15360},
    {61440, 30720, 61440, 30720, 61440, 30720, 61440, 30720},
    {122880, 61440, 122880, 61440, 122880, 61440, 122880, 61440},
    {245760, 122880, 245760, 122880, 245760, 122880, 245760, 122880},
};

void ExpectShape(const CGL_EllipsoidPatched* e, int lon, int lat, int columns, int rows, int level) {
  ASSERT_NE(e, nullptr) << level;
  EXPECT_EQ(e->mLonSegments, lon) << level;
  EXPECT_EQ(e->mLatSegments, lat) << level;
  EXPECT_EQ(e->mColumns, columns) << level;
  EXPECT_EQ(e->mRows, rows) << level;
  EXPECT_EQ(e->mTileCount, static_cast<int64_t>(columns) * rows) << level;
  EXPECT_EQ(e->mRadiusA, 25.0f) << level;
  EXPECT_EQ(e->mRadiusB, 25.0f) << level;
  EXPECT_FLOAT_EQ(e->mShapeColor[0], 0.47843137f) << level;
  EXPECT_FLOAT_EQ(e->mShapeColor[1], 0.85882354f) << level;
  EXPECT_FLOAT_EQ(e->mShapeColor[2], 0.98431373f) << level;
  EXPECT_FLOAT_EQ(e->mShapeColor[3], 1.0f) << level;
  // The object matrix turns the earth by one tile height about y.
  EXPECT_FLOAT_EQ(e->mTileDegrees, 180.0f / rows) << level;
}

TEST_F(EarthObjects, EveryLevelHasTheShapeOfTheLevelTable) {
  mGlobe.mMapType = 1;
  // A base map of 40 x 20 pixels on the server: 10 x 5 patches of 4 x 4.
  const picfix::Bytes grey(40 * 20 * 3, 128);
  const picfix::Bytes jpeg = picfix::JpegBytes(40, 20, 3, grey);
  mServer.SetFile("Level1sat.jpg", std::string(jpeg.begin(), jpeg.end()));
  mGlobe.InitErde();
  mGlobe.InitErde2();
  for (int level = 0; level < kLevelCount; ++level) {
    const SLevelRow& r = kLevels[level];
    ExpectShape(mGlobe.mErde[level], r.lon, r.lat, r.columns, r.rows, level);
    ExpectShape(mGlobe.mErdeSegments[level], r.testLon, r.testLat, r.testColumns, r.testRows, level);
    EXPECT_EQ(mGlobe.mErde[level]->mListId, 0u) << "nothing compiled at level " << level;
    if (level > 0) {  // the tile steps: segments per tile
      EXPECT_EQ(mGlobe.mErde[level]->mPsegS, r.lon / r.columns) << level;
      EXPECT_EQ(mGlobe.mErde[level]->mPsegT, r.lat / r.rows) << level;
    }
  }
  // Level 0 carries the base map's 10 x 5 textures, linear, without mipmaps.
  EXPECT_EQ(mGlobe.mErde[0]->mTileTextures, mGlobe.mBaseTextures);
  EXPECT_NE(mGlobe.mBaseTextures, nullptr);
  EXPECT_EQ(mGlobe.mErde[0]->mBits, 24);
  EXPECT_EQ(mGlobe.mErde[0]->mObjectId, 0);
  // The fetched satellite map was cut into the 50 textures, filtered linearly.
  EXPECT_EQ(Fetched(), std::vector<std::string>{"Level1sat.jpg"});
  for (int i = 0; i < 50; ++i) {
    const GLuint name = mGlobe.mBaseTextures[i];
    ASSERT_TRUE(name != 0 && glIsTexture(name)) << i;
    glBindTexture(GL_TEXTURE_2D, name);
    GLint w = 0, h = 0, minFilter = 0, magFilter = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magFilter);
    EXPECT_EQ(w, 4) << i;
    EXPECT_EQ(h, 4) << i;
    EXPECT_EQ(minFilter, GL_LINEAR) << i;
    EXPECT_EQ(magFilter, GL_LINEAR) << i;
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(EarthObjects, TheMapTypeChoosesTheBaseMapAndTheLimits) {
  struct SCase {
    int mapType;
    const char* file;
    int maxLevel, zoomMin;  // -1: left as they were
  } cases[] = {
      {0, "Level1phy.jpg", 8, 40}, {1, "Level1sat.jpg", 15, 0}, {6, "Level1pol.jpg", 8, 40},
      {3, "Level1phy.jpg", -1, -1}, {-2, "Level1phy.jpg", -1, -1},
  };
  for (const SCase& c : cases) {
    neighbours::Reset();
    mServer.SetFile(c.file, std::string("JPEG of ") + c.file);
    mGlobe.mMapType = c.mapType;
    mGlobe.mMaxLevel = 11;
    mGlobe.mZoomMin = 77;
    const std::string path = mGlobe.GetBaseTextureFile();
    EXPECT_EQ(path, Cached(c.file)) << c.mapType;
    EXPECT_EQ(mGlobe.mMaxLevel, c.maxLevel < 0 ? 11 : c.maxLevel) << c.mapType;
    EXPECT_EQ(mGlobe.mZoomMin, c.zoomMin < 0 ? 77 : c.zoomMin) << c.mapType;
    EXPECT_EQ(testsupport::ReadFile(mCache / c.file), std::string("JPEG of ") + c.file);
  }
  // Each file was fetched once, under its own name; once there it is not asked for again.
  EXPECT_EQ(Fetched(), (std::vector<std::string>{"Level1phy.jpg", "Level1sat.jpg", "Level1pol.jpg"}));
  mServer.ClearLog();
  mGlobe.mMapType = 0;
  mGlobe.GetBaseTextureFile();
  EXPECT_TRUE(Fetched().empty());
  EXPECT_TRUE(mBoxes.Boxes().empty());
}

TEST_F(EarthObjects, AMissingBaseMapIsFetchedOnceAndAFailureLeavesTheTexturesEmpty) {
  mGlobe.mMapType = 6;
  mGlobe.InitErde();  // the server has nothing
  EXPECT_EQ(Fetched(), std::vector<std::string>{"Level1pol.jpg"});
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].text, "Datei Level1pol.jpg kann nicht empfangen werden (msg=1)");
  EXPECT_FALSE(testsupport::PathExists(mCache / "Level1pol.jpg"));
  ASSERT_NE(mGlobe.mBaseTextures, nullptr);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(mGlobe.mBaseTextures[i], 0u);
}

TEST_F(EarthObjects, TheReliefPatchesAreShapedBuiltAndHidden) {
  mGlobe.InitProfilePatches();
  ASSERT_NE(mGlobe.mProfilePatches, nullptr);
  CGL_ProfilePatch* const patches = mGlobe.mProfilePatches;
  for (int i = 0; i < kProfilePatchCount; ++i) {
    const CGL_ProfilePatch& p = patches[i];
    EXPECT_EQ(p.mLonSegments, 9600);
    EXPECT_EQ(p.mLatSegments, 4800);
    EXPECT_EQ(p.mColumns, 9600);
    EXPECT_EQ(p.mRows, 4800);
    EXPECT_EQ(p.mRadiusA, 25.0f);
    EXPECT_TRUE(p.mFlags & OBJ_BUILT);
    EXPECT_FALSE(p.mFlags & OBJ_VISIBLE);
    EXPECT_EQ(p.mProf, nullptr);
    EXPECT_EQ(p.mListId, 0u);
  }
  mGlobe.InitProfilePatches();  // again: the same array, shaped again
  EXPECT_EQ(mGlobe.mProfilePatches, patches);
}

uint32_t U32(uint32_t v) { return v; }

// A triangle file of one mesh: three points and one triangle.
std::string OneTriangle() {
  std::string b;
  auto put = [&](const void* p, size_t n) { b.append(static_cast<const char*>(p), n); };
  const uint32_t n = U32(3), m = U32(1);
  const float pts[6] = {6, 50, 7, 50, 6.5f, 51};
  const uint32_t tri[3] = {0, 1, 2};
  put(&n, 4);
  put(pts, sizeof pts);
  put(&m, 4);
  put(tri, sizeof tri);
  return b;
}

TEST_F(EarthObjects, TheUrbanAreasAreFetchedAndReadOnce) {
  mServer.SetFile("sprawls.tri", OneTriangle());
  mGlobe.mReady = mGlobe.mDrawable = true;
  mGlobe.mRenderMode = 0;
  mGlobe.LoadSprawls();
  EXPECT_TRUE(mGlobe.mSprawlsLoaded);
  EXPECT_NE(mGlobe.mSprawls.mListId, 0u);
  // The progress box shows (a frame drawn) before the download stops the worker and fetches.
  EXPECT_EQ(neighbours::gCalls,
            (std::vector<std::string>{"UI SetString MessageText1 Datei wird geladen..",
                                      "UI SetString MessageText2 sprawls.tri", "UI ActivateKnot MessageKnot", "Redraw",
                                      "UI DeactivateKnot MessageKnot"}));
  EXPECT_EQ(mGlobe.mTextureThread.Stops(), 1);
  EXPECT_EQ(Fetched(), std::vector<std::string>{"sprawls.tri"});
  EXPECT_EQ(testsupport::ReadFile(mCache / "sprawls.tri"), OneTriangle());
  const GLuint list = mGlobe.mSprawls.mListId;
  neighbours::Reset();
  mServer.ClearLog();
  ASSERT_EQ(std::remove((mCache / "sprawls.tri").c_str()), 0);
  mGlobe.LoadSprawls();  // switched on again: nothing is read or fetched
  EXPECT_TRUE(neighbours::gCalls.empty());
  EXPECT_TRUE(Fetched().empty());
  EXPECT_EQ(mGlobe.mSprawls.mListId, list);
}

TEST_F(EarthObjects, UrbanAreasThatCannotBeReadAreTriedAgain) {
  // A mesh that claims more points than the file holds.
  ASSERT_TRUE(testsupport::WriteFile(mCache / "sprawls.tri", std::string("\xFF\xFF\x00\x00", 4)));
  mGlobe.LoadSprawls();
  EXPECT_FALSE(mGlobe.mSprawlsLoaded);
  EXPECT_TRUE(Fetched().empty());  // the file is there, only unreadable
  ASSERT_TRUE(testsupport::WriteFile(mCache / "sprawls.tri", OneTriangle()));
  mGlobe.LoadSprawls();
  EXPECT_TRUE(mGlobe.mSprawlsLoaded);
}

// The process's resident size in bytes, from /proc/self/statm.
uint64_t ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  unsigned long long size = 0, resident = 0;
  const int n = std::fscanf(f, "%llu %llu", &size, &resident);
  std::fclose(f);
  return n == 2 ? resident * static_cast<uint64_t>(sysconf(_SC_PAGESIZE)) : 0;
}

// In a fresh process, as at the program's start: the off-screen context, then every level and the
// relief patches. No level holds a grid of its own (the finest levels' grids alone would be
// terabytes), so they add little; the whole process stays under 200 MB.
TEST(EarthObjectsDeathTest, AllLevelsAndTheReliefPatchesFitUnderTheMemoryLimit) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  testsupport::TempDir cache;
  EXPECT_EXIT(
      {
        const uint64_t mib = 1024 * 1024;
        if (!testsupport::UseOffscreenContext(64, 64)) std::_Exit(2);
        gContext.mCachePath = cache.Path();
        const uint64_t before = ResidentBytes();
        C3DTerrax* globe = new C3DTerrax;  // as in the program: never freed
        Terrax3D = globe;
        globe->InitProfilePatches();
        globe->InitErde();
        globe->InitErde2();
        const uint64_t after = ResidentBytes();
        std::fprintf(stderr, "resident %llu MiB, grown by %llu MiB\n", static_cast<unsigned long long>(after / mib),
                     static_cast<unsigned long long>((after - std::min(after, before)) / mib));
        std::fflush(stderr);
        const bool grewLittle = before > 0 && after - std::min(after, before) < 16 * mib;
        std::_Exit(grewLittle && after < 200 * mib ? 0 : 1);
      },
      testing::ExitedWithCode(0), "resident");
}

}  // namespace
