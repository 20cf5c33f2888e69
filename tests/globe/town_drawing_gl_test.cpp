// Towns drawn on the off-screen context: the symbol lies where the town's coordinates (and, at the
// levels 5 to 9, its height) say; one town from several tiles is drawn once; empty tiles are
// recorded; at most 250 towns, the nearest; fading in flights; underlines of capitals; the selection
// font; the far side of the globe at level 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "globe/TownDrawing.h"
#include "graphics/Geometry.h"
#include "tests/globe/OverlayReplies.h"
#include "tests/globe/OverlayView.h"
#include "tests/graphics/gl_helpers.h"

namespace {

using overlay::SPixels;
using replies::MakeTown;

constexpr int kW = 400, kH = 400;

uint8_t* AllClasses() {
  static uint8_t state[256] = {0, 1, 1, 1, 1, 1, 1};
  return state;
}

// The fonts of the town records, set as the start-up does.
class TownDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestContext(kW, kH);
    font = std::make_unique<overlay::SWhiteFont>(8, 12, 12);
    selected = std::make_unique<overlay::SWhiteFont>(10, 16, 20);
    gTownFont = &font->tab;
    gTownFontSelected = &selected->tab;
    gEmptyTownSegments.clear();
    alphabet.mLoaded = 1;
  }
  void TearDown() override {
    gTownFont = gTownFontSelected = nullptr;
    gEmptyTownSegments.clear();
  }

  CTextSegmentElem* Tile(const std::vector<fakeserver::Town>& towns, int x = 0, int level = 3) {
    const std::string reply = fakeserver::TownsReply(towns);
    CTextSegmentElem* t = new CTextSegmentElem(x, 0, level);
    EXPECT_TRUE(t->TakeReply(replies::Bytes(reply), reply.size(), alphabet, gTownFont, ""));
    list.mSegmentList.push_back(t);
    return t;
  }

  // Draws the list's towns in the 2D phase after the 3D view was set; the view is restored.
  void Draw(int level, uint32_t options, const STownView& view) {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    overlay::Begin2D(kW, kH);
    list.DrawTowns(level, AllClasses(), 0, 0, options, view);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
  }

  std::unique_ptr<overlay::SWhiteFont> font, selected;
  CCharMap alphabet;
  CLineSegmentList list;
};

TEST_F(TownDrawing, SymbolLiesWhereTheCoordinatesAndTheHeightSay) {
  struct Case {
    int level;
    double distanceKm;
    bool lifted;
  } cases[] = {{3, 700, false}, {7, 40, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    list.RemoveAll();
    // Seen obliquely, so that a lift moves the symbol on the window.
    overlay::LookAtGlobe(kW, kH, 10, 50, c.distanceKm / 254.9, c.level == 3 ? 1.0 : 0.05);
    fakeserver::Town t = MakeTown(1, "", 200000, 10, c.level == 3 ? 51 : 50.05f);
    t.height = 3000;
    Tile({t}, 0, c.level);
    const STownView view = overlay::CurrentView(c.distanceKm, false, 4.0f);
    const double lift = 4.0 * 3000 / 254900;
    double x, y, flatX, flatY;
    ASSERT_TRUE(overlay::Project(t.longitude, t.latitude, c.lifted ? lift : 0, x, y));
    ASSERT_TRUE(overlay::Project(t.longitude, t.latitude, 0, flatX, flatY));
    if (c.lifted) {
      EXPECT_GT(std::hypot(x - flatX, y - flatY), 4);  // the lift is visible at this level
    }
    Draw(c.level, TOWNS_NO_NAMES, view);
    const SPixels px = SPixels::Read(kW, kH);
    double cx, cy;
    // The 12 x 12 symbol from (x - 6, y - 4): its centre is 2 pixels above the town's point.
    EXPECT_EQ(px.Count(overlay::IsBrighterThan(200), &cx, &cy), 144);
    EXPECT_NEAR(cx, std::trunc(std::trunc(x) - 6) + 6, 1.0);
    EXPECT_NEAR(cy, std::trunc(std::trunc(y) - 4) + 6, 1.0);
    ASSERT_EQ(list.mDrawnTowns.size(), 1u);
    EXPECT_EQ(list.mDrawnTowns[0]->id, 1);
  }
}

TEST_F(TownDrawing, OneTownFromThreeTilesIsDrawnOnceAndEmptyTilesAreRecorded) {
  overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9);
  const fakeserver::Town t = MakeTown(42, "Ulm", 120000, 10, 50);
  Tile({t}, 0);
  Tile({t}, 1);
  Tile({t}, 2);
  Tile({}, 3);  // loaded without towns
  list.mSegmentList.push_back(new CTextSegmentElem(4, 0, 3));  // not loaded
  Draw(3, 0, overlay::CurrentView(700));
  ASSERT_EQ(list.mDrawnTowns.size(), 1u);
  EXPECT_EQ(list.mDrawnTowns[0]->id, 42);
  EXPECT_EQ(gEmptyTownSegments, (std::set<CSegment>{CSegment(3, 0, 3)}));
}

