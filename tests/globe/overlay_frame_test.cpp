// The overlays from the fake content server's replies, fetched through the HTTP client library as
// the texture worker fetches them, drawn in the frame's order: a border line, a river and a town lie
// where their coordinates say at two levels, and one frame of 1280 x 800 with every overlay on
// shows each overlay's pixels where its data says.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "content/WinHttp.h"
#include "globe/GlobeLabels.h"
#include "globe/Gradnetz.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/TownDrawing.h"
#include "tests/globe/OverlayReplies.h"
#include "tests/globe/OverlayView.h"
#include "tests/graphics/gl_helpers.h"

namespace {

using overlay::SPixels;
using replies::MakeTown;

constexpr char kScript[] = "/cgi-bin/segloader8t";

// The fake content server with the real HTTP client library bound as the program binds it.
class OverlayServer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GT(server.Start(), 0);
    unsetenv("http_proxy");
    unsetenv("all_proxy");
    unsetenv("ALL_PROXY");
    ASSERT_TRUE(http.Init(nullptr, TERRAX_PROGRAM_DIR "/libWebbrill.so"));
    ASSERT_TRUE(http.OpenConnection(server.HostPort().c_str()));
    BindOverlayFetch(fetch, &http);
    fetch.serverScript = kScript;
    fetch.alphabetFile = "no-alphabet-here.txt";  // every name letter becomes 'Q'; symbols stay
    lines.mFetch = &fetch;
    towns.mFetch = &fetch;
    for (int i = 0; i < kLineLayerCount; ++i) SetLineLayerVisible(i, false);
    gEmptyTownSegments.clear();
  }
  void TearDown() override {
    http.CloseConnection();
    for (int i = 0; i < kLineLayerCount; ++i) SetLineLayerVisible(i, false);
    gTownFont = gTownFontSelected = nullptr;
  }

  // One streaming round for the visible tiles at the level: new tiles, the worker's fetch, the marks.
  void Round(const std::set<CSegment>& visible, int level, float zoomKm) {
    int32_t ids[kLineLayerCount];
    const int n = GetActiveLineLayers(ids, zoomKm);
    lines.CreateLineTiles(visible, level, ids, n);
    towns.CreateTownTiles(visible, level, gEmptyTownSegments);
    lines.AddNewSegments();
    towns.AddNewSegments();
    towns.ClearNewSegments();
    lines.ClearNewSegments();
    lines.MarkDrawablePolylines(level);
  }

  fakeserver::FakeContentServer server;
  CWinHttp http;
  SOverlayFetch fetch;
  CLineSegmentList lines, towns;
};

