// The tile path end to end on the renderer's off-screen context: streaming rounds find the visible
// tiles, the texture worker fetches them from the fake content server (also serving the demo world)
// through the real HTTP client library into the tile disk cache, hands them to the window thread
// (the test thread, on the in-memory window backend), and the frame draws them where their
// geographic boxes say; a later run takes them from the cache; a pass that brings nothing makes the
// next round wait.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "GlobeScene.h"
#include "TileFixtures.h"
#include "base/GraflibJpeg.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "platform/messages.h"
#include "platform/window_memory.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/support/PictureFixtures.h"
#include "tests/tools/SmallWorld.h"
#include "tools/fakeserver/FakeContentServer.h"
#include "tools/world/Render.h"
#include "tools/world/WorldFormat.h"

namespace {

using scene::Classify;
using scene::CSceneGlobe;
using scene::ParityColour;
using neighbours::CallsOf;

plat::Event* gHandedOver = nullptr;

plat::LRESULT StreamingProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_USER + 2) {
    if (Terrax3D) Terrax3D->LoadTextureCache();
    if (gHandedOver) gHandedOver->Set();
    return 0;
  }
  return plat::DefWindowProc(hwnd, message, w, l);
}

class Streaming : public ::testing::Test {
 protected:
  void SetUp() override {
    gHandedOver = &mHandedOver;
    plat::UseMemoryBackend();
    plat::WNDCLASS wc;
    wc.lpfnWndProc = &StreamingProc;
    wc.lpszClassName = "StreamingTest";
    ASSERT_TRUE(plat::RegisterClass(wc));
    mWindow = plat::CreateWindow("StreamingTest", "globe", plat::WS_POPUP, 0, 0, scene::kWidth, scene::kHeight);
    ASSERT_NE(mWindow, nullptr);
    gMainWindow.mHwnd = mWindow;
    ASSERT_GT(mServer.Start(), 0);
    ASSERT_TRUE(mHttp.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
    gWinHttp = &mHttp;
    gContext.mServerScript = "/cgi-bin/segloader8t";
    gContext.mCacheList.Init(mDir.File("cache.dat").c_str());
    ASSERT_TRUE(tilefix::WriteFile(mDir.File("dummy.tga"), tilefix::SolidTga(256, 256, 0, 255, 255)));
  }
  void TearDown() override {
    mGlobe.reset();  // stops and joins the worker first
    gWinHttp = nullptr;
    mHttp.CloseConnection();
    mServer.Stop();
    gContext.mCacheList.Init("");
    gContext.mServerScript = nullptr;
    gMainWindow.mHwnd = nullptr;
    if (plat::IsWindow(mWindow)) plat::DestroyWindow(mWindow);
    plat::UseMemoryBackend();
    gHandedOver = nullptr;
    gOffline = false;
  }

  // A globe with its worker running, over the view.
  void MakeGlobe(int mapType, double lon, double lat, float zoomKm) {
    mGlobe = std::make_unique<CSceneGlobe>();
    mGlobe->mMapType = mapType;
    mGlobe->GetBaseTextureFile();
    mGlobe->View(lon, lat, zoomKm);
    mGlobe->mTileFetch.dummyFile = mDummy.c_str();
    mGlobe->StartTextureThread();
  }
  // Rounds as the frame update starts them, each run until its pass is uploaded, while a further
  // round is wanted; the number of rounds.
  int RunRounds(int most) {
    int rounds = 0;
    for (; rounds < most; ++rounds) {
      EXPECT_TRUE(mGlobe->ReloadCache2());
      EXPECT_TRUE(plat::WaitEventRunningSent(mHandedOver, 30000)) << "no hand-over in round " << rounds;
      plat::Event never(plat::Event::Mode::AutoReset);
      while (mGlobe->IsLoaderBusy()) plat::WaitEventRunningSent(never, 2);
      if (!gStreamingRequested) return rounds + 1;
    }
    return rounds;
  }
  // Every usable tile of the last round's view is in a loaded slot.
  void ExpectAllVisibleLoaded() {
    ASSERT_FALSE(mGlobe->mVisibleSegmentList.empty());
    for (const STileRequest& e : mGlobe->mTileRequests.Entries()) {
      if (e.state == kRequestPastLimit) continue;
      EXPECT_GE(mGlobe->mTextureCache.FindLoaded(e.Tile()), 0) << testing::PrintToString(e.Tile());
    }
  }
  // Tiles of levels 2 and 3 in parity colours over a box round the view.
  void ServeParityTiles() {
    for (int level = 2; level <= 3; ++level) {
      const int x0 = level == 2 ? 24 : 48, x1 = level == 2 ? 29 : 58;
      const int y0 = level == 2 ? 3 : 6, y1 = level == 2 ? 6 : 13;
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) mServer.SetTile(2, level, x, y, scene::TilePayload(ParityColour(CSegment(x, y, level))));
    }
  }