TEST_F(TownDrawing, AtMostTheNearest250TownsAreConsidered) {
  overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9, 1.0);  // oblique: rows further north lie further back
  std::vector<fakeserver::Town> towns;
  for (int i = 0; i < 300; ++i)
    towns.push_back(MakeTown(i, "", 200000, 9.0f + 0.1f * (i % 20), 50.4f + 0.08f * (i / 20)));
  Tile(towns);
  const STownView view = overlay::CurrentView(700);
  // A symbol is 12 pixels; the placements overlap, and the bigger town or the one further back wins,
  // but only among the 250 nearest.
  Draw(3, TOWNS_NO_NAMES, view);
  // The depths as the drawing computes them, in doubles.
  std::vector<std::pair<double, int>> depths;
  for (const auto& t : towns) {
    const double l = t.longitude * DEG_TO_RAD, p = t.latitude * DEG_TO_RAD;
    double x, y, d;
    gluProject(-25 * std::cos(p) * std::cos(l), 25 * std::sin(p), 25 * std::cos(p) * std::sin(l), view.modelview,
               view.projection, view.viewport, &x, &y, &d);
    if (y > 0 && x > -100 && y < kH && x < kW) depths.push_back({d, t.id});
  }
  ASSERT_GT(depths.size(), 250u);
  std::stable_sort(depths.begin(), depths.end());
  std::set<int> farthest;
  for (size_t i = 250; i < depths.size(); ++i) farthest.insert(depths[i].second);
  EXPECT_FALSE(list.mDrawnTowns.empty());
  for (const CTowns* t : list.mDrawnTowns) EXPECT_EQ(farthest.count(t->id), 0u) << t->id;
}

TEST_F(TownDrawing, FadeInDuringFlightsOpaqueOtherwise) {
  overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9);
  Tile({MakeTown(1, "", 200000, 10, 50)});
  const STownView flight = overlay::CurrentView(700, true);
  double x, y;
  ASSERT_TRUE(overlay::Project(10, 50, 0, x, y));
  const int frames[] = {1, 25, 50, 60};
  const int expect[] = {5, 128, 255, 255};
  int drawn = 0;
  for (int i = 0; i < 4; ++i) {
    while (drawn < frames[i]) {
      glClear(GL_COLOR_BUFFER_BIT);
      Draw(3, TOWNS_NO_NAMES, flight);
      ++drawn;
    }
    const SPixels px = SPixels::Read(kW, kH);
    EXPECT_NEAR(px.At(static_cast<int>(x), static_cast<int>(y) + 1)[0], expect[i], 3) << frames[i];
  }
  // Outside the flight mode a new town is opaque at once.
  list.RemoveAll();
  Tile({MakeTown(2, "", 200000, 10, 50)});
  glClear(GL_COLOR_BUFFER_BIT);
  Draw(3, TOWNS_NO_NAMES, overlay::CurrentView(700, false));
  EXPECT_EQ(SPixels::Read(kW, kH).At(static_cast<int>(x), static_cast<int>(y) + 1)[0], 255);
}

TEST_F(TownDrawing, AtLevel0TownsOnTheFarSideAreSkipped) {
  overlay::LookAtGlobe(kW, kH, 0, 0, 20000 / 254.9);
  // 5000 km and 6500 km east of the centre along the equator: 45 and 58.4 degrees.
  Tile({MakeTown(1, "", 5000000, 44.95f, 0), MakeTown(2, "", 5000000, 58.44f, 0)}, 0, 0);
  STownView view = overlay::CurrentView(20000);
  view.centerLon = 0;
  view.centerLat = 0;
  Draw(0, TOWNS_NO_NAMES, view);
  ASSERT_EQ(list.mDrawnTowns.size(), 1u);
  EXPECT_EQ(list.mDrawnTowns[0]->id, 1);
  // At another level the distance rule does not apply.
  list.RemoveAll();
  Tile({MakeTown(2, "", 5000000, 58.44f, 0)}, 0, 1);
  Draw(1, TOWNS_NO_NAMES, view);
  EXPECT_EQ(list.mDrawnTowns.size(), 1u);
}