TEST_F(OverlayServer, BorderRiverAndTownLieWhereTheirCoordinatesSayAtTwoLevels) {
  UseTestContext(400, 400);
  auto font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
  const uint8_t classes[8] = {0, 1, 1, 1, 1, 1, 1, 0};
  gTownFont = gTownFontSelected = &font->tab;
  SetLineLayerVisible(0, true);  // political borders
  SetLineLayerVisible(10, true); // rivers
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
    Round({tile}, c.level, c.zoomKm);

    // The requests of the round, in the Part's forms.
    const auto log = server.Requests();
    ASSERT_EQ(log.size(), 3u);
    const std::string at = "&level=" + std::to_string(c.level) + "&xs=" + std::to_string(tile.x) +
                           "&ys=" + std::to_string(tile.y);
    EXPECT_EQ(log[0].origin, std::string(kScript) + "?poly=0" + at);
    EXPECT_EQ(log[1].origin, std::string(kScript) + "?poly=10" + at);
    EXPECT_EQ(log[2].origin, std::string(kScript) + "?orte=1&xs=" + std::to_string(tile.x) + "&ys=" +
                                 std::to_string(tile.y) + "&level=" + std::to_string(c.level) + "&lang=0");

    overlay::LookAtGlobe(400, 400, 10, 50, c.zoomKm / 254.9);
    const STownView view = overlay::CurrentView(c.zoomKm);
    lines.DrawLines(c.level, nullptr);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    overlay::Begin2D(400, 400);
    towns.DrawTowns(c.level, classes, 0, 0, 0, view);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(view.modelview);
    const SPixels px = SPixels::Read(400, 400);

    double x, y;
    const double s = c.span;
    ASSERT_TRUE(overlay::Project(10 + s / 2, 50 + s / 2, 0, x, y));
    EXPECT_TRUE(px.Near(x, y, 2, overlay::IsColour(128, 13, 64, 30))) << "border";
    ASSERT_TRUE(overlay::Project(10 - s / 2, 50 + s / 4, 0, x, y));
    EXPECT_TRUE(px.Near(x, y, 2, overlay::IsColour(51, 178, 255, 30))) << "river";
    ASSERT_TRUE(overlay::Project(10 + s / 2, 50 - s / 2, 0, x, y));
    // The town's symbol (12 x 12 from x - 6, y - 4) covers its point.
    EXPECT_TRUE(px.Near(x, y + 2, 1, overlay::IsBrighterThan(200))) << "town";
    ASSERT_EQ(towns.mDrawnTowns.size(), 1u);
    EXPECT_EQ(towns.mDrawnTowns[0]->id, 303);
    EXPECT_STREQ(towns.mDrawnTowns[0]->text + 1, "QQQ");  // no alphabet file
  }
  lines.RemoveAll();
  towns.RemoveAll();
}