  plat::HWND mWindow = nullptr;
  plat::Event mHandedOver{plat::Event::Mode::AutoReset};
  testsupport::TempDir mDir;
  std::string mDummy = mDir.File("dummy.tga");
  fakeserver::FakeContentServer mServer;
  CWinHttp mHttp;
  std::unique_ptr<CSceneGlobe> mGlobe;
};

// Level 3 over Berlin (13.4, 52.5): 3.6 degrees a tile; the view centre lies in (53, 10).
struct SSample {
  double lon, lat;
  CSegment tile;
};
const SSample kSamples[] = {
    {12.6, 52.2, {53, 10, 3}}, {9.0, 52.2, {52, 10, 3}}, {16.2, 52.2, {54, 10, 3}},
    {12.6, 55.0, {53, 9, 3}},  {12.6, 49.5, {53, 11, 3}},
};

TEST_F(Streaming, TilesAreStreamedCachedAndDrawnWhereTheirBoxesLie) {
  ServeParityTiles();
  MakeGlobe(1, 13.4, 52.5, 1000);
  ASSERT_EQ(mGlobe->mLevel, 3);
  const int rounds = RunRounds(20);
  EXPECT_GT(rounds, 1) << "4 tiles a round";
  EXPECT_LT(rounds, 20);
  EXPECT_FALSE(gStreamingRequested);
  EXPECT_TRUE(mGlobe->mAllTilesLoaded);
  EXPECT_EQ(mGlobe->mOpenGL->mFrameComplete, 1);
  ExpectAllVisibleLoaded();
  // Each tile of the view was asked for once, in the request's exact form, and is in the disk cache.
  std::set<std::string> wanted;
  for (const STileRequest& e : mGlobe->mTileRequests.Entries()) {
    wanted.insert("/cgi-bin/segloader8t?combi=2&level=" + std::to_string(e.level) + "&xs=" + std::to_string(e.x) +
                  "&ys=" + std::to_string(e.y));
  }
  // The tile requests (the overlays ask for their line and town tiles beside them).
  const auto tileRequests = [this] {
    std::vector<fakeserver::Request> tiles;
    for (const fakeserver::Request& r : mServer.Requests())
      if (r.origin.find("?combi=") != std::string::npos) tiles.push_back(r);
    return tiles;
  };
  const std::vector<fakeserver::Request> log = tileRequests();
  std::set<std::string> asked;
  for (const fakeserver::Request& r : log) asked.insert(r.origin);
  EXPECT_EQ(asked, wanted);
  EXPECT_EQ(log.size(), asked.size()) << "no tile twice";
  EXPECT_EQ(gContext.mCacheList.Count(), static_cast<int>(log.size()));

  mGlobe->DrawEarth();
  for (const SSample& s : kSamples) {
    EXPECT_EQ(Classify(mGlobe->ColourAt(s.lon, s.lat)), ParityColour(s.tile)) << s.lon << ", " << s.lat;
  }

  // A later run over the same cache file asks the server for nothing and draws the same.
  mGlobe.reset();
  const size_t requests = tileRequests().size();
  gContext.mCacheList.Init(mDir.File("cache.dat").c_str());
  MakeGlobe(1, 13.4, 52.5, 1000);
  RunRounds(20);
  EXPECT_EQ(tileRequests().size(), requests);
  ExpectAllVisibleLoaded();
  mGlobe->DrawEarth();
  for (const SSample& s : kSamples) {
    EXPECT_EQ(Classify(mGlobe->ColourAt(s.lon, s.lat)), ParityColour(s.tile)) << s.lon << ", " << s.lat;
  }
}

