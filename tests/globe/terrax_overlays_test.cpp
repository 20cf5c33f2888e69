// The overlays through the main globe object: its line layers switched and reloaded, the line and
// town tiles of the streaming rounds fetched from the fake content server on a worker thread, and
// its frame steps (graticule, line layers, labels, towns, graticule labels) drawn in the frame's
// order on the off-screen context, where each overlay's pixels lie where its data says.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/GlobeLabels.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "globe/TownTile.h"
#include "tests/globe/OverlayReplies.h"
#include "tests/globe/OverlayView.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/TempFiles.h"

namespace {

using overlay::IsBrighterThan;
using overlay::IsColour;
using overlay::SPixels;
using replies::MakeTown;

constexpr char kScript[] = "/cgi-bin/segloader8t";

// A main globe object bound to the fake content server through the real HTTP client library, its
// earth of each level a tile grid, the process state the overlays read saved and restored.
class TerraxOverlays : public ::testing::Test {
 protected:
  void SetUp() override {
    neighbours::Reset();
    ASSERT_GT(server.Start(), 0);
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    ASSERT_TRUE(http.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(http.OpenConnection(server.HostPort().c_str()));
    savedHttp = gWinHttp;
    gWinHttp = &http;  // the streaming round binds the overlays to it
    g.mOverlayFetch.alphabetFile = "no-alphabet-here.txt";  // every name letter becomes 'Q'

    savedScript = gContext.mServerScript;
    savedCache = gContext.mCachePath;
    savedZoom = gContext.gZoomDistanceKm;
    savedScale = gContext.gProfileScale;
    savedLanguage = gHostBlock.mLanguage;
    savedClient = gMainWindow.mClientRect;
    gContext.mServerScript = kScript;
    gContext.mCachePath = dumps.Path();
    gContext.gProfileScale = 1;
    gStreamingRequested = false;
    gFlightMode = false;
    gLastLabelZoom = 0;
    gEmptyTownSegments.clear();
    SwitchLayers(false);
    for (int level = 0; level < kLevelCount; ++level) {
      g.mErde[level] = new CGL_EllipsoidPatched;
      g.mErde[level]->SetTileGrid(gLevelShapes[level].mTileColumns, gLevelShapes[level].mTileRows);
    }
    Terrax3D = &g;
  }
  void TearDown() override {
    g.mLineSegmentList.RemoveAll();
    g.mTextSegmentList.RemoveAll();
    http.CloseConnection();
    Terrax3D = nullptr;
    SwitchLayers(false);
    gEmptyTownSegments.clear();
    gTownFont = gTownFontSelected = nullptr;
    gFlightMode = false;
    gStreamingRequested = false;
    gWinHttp = savedHttp;
    gContext.mServerScript = savedScript;
    gContext.mCachePath = savedCache;
    gContext.gZoomDistanceKm = savedZoom;
    gContext.gProfileScale = savedScale;
    gHostBlock.mLanguage = savedLanguage;
    gMainWindow.mClientRect = savedClient;
  }

  static void SwitchLayers(bool on) {
    for (int i = 0; i < kLineLayerCount; ++i) SetLineLayerVisible(i, on);
  }

  // One streaming round's overlay part: the round's new tiles, the worker's pass on a thread of its
  // own, then the marks after the hand-over.
  void Round() {
    g.LoadLineSegments();
    std::thread worker([this] { g.FetchNewOverlaySegments(); });
    worker.join();
    g.MarkDrawablePolylines();
  }

  // The view the frame's camera step leaves: the renderer keeps its matrices and the viewport.
  void SetView(int width, int height, double lon, double lat, float zoomKm, double turn = 0) {
    overlay::LookAtGlobe(width, height, lon, lat, zoomKm / 254.9, 0, turn);
    glGetDoublev(GL_MODELVIEW_MATRIX, g.mOpenGL->mModelview);
    glGetDoublev(GL_PROJECTION_MATRIX, g.mOpenGL->mProjection);
    glGetIntegerv(GL_VIEWPORT, g.mOpenGL->mViewport);
    gMainWindow.mClientRect = plat::RECT{0, 0, width, height};
    gContext.gZoomDistanceKm = zoomKm;
    g.mRotZ = turn;
  }
  // The globe's frame steps in their order: the earth (a plain sphere) with its graticule, the line
  // layers, the labels; then, in window coordinates, the towns and the graticule's labels. The
  // matrices of the 3D phase are current again afterwards, for the projections of the checks.
  void Frame(int width, int height) {
    glEnable(GL_DEPTH_TEST);
    glColor3f(0, 0, 0.3f);
    GLUquadric* sphere = gluNewQuadric();
    gluSphere(sphere, 25, 128, 128);
    gluDeleteQuadric(sphere);
    g.DrawGradnetz();
    g.DrawLines();
    g.DrawStringList();
    overlay::Begin2D(width, height);
    g.DrawTowns();
    g.DrawGradnetzText();
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(g.mOpenGL->mProjection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(g.mOpenGL->mModelview);
  }

  // A town tile of the level holding the towns, loaded as the worker loads it.
  CTextSegmentElem* AddTownTile(int level, const std::vector<fakeserver::Town>& towns, int x = 0, int y = 0) {
    std::vector<std::string> records;
    for (const fakeserver::Town& t : towns) records.push_back(fakeserver::TownRecord(t));
    const std::string reply = replies::Towns(static_cast<int32_t>(towns.size()), records);
    CTextSegmentElem* tile = new CTextSegmentElem(x, y, level);
    CCharMap alphabet;
    EXPECT_TRUE(tile->TakeReply(replies::Bytes(reply), reply.size(), alphabet, gTownFont, ""));
    g.mTextSegmentList.mSegmentList.push_back(tile);
    return tile;
  }

  fakeserver::FakeContentServer server;
  CWinHttp http;
  testsupport::TempDir dumps;
  CTestGlobe g;
  CWinHttp* savedHttp = nullptr;
  const char* savedScript = nullptr;
  std::string savedCache;
  float savedZoom = 0, savedScale = 1;
  int32_t savedLanguage = 0;
  plat::RECT savedClient{0, 0, 0, 0};
};

TEST_F(TerraxOverlays, BorderRiverAndTownLieWhereTheirCoordinatesSayAtTwoLevels) {
  UseTestContext(400, 400);
  auto font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
  gTownFont = gTownFontSelected = &font->tab;
  for (int c = 1; c <= 6; ++c) g.mTownDrawState[c] = 1;
  g.SetOption(OPTION_TEXT_TOWNS, true);
  g.SetLineLayer(0, true);   // political borders
  g.SetLineLayer(10, true);  // rivers
  gHostBlock.mLanguage = 1;
  struct Case {
    int level;
    float zoomKm;
    double span;
  } cases[] = {{3, 700, 1.0}, {7, 40, 0.05}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    const replies::SPlacedOverlays data(c.span);
    CSegment tile;
    SetLonLat(tile, c.level, 10, 50);
    server.SetPolylines(0, c.level, tile.x, tile.y, data.border);
    server.SetPolylines(10, c.level, tile.x, tile.y, data.river);
    server.SetTowns(tile.x, tile.y, c.level, data.town);
    server.ClearLog();
    g.mLevel = c.level;
    g.mVisibleSegmentsSet = {tile};
    gContext.gZoomDistanceKm = c.zoomKm;
    Round();

    const auto log = server.Requests();
    ASSERT_EQ(log.size(), 3u);
    const std::string at = "&level=" + std::to_string(c.level) + "&xs=" + std::to_string(tile.x) +
                           "&ys=" + std::to_string(tile.y);
    EXPECT_EQ(log[0].origin, std::string(kScript) + "?poly=0" + at);
    EXPECT_EQ(log[1].origin, std::string(kScript) + "?poly=10" + at);
    EXPECT_EQ(log[2].origin, std::string(kScript) + "?orte=1&xs=" + std::to_string(tile.x) + "&ys=" +
                                 std::to_string(tile.y) + "&level=" + std::to_string(c.level) + "&lang=1");
    // Nothing is fetched twice in the next round.
    Round();
    EXPECT_EQ(server.RequestCount(), 3u);

    SetView(400, 400, 10, 50, c.zoomKm);
    Frame(400, 400);
    const SPixels px = SPixels::Read(400, 400);
    double x, y;
    const double s = c.span;
    ASSERT_TRUE(overlay::Project(10 + s / 2, 50 + s / 2, 0, x, y));
    // The border at alpha 0.5 over the sphere's (0, 0, 77).
    EXPECT_TRUE(px.Near(x, y, 2, IsColour(128, 13, 102, 30))) << "border";
    ASSERT_TRUE(overlay::Project(10 - s / 2, 50 + s / 4, 0, x, y));
    EXPECT_TRUE(px.Near(x, y, 2, IsColour(51, 178, 255, 30))) << "river";
    ASSERT_TRUE(overlay::Project(10 + s / 2, 50 - s / 2, 0, x, y));
    EXPECT_TRUE(px.Near(x, y + 2, 1, IsBrighterThan(200))) << "town";
    // Away from every overlay the sphere.
    ASSERT_TRUE(overlay::Project(10 + s / 2, 50 + s / 8, 0, x, y));
    EXPECT_TRUE(px.Near(x, y, 0, IsColour(0, 0, 77, 10))) << "earth";
    ASSERT_EQ(g.mTextSegmentList.mDrawnTowns.size(), 1u);
    EXPECT_EQ(g.mTextSegmentList.mDrawnTowns[0]->id, 303);
    // Both levels' tiles stay in the lists; the frame draws only those of the current level.
    g.mVisibleSegmentsSet.clear();
  }
}

TEST_F(TerraxOverlays, OneFrameOf1280x800WithEveryOverlayOn) {
  constexpr int kW = 1280, kH = 800;
  UseTestContext(kW, kH);
  auto font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
  gTownFont = gTownFontSelected = &font->tab;
  g.mGradnetzFont = &font->tab;
  for (int c = 1; c <= 6; ++c) g.mTownDrawState[c] = 1;
  g.SetOption(OPTION_TEXT_TOWNS, true);
  g.SetOption(OPTION_GRADNETZ, true);
  g.SetOption(OPTION_AIRPORTS, true);
  for (int i = 0; i < kLineLayerCount; ++i) g.SetLineLayer(i, true);
  const int level = 3;
  const float zoomKm = 700;
  const replies::SPlacedOverlays data(1.0);
  CSegment tile;
  SetLonLat(tile, level, 10, 50);
  server.SetPolylines(0, level, tile.x, tile.y, data.border);
  server.SetPolylines(10, level, tile.x, tile.y, data.river);
  server.SetPolylines(11, level, tile.x, tile.y, {{404, {{9.0f, 49.2f, 0}, {11.0f, 49.2f, 0}}}});  // rails
  server.SetTowns(tile.x, tile.y, level, data.town);
  g.mLevel = level;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) g.mVisibleSegmentsSet.insert(CSegment(tile.x + dx, tile.y + dy, level));
  gContext.gZoomDistanceKm = zoomKm;
  // Every layer is active below 3200 km: at most 4 x 12 line tiles and 4 town tiles a round, so
  // the nine tiles take three rounds.
  for (int round = 0; round < 3; ++round) Round();
  EXPECT_EQ(g.mLineSegmentList.mSegmentList.size(), 9u * kLineLayerCount);
  EXPECT_EQ(g.mTextSegmentList.mSegmentList.size(), 9u);

  // The place names: one label of white glyphs at (9, 50.8).
  g.mPlaceNames.SetParams(25.001, 25.001, 100000, 0);
  g.mUserTexts.SetParams(25.0, 25.0, 200000, 1);
  CGL_TextString* name = g.mPlaceNames.AddUserText("NN", &font->tab, 9.0, 50.8, 0.02, 0, false);
  name->mDMax = 5000;

  SetView(kW, kH, 10, 50, zoomKm);
  Frame(kW, kH);
  const SPixels px = SPixels::Read(kW, kH);
  ASSERT_EQ(g.mPlaceNames.mVisible.size(), 1u);
  double x, y;
  ASSERT_TRUE(overlay::Project(10.6, 49.6, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 0, IsColour(0, 0, 77, 10))) << "earth";
  ASSERT_TRUE(overlay::Project(10.5, 50.5, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 2, IsColour(128, 13, 102, 30))) << "border";
  ASSERT_TRUE(overlay::Project(9.5, 50.25, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 2, IsColour(51, 178, 255, 30))) << "river";
  ASSERT_TRUE(overlay::Project(10.5, 49.2, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 1, IsColour(0, 0, 19, 12))) << "rails";
  // The meridian of 8 degrees (spacing 2 at level 3), over the earth at line alpha 0.4.
  ASSERT_TRUE(overlay::Project(8, 49.6, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 1, [](const unsigned char* p) { return p[1] > 60 && p[0] > 40; })) << "meridian";
  ASSERT_TRUE(overlay::Project(9.0, 50.8, 0, x, y));
  EXPECT_TRUE(px.Near(x, y - 10, 6, IsBrighterThan(200))) << "place name";
  ASSERT_TRUE(overlay::Project(10.5, 49.5, 0, x, y));
  EXPECT_TRUE(px.Near(x, y + 2, 1, IsBrighterThan(200))) << "town";
  // A graticule label inside the window: its first glyph in the label colour.
  auto inside = std::find_if(g.mGradnetzTexts.begin(), g.mGradnetzTexts.end(), [&](const SGradnetzText& t) {
    return t.x > 0 && t.x < kW - 20 && t.y > 0 && t.y < kH - 12;
  });
  ASSERT_NE(inside, g.mGradnetzTexts.end());
  EXPECT_GT(px.Count([](const unsigned char* p) { return p[1] > 150; }, nullptr, nullptr, static_cast<int>(inside->x),
                     static_cast<int>(inside->y), static_cast<int>(inside->x) + 8, static_cast<int>(inside->y) + 10),
            40)
      << "graticule label";
  // The frame leaves neither line smoothing nor blending on.
  EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(TerraxOverlays, ALayerSwitchedOnReloadsEverythingAndOneSwitchedOffLosesItsTilesAtOnce) {
  g.mTextureCache.CreateSlot(4, 4, 0, 2);
  g.mTextureCache.CreateSlot(4, 4, 1, 2);
  g.mTextureCache.AssignSlot(0, CSegment(1, 1, 3));
  g.mTextureCache.Slot(0)->flags |= kSlotLoaded | kSlotRelief;
  for (int layer : {1, 3}) {
    auto* t = new CLineSegmentElem(1, 1, 3);
    t->SetLayer(layer);
    g.mLineSegmentList.mSegmentList.push_back(t);
  }
  g.mTextSegmentList.mSegmentList.push_back(new CTextSegmentElem(1, 1, 3));

  // Off: the worker is stopped while the layer's tiles are still there, then they go.
  size_t tilesAtStop = 0;
  neighbours::gOnStopTextureThread = [&] { tilesAtStop = g.mLineSegmentList.mSegmentList.size(); };
  SetLineLayerVisible(1, true);
  g.SetLineLayer(1, false);
  EXPECT_EQ(tilesAtStop, 2u);
  EXPECT_EQ(gLineLayers[1].visible, 0);
  ASSERT_EQ(g.mLineSegmentList.mSegmentList.size(), 1u);
  EXPECT_EQ(g.mLineSegmentList.mSegmentList.front()->mType, 3);
  EXPECT_TRUE(g.mTextureCache.ContainsLoaded(CSegment(1, 1, 3)));
  EXPECT_FALSE(gStreamingRequested);

  // On: every line tile and every tile texture is fetched again in the next round; the town tiles
  // stay.
  g.SetLineLayer(4, true);
  EXPECT_EQ(gLineLayers[4].visible, 1);
  EXPECT_EQ(neighbours::CallsOf("StopTextureThread").size(), 2u);
  EXPECT_TRUE(g.mLineSegmentList.mSegmentList.empty());
  EXPECT_EQ(g.mTextSegmentList.mSegmentList.size(), 1u);
  EXPECT_FALSE(g.mTextureCache.ContainsLoaded(CSegment(1, 1, 3)));
  EXPECT_TRUE(g.mTextureCache.Slot(0)->flags & kSlotRelief);
  EXPECT_TRUE(gStreamingRequested);
  neighbours::gOnStopTextureThread = nullptr;
}

TEST_F(TerraxOverlays, TilesThatAreNeitherVisibleNorHeldByTheTextureCacheGo) {
  g.mTextureCache.CreateSlot(4, 4, 0, 1);
  g.mTextureCache.AssignSlot(0, CSegment(7, 7, 3));
  g.mTextureCache.Slot(0)->flags |= kSlotLoaded;
  g.mVisibleSegmentsSet = {CSegment(1, 1, 3)};
  const CSegment tiles[3] = {CSegment(1, 1, 3), CSegment(7, 7, 3), CSegment(2, 2, 3)};
  for (const CSegment& s : tiles) {
    auto* t = new CLineSegmentElem(s.x, s.y, s.level);
    t->SetLayer(0);
    g.mLineSegmentList.mSegmentList.push_back(t);
    g.mTextSegmentList.mSegmentList.push_back(new CTextSegmentElem(s.x, s.y, s.level));
  }
  g.RemoveUnusedLineSegments();
  for (const CLineSegmentList* list : {&g.mLineSegmentList, &g.mTextSegmentList}) {
    std::vector<CSegment> left;
    for (const CSegmentElem* t : list->mSegmentList) left.emplace_back(t->x, t->y, t->level);
    EXPECT_EQ(left, (std::vector<CSegment>{tiles[0], tiles[1]}));
  }
  EXPECT_EQ(neighbours::CallsOf("DebugShowVisibleSegments").size(), 1u);
}

TEST_F(TerraxOverlays, ARoundCreatesTilesOfTheCurrentLevelForTheLayersActiveAtTheZoomDistance) {
  SetLineLayerVisible(1, true);   // province borders: up to 9600 km
  SetLineLayerVisible(10, true);  // rivers: up to 3200 km
  g.mLevel = 4;
  for (int x = 0; x < 5; ++x) {
    g.mVisibleSegmentsSet.insert(CSegment(x, 0, 4));
    g.mVisibleSegmentsSet.insert(CSegment(x, 0, 3));  // another level: no tiles
  }
  gEmptyTownSegments.insert(CSegment(0, 0, 4));
  struct Case {
    float zoomKm;
    size_t lineTiles;  // 4 x the active layers at most
  } cases[] = {{3200, 4}, {3199, 8}, {9600, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.zoomKm);
    g.mLineSegmentList.RemoveAll();
    g.mTextSegmentList.RemoveAll();
    gContext.gZoomDistanceKm = c.zoomKm;
    g.LoadLineSegments();
    EXPECT_EQ(g.mLineSegmentList.mSegmentList.size(), c.lineTiles);
    for (const CSegmentElem* t : g.mLineSegmentList.mSegmentList) EXPECT_EQ(t->level, 4);
    // Towns whatever the layers: 4 a round, none for the tile known to be empty.
    ASSERT_EQ(g.mTextSegmentList.mSegmentList.size(), 4u);
    for (const CSegmentElem* t : g.mTextSegmentList.mSegmentList) EXPECT_NE(t->x, 0);
    // While the round's tiles wait for the worker, no further tile is made.
    g.LoadLineSegments();
    EXPECT_EQ(g.mLineSegmentList.mSegmentList.size(), c.lineTiles);
    EXPECT_EQ(g.mTextSegmentList.mSegmentList.size(), 4u);
    g.ClearNewOverlaySegments();  // an aborted pass
    EXPECT_EQ(g.mLineSegmentList.mNewSegmentsCount, 0);
    EXPECT_TRUE(g.mTextSegmentList.mNewSegments.empty());
  }
}

// Where the server had no imagery for a tile of the view (the tile is never asked for again), its
// borders and towns are fetched all the same and kept from round to round.
TEST_F(TerraxOverlays, TilesOfTheViewWithoutImageryStillGetTheirBordersAndTowns) {
  SetLineLayerVisible(1, true);  // province borders: up to 9600 km
  g.mLevel = 4;
  gContext.gZoomDistanceKm = 3000;
  for (int x = 0; x < 3; ++x) g.mRejectedHitsSet.insert(CSegment(x, 0, 4));
  g.mVisibleSegmentsSet.insert(CSegment(3, 0, 4));
  g.LoadLineSegments();
  EXPECT_EQ(g.mLineSegmentList.mSegmentList.size(), 4u);
  EXPECT_EQ(g.mTextSegmentList.mSegmentList.size(), 4u);
  g.ClearNewOverlaySegments();
  g.LoadLineSegments();  // the next round: nothing of the view goes as unused
  EXPECT_EQ(g.mLineSegmentList.mSegmentList.size(), 4u);
  EXPECT_EQ(g.mTextSegmentList.mSegmentList.size(), 4u);
}

TEST_F(TerraxOverlays, TheGraticulesLabelsFollowTheSpacingOfEachLevelOncePerLine) {
  UseTestContext(400, 400);
  g.SetOption(OPTION_GRADNETZ, true);
  struct Case {
    int level;
    double spacing;
  } cases[] = {{0, 20}, {1, 10}, {2, 5}, {3, 2}, {5, 1}, {6, 1.0 / 6}, {8, 1.0 / 24}, {12, 1.0 / 24}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    g.mLevel = c.level;
    g.mVisibleSegmentsSet.clear();
    CSegment centre;
    SetLonLat(centre, c.level, 10, 45);
    for (int dx = -1; dx <= 1; ++dx)
      for (int dy = -1; dy <= 1; ++dy)
        g.mVisibleSegmentsSet.insert(CSegment(centre.x + dx, centre.y + dy, c.level));
    SetView(400, 400, 10, 45, 2000);
    g.DrawGradnetz();
    std::set<float> meridians, parallels;
    for (const SGradnetzText& t : g.mGradnetzTexts) {
      const double value = t.kind == GRAD_MERIDIAN ? t.longitude : t.latitude;
      const double steps = value / c.spacing;
      EXPECT_NEAR(steps, std::round(steps), 1e-3) << value;
      // Every line is labelled once, even where two tiles of the label row share it.
      EXPECT_TRUE((t.kind == GRAD_MERIDIAN ? meridians : parallels).insert(static_cast<float>(value)).second) << value;
    }
    EXPECT_FALSE(meridians.empty());
    EXPECT_FALSE(parallels.empty());
    // The meridians of the label row: every multiple of the spacing across its three tiles.
    float west, north, width, height;
    g.mErde[c.level]->GetTileRectF(*g.mVisibleSegmentsSet.begin(), west, north, width, height);
    int first, last;
    MeridianRange(west, 3 * width, c.spacing, first, last);
    EXPECT_EQ(meridians.size(), static_cast<size_t>(last - first + 1));
  }
  // Off, or under a shown document: the labels of the last frame stay as they were, none drawn.
  const size_t before = g.mGradnetzTexts.size();
  g.mDocumentActive = 1;
  g.mVisibleSegmentsSet.clear();
  g.DrawGradnetz();
  EXPECT_EQ(g.mGradnetzTexts.size(), before);
  g.mDocumentActive = 0;
  g.SetOption(OPTION_GRADNETZ, false);
  g.DrawGradnetz();
  EXPECT_EQ(g.mGradnetzTexts.size(), before);
}

TEST_F(TerraxOverlays, TheTownOptionsDocumentsAndFlightsDecideWhichTownsAreDrawn) {
  UseTestContext(400, 400);
  auto font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
  gTownFont = gTownFontSelected = &font->tab;
  for (int c = 1; c <= 6; ++c) g.mTownDrawState[c] = 1;
  g.mLevel = 3;
  AddTownTile(3, {MakeTown(1, "Haupt", 30000, 10.0f, 50.0f, 1), MakeTown(2, "Land", 40000, 10.5f, 50.3f, 2),
                  MakeTown(3, "Dorf", 60000, 9.5f, 49.7f, 0)});
  SetView(400, 400, 10, 50, 150);
  auto drawn = [this] {
    std::vector<int32_t> ids;
    for (const CTowns* t : g.mTextSegmentList.mDrawnTowns) ids.push_back(t->id);
    std::sort(ids.begin(), ids.end());
    return ids;
  };
  struct Case {
    const char* what;
    bool capitals1, capitals2, document, showTowns, flyTo;
    std::vector<int32_t> ids;
  } cases[] = {
      {"all", false, false, false, false, false, {1, 2, 3}},
      {"capitals of countries", true, false, false, false, false, {1}},
      {"capitals of provinces", false, true, false, false, false, {2}},
      {"a document without its towns", false, false, true, false, false, {}},
      {"a document with its towns", false, false, true, true, false, {1, 2, 3}},
      {"a fly-to", false, false, false, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g.mTextSegmentList.mDrawnTowns.clear();
    g.SetOption(OPTION_CAPITALS1, c.capitals1);
    g.SetOption(OPTION_CAPITALS2, c.capitals2);
    g.mDocumentActive = c.document ? 1 : 0;
    g.mDocumentShowTowns = c.showTowns;
    g.mFlyToDocument = c.flyTo;
    g.DrawTowns();
    EXPECT_EQ(drawn(), c.ids);
  }
}

TEST_F(TerraxOverlays, TownNamesAreLeftOutWhenTheTextOptionIsOff) {
  UseTestContext(200, 200);
  auto font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
  gTownFont = gTownFontSelected = &font->tab;
  for (int c = 1; c <= 6; ++c) g.mTownDrawState[c] = 1;
  g.mLevel = 3;
  AddTownTile(3, {MakeTown(1, "Stadt", 600000, 10.0f, 50.0f, 0)});
  double x = 0, y = 0;
  for (bool names : {true, false}) {
    SCOPED_TRACE(names);
    SetView(200, 200, 10, 50, 700);
    ASSERT_TRUE(overlay::Project(10, 50, 0, x, y));
    glClear(GL_COLOR_BUFFER_BIT);
    g.SetOption(OPTION_TEXT_TOWNS, names);
    overlay::Begin2D(200, 200);
    g.DrawTowns();
    const SPixels px = SPixels::Read(200, 200);
    // The symbol (12 pixels) from x - 6; the name's glyphs follow it to the right.
    const int right = px.Count(IsBrighterThan(200), nullptr, nullptr, static_cast<int>(x) + 12, 0, 199, 199);
    EXPECT_EQ(right > 0, names);
    EXPECT_GT(px.Count(IsBrighterThan(200), nullptr, nullptr, static_cast<int>(x) - 6, 0, static_cast<int>(x) + 5, 199), 0);
  }
}

// An atlas of two glyphs of 2 x 2 texels: 'A' red above green, 'B' blue above yellow.
struct TwoGlyphs {
  CTextureTableau tab;
  TwoGlyphs() {
    const unsigned char texels[2][4][4] = {
        {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},
        {{0, 255, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}},
    };
    glGenTextures(1, &tab.mTexture.mId);
    glBindTexture(GL_TEXTURE_2D, tab.mTexture.mId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    tab.mTexture.mWidth = 4;
    tab.mTexture.mHeight = 2;
    tab.SetRect('A', 0, 0, 2, 2);
    tab.SetRect('B', 2, 0, 4, 2);
    tab.MakeTexCoords();
  }
  ~TwoGlyphs() { glDeleteTextures(1, &tab.mTexture.mId); }
};

TEST_F(TerraxOverlays, LabelsReadUprightWhicheverWayTheViewTurnsAndHideWhereTheirListsSay) {
  UseTestContext(200, 200);
  TwoGlyphs font;
  g.mLevel = 5;
  g.mPlaceNames.SetParams(25.001, 25.001, 100000, 0);
  g.mUserTexts.SetParams(25.0, 25.0, 200000, 0);
  // Two labels of two glyphs of 4 x 4 degrees, 20 degrees apart: the user text at (0, 0), the place
  // name at (0, -20), visible up to 10000 km.
  g.mUserTexts.AddUserText("AB", &font.tab, 0, 0, 2.0, 0, false);
  CGL_TextString* name = g.mPlaceNames.AddUserText("AB", &font.tab, 0, -20, 2.0, 0, false);
  name->mDMax = 10000;
  const CSegment nameTile = LabelTileOf(5, 0, -20);
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) g.mVisibleSegmentsSet.insert(CSegment(nameTile.x + dx, nameTile.y + dy, 5));
  const float zoomKm = 30 * 254.9f;

  // Within r pixels of a label's middle: 'A' (red above green) before 'B' (blue above yellow) from
  // left to right in the window, and each glyph's top above its bottom.
  auto readsUpright = [](const SPixels& px, double cx, double cy, int r) {
    const int x0 = static_cast<int>(cx) - r, y0 = static_cast<int>(cy) - r;
    const int x1 = static_cast<int>(cx) + r, y1 = static_cast<int>(cy) + r;
    double x[4], y[4];
    const int colours[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (int i = 0; i < 4; ++i) {
      if (px.Count(IsColour(colours[i][0], colours[i][1], colours[i][2], 60), &x[i], &y[i], x0, y0, x1, y1) < 10)
        return false;
    }
    return (x[2] + x[3]) - (x[0] + x[1]) > 6 && y[0] - y[1] > 2 && y[2] - y[3] > 2;
  };
  // What the heading's normalisation does when the view turns.
  auto TurnLabels = [this](double turn) {
    SetReadingDirection(g.mPlaceNames, turn);
    SetReadingDirection(g.mUserTexts, turn);
    g.UpdateVisibleStrings();
  };
  for (double turn : {0.0, 180.0, 135.0, 300.0}) {
    SCOPED_TRACE(turn);
    SetView(200, 200, 4, -8, zoomKm, turn);
    TurnLabels(turn);
    const uint8_t reversed = turn > 90 && turn < 270 ? 1 : 0;
    EXPECT_EQ(g.mPlaceNames.mReversed, reversed);
    EXPECT_EQ(g.mUserTexts.mReversed, reversed);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4f(1, 1, 1, 1);
    glEnable(GL_TEXTURE_2D);
    g.DrawStringList();
    glDisable(GL_TEXTURE_2D);
    ASSERT_EQ(g.mPlaceNames.mVisible.size(), 1u);
    ASSERT_EQ(g.mUserTexts.mVisible.size(), 1u);
    const SPixels px = SPixels::Read(200, 200);
    double x, y;
    ASSERT_TRUE(overlay::Project(4, 2, 0, x, y));
    EXPECT_TRUE(readsUpright(px, x, y, 30)) << "user text";
    ASSERT_TRUE(overlay::Project(4, -18, 0, x, y));
    EXPECT_TRUE(readsUpright(px, x, y, 30)) << "place name";
  }

  // Held: nothing is drawn, and the visibility is not recomputed for a new zoom distance.
  SetView(200, 200, 4, -8, zoomKm);
  TurnLabels(0);
  g.mLabelHold = true;
  gContext.gZoomDistanceKm = 12000;  // beyond the place name's range
  glClear(GL_COLOR_BUFFER_BIT);
  glEnable(GL_TEXTURE_2D);
  g.DrawStringList();
  EXPECT_EQ(SPixels::Read(200, 200).Count(IsColour(255, 0, 0, 60)), 0);
  EXPECT_EQ(g.mPlaceNames.mVisible.size(), 1u);
  // Released: the place name is hidden beyond its range; the user text (up to 20000 km) stays.
  g.mLabelHold = false;
  g.DrawStringList();
  glDisable(GL_TEXTURE_2D);
  EXPECT_TRUE(g.mPlaceNames.mVisible.empty());
  EXPECT_EQ(g.mUserTexts.mVisible.size(), 1u);
  // A place name outside the visible tiles of the level is hidden too; user texts have no tile test.
  gContext.gZoomDistanceKm = zoomKm;
  g.mVisibleSegmentsSet = {LabelTileOf(5, 40, 40)};
  g.UpdateVisibleStrings();
  EXPECT_TRUE(g.mPlaceNames.mVisible.empty());
  EXPECT_EQ(g.mUserTexts.mVisible.size(), 1u);
}

TEST_F(TerraxOverlays, TheFontsGoToTheirMembersAndThePlaceNamesComeFromTheLabelFile) {
  UseTestContext(64, 64);
  char oldDir[4096];
  ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
  testsupport::TempDir dir;
  ASSERT_EQ(chdir(dir.Path().c_str()), 0);
  overlay::WriteGlobeFontFiles();
  g.LoadStringListFonts();
  const struct {
    CTextureTableau* font;
    int tab;
  } labelFonts[] = {{g.mLabelFonts.mUserTextFont, 0}, {g.mLabelFonts.mItalicFont, 1},
                    {g.mLabelFonts.mItalicFont2, 7}, {g.mLabelFonts.mRiverFont, 2},
                    {g.mLabelFonts.mRiverFont2, 8}};
  for (const auto& f : labelFonts) {
    ASSERT_NE(f.font, nullptr) << f.tab;
    EXPECT_EQ(g.mTableauList.GetTab(f.tab), f.font) << f.tab;
  }
  EXPECT_EQ(g.mUserTextFont, g.mLabelFonts.mUserTextFont);  // the user texts' font
  for (int id : {9, 10, 11, 12}) g.SetFont(id);
  EXPECT_EQ(gTownFont, g.mTableauList.GetTab(9));
  EXPECT_EQ(gTownFontSelected, g.mTableauList.GetTab(10));
  EXPECT_EQ(g.mGradnetzFont, g.mTableauList.GetTab(11));
  ASSERT_NE(gTownFont, nullptr);
  EXPECT_EQ(g.mTableauList.GetTab(12), nullptr);
  // The town class symbols of font 9.
  EXPECT_EQ(gTownFont->mRects[163].x0, 51);
  EXPECT_EQ(gTownFont->mRects[168].x1, 140);

  // The label file of the EDITLIST setting, read with the fonts; a second load replaces the first.
  fixtures::LabelRecord r = fixtures::TextRecord("AB", 10, 50);
  r.tab = 0;
  ASSERT_TRUE(testsupport::WriteFile("Ortsnamen.lbl", fixtures::LabelFile(259, {r, r}).Data()));
  g.mEditList = "Ortsnamen.lbl";
  g.LoadTextLists();
  g.LoadTextLists();
  int count = 0;
  for (CGL_TextString* t = g.mPlaceNames.mFirst; t; t = t->GetNextElem()) ++count;
  EXPECT_EQ(count, 2);
  g.mEditList.clear();
  g.LoadTextLists();
  EXPECT_EQ(g.mPlaceNames.mFirst, nullptr);
  ASSERT_EQ(chdir(oldDir), 0);
}

}  // namespace