TEST_F(OverlayServer, OneFrameWithEveryOverlayOn) {
  constexpr int kW = 1280, kH = 800;
  UseTestContext(kW, kH);
  auto font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
  gTownFont = gTownFontSelected = &font->tab;
  for (int i = 0; i < kLineLayerCount; ++i) SetLineLayerVisible(i, true);
  const int level = 3;
  const float zoomKm = 700;
  const replies::SPlacedOverlays data(1.0);
  CSegment tile;
  SetLonLat(tile, level, 10, 50);
  server.SetPolylines(0, level, tile.x, tile.y, data.border);
  server.SetPolylines(10, level, tile.x, tile.y, data.river);
  server.SetPolylines(11, level, tile.x, tile.y, {{404, {{9.0f, 49.2f, 0}, {11.0f, 49.2f, 0}}}});  // rails
  server.SetTowns(tile.x, tile.y, level, data.town);
  Round({tile}, level, zoomKm);
  EXPECT_EQ(server.RequestCount(), 12u + 1u);  // every layer active below 3200 km, and the towns

  // The place names: one label of white glyphs at (9, 50.8).
  CGL_StringList placeNames, userTexts;
  placeNames.SetParams(25.001, 25.001, 100000, 0);
  userTexts.SetParams(25.0, 25.0, 200000, 1);
  CGL_TextString* name = placeNames.AddUserText("NN", &font->tab, 9.0, 50.8, 0.02, 0, false);
  name->mDMax = 5000;

  // clear, camera, the earth with its graticule, line layers, labels; then towns and graticule labels.
  overlay::LookAtGlobe(kW, kH, 10, 50, zoomKm / 254.9);
  const STownView view = overlay::CurrentView(zoomKm);
  const float earth[3] = {0, 0, 0.3f};
  glEnable(GL_DEPTH_TEST);
  glColor3fv(earth);
  GLUquadric* sphere = gluNewQuadric();
  gluSphere(sphere, 25, 128, 128);
  gluDeleteQuadric(sphere);
  CGL_EllipsoidPatched levelEarth;
  levelEarth.SetTileGrid(100, 50);
  std::set<CSegment> visible;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) visible.insert(CSegment(tile.x + dx, tile.y + dy, level));
  std::vector<SGradnetzText> gradTexts;
  CGL_GradSegmentList grid;
  const GlobeProjector project = [&view](double lon, double lat, float& x, float& y) {
    float p[3];
    LonLatToGlobe(lon, lat, p, 25, 25, 0);
    double wx, wy, wz;
    if (gluProject(p[0], p[1], p[2], view.modelview, view.projection, view.viewport, &wx, &wy, &wz) != GL_TRUE)
      return false;
    x = static_cast<float>(wx);
    y = static_cast<float>(wy);
    return true;
  };
  grid.Draw(level, visible, levelEarth, nullptr, gradTexts, project);
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  lines.DrawLines(level, nullptr);
  glDisable(GL_DEPTH_TEST);
  glColor4f(1, 1, 1, 1);
  gLastLabelZoom = 0;
  DrawStringLists(placeNames, userTexts, visible, level, zoomKm, 1);
  ASSERT_EQ(placeNames.mVisible.size(), 1u);
  overlay::Begin2D(kW, kH);
  const uint8_t classes[8] = {0, 1, 1, 1, 1, 1, 1, 0};
  towns.DrawTowns(level, classes, 0, 0, 0, view);
  DrawGradnetzTexts(gradTexts, level, &font->tab);
  const SPixels px = SPixels::Read(kW, kH);

  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(view.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(view.modelview);
  double x, y;
  // The earth where nothing lies.
  ASSERT_TRUE(overlay::Project(10.6, 49.6, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 0, overlay::IsColour(0, 0, 77, 10))) << "earth";
  // The border over the earth (alpha 0.5), the river, the railway (black ribbon at alpha 0.75). The
  // graticule leaves line smoothing on, so the strips are antialiased: their hue is tested.
  ASSERT_TRUE(overlay::Project(10.5, 50.5, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 2, overlay::IsColour(128, 13, 102, 30))) << "border";
  ASSERT_TRUE(overlay::Project(9.5, 50.25, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 2, [](const unsigned char* p) { return p[2] > 150 && p[1] > 100 && p[0] < 90; }))
      << "river";
  ASSERT_TRUE(overlay::Project(10.5, 49.2, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 1, overlay::IsColour(0, 0, 19, 12))) << "rails";
  // The meridian of 8 degrees (spacing 2 at level 3) between the label and the border.
  ASSERT_TRUE(overlay::Project(8, 49.6, 0, x, y));
  // Over the earth at line alpha 0.4: (82, 102, 128) where the line covers the pixel fully.
  EXPECT_TRUE(px.Near(x, y, 1, [](const unsigned char* p) { return p[1] > 60 && p[0] > 40; })) << "meridian";
  // The place name, the town and a graticule label.
  ASSERT_TRUE(overlay::Project(9.0, 50.8, 0, x, y));
  // Its glyphs (0.16 x 0.24 degrees) hang below the anchor.
  EXPECT_TRUE(px.Near(x, y - 10, 6, overlay::IsBrighterThan(200))) << "place name";
  ASSERT_TRUE(overlay::Project(10.5, 49.5, 0, x, y));
  EXPECT_TRUE(px.Near(x, y + 2, 1, overlay::IsBrighterThan(200))) << "town";
  // A graticule label inside the window: its first glyph in the label colour.
  auto inside = std::find_if(gradTexts.begin(), gradTexts.end(), [&](const SGradnetzText& t) {
    return t.x > 0 && t.x < kW - 20 && t.y > 0 && t.y < kH - 12;
  });
  ASSERT_NE(inside, gradTexts.end());
  const SGradnetzText& label = *inside;
  EXPECT_GT(px.Count([](const unsigned char* p) { return p[1] > 150; }, nullptr, nullptr, static_cast<int>(label.x),
                     static_cast<int>(label.y), static_cast<int>(label.x) + 8, static_cast<int>(label.y) + 10),
            40)
      << "graticule label";
  lines.RemoveAll();
  towns.RemoveAll();
}

}  // namespace