TEST_F(Streaming, EmptyAndMissingTilesGoIntoTheRejectedSetAndAreNotAskedForAgain) {
  ServeParityTiles();
  // The tile under the view centre is black (empty), its eastern neighbour is not on the server.
  mServer.SetTile(2, 3, 53, 10, scene::TilePayload(0x000000));
  mServer.AddFault({"/cgi-bin/segloader8t?combi=2&level=3&xs=54&ys=10", fakeserver::FaultKind::NotFound, 0, -1});
  MakeGlobe(1, 13.4, 52.5, 1000);
  RunRounds(20);
  EXPECT_FALSE(gStreamingRequested);
  EXPECT_TRUE(mGlobe->mRejectedSegmentsSet.count(CSegment(53, 10, 3)));
  EXPECT_TRUE(mGlobe->mRejectedSegmentsSet.count(CSegment(54, 10, 3))) << "the dummy picture is empty";
  const size_t asked = mServer.RequestCount();
  RunRounds(3);
  EXPECT_EQ(mServer.RequestCount(), asked);
  mGlobe->DrawEarth();
  // Where the rejected tiles lie, their parents of level 2 show: (25, 5) covers 0 to 7.2 east,
  // (26, 5) covers 7.2 to 14.4 east and (27, 5) 14.4 to 21.6, all 54 to 46.8 north.
  EXPECT_EQ(Classify(mGlobe->ColourAt(12.6, 52.2)), ParityColour(CSegment(26, 5, 2)));
  EXPECT_EQ(Classify(mGlobe->ColourAt(16.2, 52.2)), ParityColour(CSegment(27, 5, 2)));
  EXPECT_EQ(Classify(mGlobe->ColourAt(9.0, 52.2)), ParityColour(CSegment(52, 10, 3)));
}

// Offline with an empty cache nothing ever comes: the rounds wait longer and longer instead of
// searching the view again on every tick; the first tile that comes back ends the waiting.
TEST_F(Streaming, APassThatBringsNothingMakesTheNextRoundWaitLongerEachTime) {
  gOffline = true;
  mHttp.CloseConnection();  // no server: every request fails at once
  MakeGlobe(1, 13.4, 52.5, 1000);
  int expected = C3DTerrax::kFirstRetryTicks;
  for (int i = 0; i < 7; ++i) {
    ASSERT_EQ(RunRounds(1), 1);
    EXPECT_FALSE(gStreamingRequested) << i;
    EXPECT_EQ(mGlobe->mRefreshCountdown, expected) << i;
    EXPECT_EQ(mGlobe->mTileRequests.QueuedCount(), 8) << "offline: 8 tiles a round";
    expected = std::min(2 * expected, C3DTerrax::kLastRetryTicks);
  }
  EXPECT_EQ(mGlobe->mRefreshCountdown, C3DTerrax::kLastRetryTicks);
  // The server is back: tiles come, and the next round follows at once.
  ServeParityTiles();
  ASSERT_TRUE(mHttp.OpenConnection(mServer.HostPort().c_str()));
  RunRounds(1);
  EXPECT_TRUE(gStreamingRequested);
  EXPECT_EQ(mGlobe->mRefreshCountdown, 0);
  EXPECT_EQ(mGlobe->mRetryCountdown, C3DTerrax::kFirstRetryTicks);
}