TEST_F(TownDrawing, CapitalsAreUnderlinedUnlessNamesAreOff) {
  const float grey[3] = {0.5f, 0.5f, 0.5f};
  struct Case {
    uint8_t flags;
    uint32_t options;
    bool underlined;
    bool dashed;
  } cases[] = {
      {TOWN_CAPITAL, 0, true, false},
      {TOWN_PROVINCE_CAPITAL, 0, true, true},
      {0, 0, false, false},
      {TOWN_CAPITAL, TOWNS_NO_NAMES, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.flags) * 100 + static_cast<int>(c.options));
    list.RemoveAll();
    overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9, 0, 0, grey);
    Tile({MakeTown(1, "Wwwwwwwwwwww", 4000000, 10, 50, c.flags)});
    double x, y;
    ASSERT_TRUE(overlay::Project(10, 50, 0, x, y));
    Draw(3, c.options, overlay::CurrentView(700));
    const SPixels px = SPixels::Read(kW, kH);
    // The name starts 8 pixels (symbol width 12, less 4) right of the symbol, raised by 0 (class 1).
    const int nameY = static_cast<int>(std::trunc(y) - 4);
    int dark = 0, white = 0;
    for (int xx = static_cast<int>(x) + 8; xx < static_cast<int>(x) + 52; ++xx) {
      const unsigned char* p = px.At(xx, nameY);
      dark += p[0] < 100;
      white += p[0] > 200;
    }
    if (!c.underlined) {
      EXPECT_EQ(dark, 0);
    } else if (c.dashed) {
      EXPECT_GT(dark, 15);
      EXPECT_GT(white, 15);
    } else {
      EXPECT_GE(dark, 40);
    }
    if (c.options & TOWNS_NO_NAMES) {
      EXPECT_EQ(white, 0);  // symbol only
    }
  }
}

TEST_F(TownDrawing, SelectedTownUsesTheSelectionFont) {
  overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9);
  CTextSegmentElem* tile = Tile({MakeTown(1, "Ab", 200000, 10, 50), MakeTown(2, "Cd", 200000, 10.5f, 50)});
  CTowns& a = tile->mTowns[0];
  const int plainWidth = a.symbolWidth;
  list.mSelectedTown = &a;
  Draw(3, 0, overlay::CurrentView(700));
  EXPECT_EQ(a.selection & 1, 1);
  EXPECT_EQ(a.font, gTownFontSelected);
  EXPECT_EQ(a.symbolWidth, 20);
  EXPECT_EQ(tile->mTowns[1].font, gTownFont);
  list.mSelectedTown = nullptr;
  Draw(3, 0, overlay::CurrentView(700));
  EXPECT_EQ(a.selection & 1, 0);
  EXPECT_EQ(a.font, gTownFont);
  EXPECT_EQ(a.symbolWidth, plainWidth);
}

TEST_F(TownDrawing, OverlappingLabelsLetTheBiggerTownWin) {
  overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9);
  Tile({MakeTown(1, "Klein", 80000, 10, 50), MakeTown(2, "Gross", 120000, 10.02f, 50)});
  Draw(3, 0, overlay::CurrentView(100));
  ASSERT_EQ(list.mDrawnTowns.size(), 1u);
  EXPECT_EQ(list.mDrawnTowns[0]->id, 2);
  EXPECT_EQ(list.mDrawnTowns[0]->fade, 50);
}

TEST_F(TownDrawing, AirportsAreDrawnAsSymbolsOnceEach) {
  // No reply fills the airports; a tile that holds some draws their symbols, lifted at every level.
  overlay::LookAtGlobe(kW, kH, 10, 50, 700 / 254.9);
  CTextSegmentElem* tile = Tile({});
  for (int i = 0; i < 3; ++i) {
    CTowns airport;
    airport.id = i < 2 ? 7 : 8;  // the first two are one airport
    airport.longitude = 9.5f + 0.5f * i;
    airport.latitude = 50;
    airport.text[0] = static_cast<char>(169);
    tile->mAirports.push_back(airport);
  }
  tile->mFlughCount = 3;
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  const STownView view = overlay::CurrentView(700);
  overlay::Begin2D(kW, kH);
  glClear(GL_DEPTH_BUFFER_BIT);
  list.DrawFlugh(3, view);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  const SPixels px = SPixels::Read(kW, kH);
  EXPECT_EQ(px.Count(overlay::IsBrighterThan(200)), 2 * 144);  // symbols of 12 x 12, one per id
  for (int i : {0, 2}) {
    double x, y;
    ASSERT_TRUE(overlay::Project(9.5 + 0.5 * i, 50, 0, x, y));
    EXPECT_TRUE(px.Near(x, y + 2, 1, overlay::IsBrighterThan(200))) << i;
  }
  EXPECT_EQ(tile->mAirports[0].font, gTownFont);
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
}

TEST_F(TownDrawing, HiddenByTheZoomRule) {
  overlay::LookAtGlobe(kW, kH, 10, 50, 1500 / 254.9);
  Tile({MakeTown(1, "", 249999, 10, 50), MakeTown(2, "", 250000, 12, 50)});
  Draw(3, 0, overlay::CurrentView(1500));
  ASSERT_EQ(list.mDrawnTowns.size(), 1u);
  EXPECT_EQ(list.mDrawnTowns[0]->id, 2);
  EXPECT_EQ(list.mSegmentList.front()->IsLoaded(), true);
}

}  // namespace