// Tiles of levels 5 to 9 whose records carry heights get their relief geometry when the relief
// option is on; the frame draws it with the tile's texture, and the documents recompute theirs.
TEST_F(Streaming, ATileWithHeightsGetsItsReliefAndTheFrameDrawsIt) {
  picfix::TgaSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.depth = 8;
  spec.imageType = 3;
  const picfix::Bytes heights = picfix::TgaFile(spec, picfix::Bytes(), picfix::Bytes(64, 20));
  const std::string relief(heights.begin(), heights.end());
  struct Block {
    int level, x0, x1, y0, y1;
  };
  for (const Block& b : {Block{3, 50, 55, 9, 12}, Block{4, 101, 110, 20, 24}, Block{5, 203, 219, 39, 49}}) {
    for (int y = b.y0; y <= b.y1; ++y) {
      for (int x = b.x0; x <= b.x1; ++x) {
        const CSegment tile(x, y, b.level);
        mServer.SetTile(2, b.level, x, y,
                        tilefix::Payload(tilefix::SolidJpeg(256, 256, 3, ParityColour(tile) >> 16,
                                                            (ParityColour(tile) >> 8) & 0xFF, ParityColour(tile) & 0xFF),
                                         b.level == 5 ? relief : std::string()));
      }
    }
  }
  MakeGlobe(1, 10.5, 50.2, 250);
  ASSERT_EQ(mGlobe->mLevel, 5);
  mGlobe->SetOption(OPTION_PROFILE, true);
  mGlobe->InitProfilePatches();
  RunRounds(30);
  EXPECT_FALSE(gStreamingRequested);
  int reliefs = 0;
  for (int i = 0; i < mGlobe->mTextureCache.Count(); ++i) {
    const STextureSlot* slot = mGlobe->mTextureCache.Slot(i);
    if (!(slot->flags & kSlotLoaded)) continue;
    const bool fine = slot->tile.level == 5;
    EXPECT_EQ(slot->relief != nullptr, fine) << testing::PrintToString(slot->tile);
    EXPECT_EQ((slot->flags & kSlotRelief) != 0, fine);
    if (!fine) continue;
    ++reliefs;
    EXPECT_EQ(slot->relief, &mGlobe->mProfilePatches[i]);
    EXPECT_EQ(slot->relief->mId, slot->texture);
    EXPECT_TRUE(slot->relief->mFlags & OBJ_VISIBLE);
    EXPECT_NE(slot->relief->mListId, 0u);
    EXPECT_EQ(slot->relief->mProf, nullptr) << "the heights went with the fetched element";
  }
  EXPECT_GT(reliefs, 4);
  mGlobe->DrawEarth();
  // (10.5, 50.2) lies in (211, 44, 5); (11.5, 50.2) in (212, 44, 5).
  EXPECT_EQ(Classify(mGlobe->ColourAt(10.5, 50.2)), ParityColour(CSegment(211, 44, 5)));
  EXPECT_EQ(Classify(mGlobe->ColourAt(11.5, 50.2)), ParityColour(CSegment(212, 44, 5)));
}

// The demo world over Berlin: its physical map has tiles of level 3 over the whole Earth.
TEST_F(Streaming, TheDemoWorldsTilesArriveAndFillTheirSlots) {
  std::string error;
  const std::string world = CachedSmallWorld(&error);
  world::ReleaseRenderCaches();  // the generator's fonts, when it had to make the world
  ASSERT_FALSE(world.empty()) << error;
  ASSERT_TRUE(mServer.SetWorld(world, &error)) << error;
  MakeGlobe(0, 13.4, 52.5, 1000);
  ASSERT_EQ(mGlobe->mLevel, 3);
  RunRounds(30);
  EXPECT_FALSE(gStreamingRequested);
  // The small world has tiles only where they meet its region round Berlin; every other tile of the
  // view gets the dummy picture, which is empty, and is rejected.
  for (const STileRequest& e : mGlobe->mTileRequests.Entries()) {
    const bool loaded = mGlobe->mTextureCache.FindLoaded(e.Tile()) >= 0;
    const bool rejected = mGlobe->mRejectedSegmentsSet.count(e.Tile()) != 0;
    EXPECT_TRUE(loaded != rejected) << testing::PrintToString(e.Tile());
  }
  // The slot of the tile under the view centre holds the world's picture of it.
  const int index = mGlobe->mTextureCache.FindLoaded(CSegment(53, 10, 3));
  ASSERT_GE(index, 0);
  std::string jpeg;
  ASSERT_TRUE(world::ReadFile(world + "/" + world::TileJpegPath(1, 3, 53, 10), &jpeg));
  ASSERT_TRUE(tilefix::WriteFile(mDir.File("tile.jpg"), jpeg));
  CGraflibJpeg picture;
  ASSERT_TRUE(picture.Read(mDir.File("tile.jpg").c_str()));
  std::vector<unsigned char> texels(256 * 256 * 3);
  glBindTexture(GL_TEXTURE_2D, mGlobe->mTextureCache.Slot(index)->texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, texels.data());
  glBindTexture(GL_TEXTURE_2D, 0);
  ASSERT_EQ(picture.mWidth, 256);
  ASSERT_EQ(picture.mBits, 24);
  EXPECT_TRUE(std::equal(texels.begin(), texels.end(), picture.mData));
  delete[] picture.mData;
}

}  // namespace
