// The graticule: the values per level, the label texts, the lines each tile draws and where the
// labels go.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "globe/Gradnetz.h"

namespace {

TEST(GradnetzLevel, ValuesPerLevelAndTheFinestLevelsTakeLevel9s) {
  struct Row {
    double spacing;
    float line, label, shadow;
    EGradFormat format;
  } rows[10] = {
      {20, 0.2f, 0.4f, 0.2f, GRAD_DEGREES},          {10, 0.3f, 0.5f, 0.2f, GRAD_DEGREES},
      {5, 0.35f, 0.7f, 0.3f, GRAD_DEGREES},          {2, 0.4f, 0.7f, 0.3f, GRAD_DEGREES},
      {1, 0.5f, 0.8f, 0.4f, GRAD_DEGREES},           {1, 0.5f, 0.8f, 0.4f, GRAD_DEGREES},
      {1.0 / 6, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN},     {1.0 / 6, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN},
      {1.0 / 24, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN_SEC}, {1.0 / 24, 0.5f, 0.8f, 0.4f, GRAD_DEG_MIN_SEC},
  };
  for (int level = 0; level <= 14; ++level) {
    SCOPED_TRACE(level);
    const Row& r = rows[std::min(level, 9)];
    const SGradnetzLevel& v = GradnetzLevel(level);
    EXPECT_DOUBLE_EQ(v.spacing, r.spacing);
    EXPECT_FLOAT_EQ(v.lineAlpha, r.line);
    EXPECT_FLOAT_EQ(v.labelAlpha, r.label);
    EXPECT_FLOAT_EQ(v.shadowAlpha, r.shadow);
    EXPECT_EQ(v.format, r.format);
  }
  EXPECT_DOUBLE_EQ(GradnetzLevel(-1).spacing, 20);
}

TEST(GradnetzText, LabelTexts) {
  const std::string deg = "\xB0";
  struct Case {
    int32_t kind;
    float lon, lat;
    int level;
    std::string text;
  } cases[] = {
      {GRAD_MERIDIAN, 7.5f, 0, 6, "7" + deg + "30'O"},
      {GRAD_PARALLEL, 0, 7.25f, 8, "7" + deg + "15'00N"},
      {GRAD_MERIDIAN, -12.5f, 0, 3, "12" + deg + "W"},
      {GRAD_MERIDIAN, 0, 0, 0, "0" + deg + "O"},
      {GRAD_PARALLEL, 0, 0, 0, "0" + deg + "N"},
      {GRAD_PARALLEL, 0, -40, 1, "40" + deg + "S"},
      {GRAD_MERIDIAN, -0.125f, 0, 12, "0" + deg + "07'30W"},  // level 12 writes as level 9
      {GRAD_PARALLEL, 0, 52.041667f, 9, "52" + deg + "02'30N"},
  };
  for (const Case& c : cases) {
    const SGradnetzText label{c.kind, 0, 0, c.lon, c.lat};
    EXPECT_EQ(GradnetzLabelText(label, c.level), c.text) << c.lon << " " << c.lat << " level " << c.level;
  }
}

TEST(GradnetzText, LinesAtMultiplesOfTheSpacingAreLabelledExactly) {
  // Lines are i x spacing: 45 / 6 and 182 / 24 are not exact in floating point.
  EXPECT_EQ(FormatDegMin(45 * (1.0 / 6), 'O', 'W'), "7\xB0" "30'O");
  EXPECT_EQ(FormatDegMinSec(182 * (1.0 / 24), 'N', 'S'), "7\xB0" "35'00N");
  EXPECT_EQ(FormatDegMinSec(-181 * (1.0 / 24), 'N', 'S'), "7\xB0" "32'30S");
  for (int i = -2160; i <= 2160; ++i) {  // every 1/24 line of the longitudes: seconds are 00 or 30
    const std::string t = FormatDegMinSec(i * (1.0 / 24), 'O', 'W');
    const std::string seconds = t.substr(t.size() - 3, 2);
    ASSERT_TRUE(seconds == "00" || seconds == "30") << i << " " << t;
  }
}

TEST(GradnetzLines, MeridiansAndParallelsOfATile) {
  struct Case {
    double west, width, spacing;
    int first, last;
  } meridians[] = {
      {0, 36, 20, 0, 1},      // 0 and 20
      {36, 36, 20, 1, 3},     // 20, 40, 60: 20 is drawn by both tiles
      {-36, 36, 20, -1, 0},   // truncate(-35.999 / 20) = -1 to truncate(0.001 / 20) = 0
      {7.2, 7.2, 5, 1, 2},
  };
  for (const Case& c : meridians) {
    int first, last;
    MeridianRange(c.west, c.width, c.spacing, first, last);
    EXPECT_EQ(first, c.first) << c.west;
    EXPECT_EQ(last, c.last) << c.west;
  }
  int first, last;
  ParallelRange(54, 36, 20, first, last);  // truncate(17.9986 / 20) .. truncate(53.9986 / 20)
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 2);
  ParallelRange(0, 36, 20, first, last);
  EXPECT_EQ(first, -1);
  EXPECT_EQ(last, 0);
}

CGL_EllipsoidPatched Earth(int columns) {
  CGL_EllipsoidPatched earth;
  earth.SetTileGrid(columns, columns / 2);
  return earth;
}

std::vector<double> Values(const CGL_GradSegmentList& list, int32_t kind) {
  std::vector<double> v;
  for (const auto& arc : list.mArcs)
    if (arc.kind == kind) v.push_back(arc.value);
  return v;
}

TEST(GradnetzLines, PolarLimitAndTheEquator) {
  const CGL_EllipsoidPatched earth = Earth(10);  // level 0: tiles of 36 degrees
  CGL_GradSegmentList list;
  // Tile (5, 0): 90 to 54 north, cut to 80 to 54; tile (5, 2): 18 north to 18 south.
  list.Build(0, {CSegment(5, 0, 0), CSegment(5, 2, 0)}, earth);
  const std::vector<double> parallels = Values(list, GRAD_PARALLEL);
  // truncate(-18.001 / 20) = 0: the southern tile draws the equator alone.
  EXPECT_EQ(parallels, (std::vector<double>{40, 60, 80, 0}));  // 80 is drawn, nothing beyond
  for (const auto& arc : list.mArcs) {
    EXPECT_LE(arc.top, 80);
    EXPECT_GE(arc.bottom, -80);
    if (arc.kind == GRAD_PARALLEL) {
      EXPECT_FLOAT_EQ(arc.lineWidth, arc.value == 0 ? 2.0f : 1.0f);
    }
  }
  // A tile wholly north of 80 degrees draws nothing.
  const CGL_EllipsoidPatched fine = Earth(50);  // level 2: 7.2 degrees, row 0 from 90 to 82.8
  list.Build(2, {CSegment(3, 0, 2)}, fine);
  EXPECT_TRUE(list.mArcs.empty());
  EXPECT_TRUE(list.mLabels.empty());
}

TEST(GradnetzLabels, AlongTheFirstRowAndColumnWithoutDuplicates) {
  const CGL_EllipsoidPatched earth = Earth(10);
  CGL_GradSegmentList list;
  // Two rows of two tiles: x 5 and 6 (0 to 72 east), y 1 and 2 (54 north to 18 south).
  list.Build(0, {CSegment(5, 1, 0), CSegment(6, 1, 0), CSegment(5, 2, 0), CSegment(6, 2, 0), CSegment(0, 0, 1)}, earth);
  std::vector<SGradnetzText> texts;
  // Window x = longitude x 10, y = latitude x 10.
  const GlobeProjector project = [](double lon, double lat, float& x, float& y) {
    x = static_cast<float>(lon * 10);
    y = static_cast<float>(lat * 10);
    return true;
  };
  for (const auto& label : list.mLabels) AddGradnetzText(texts, label.kind, label.longitude, label.latitude, project);
  std::vector<float> meridians, parallels;
  for (const SGradnetzText& t : texts) {
    if (t.kind == GRAD_MERIDIAN) {
      meridians.push_back(t.longitude);
      EXPECT_FLOAT_EQ(t.latitude, 36);          // halfway down the first row
      EXPECT_FLOAT_EQ(t.y, 360 + 6);            // 6 pixels up
      EXPECT_FLOAT_EQ(t.x, t.longitude * 10);
    } else {
      parallels.push_back(t.latitude);
      EXPECT_FLOAT_EQ(t.longitude, 0.3f * 36);  // three tenths into the first column
      EXPECT_FLOAT_EQ(t.x, 108 - 6);            // 6 pixels left
    }
  }
  // The meridian 20 is drawn by both tiles of the row and labelled once.
  EXPECT_EQ(meridians, (std::vector<float>{0, 20, 40, 60}));
  EXPECT_EQ(Values(list, GRAD_MERIDIAN).size(), 10u);  // 2 + 3 per tile, both rows
  // The equator, drawn by both tiles of the column, is labelled once.
  EXPECT_EQ(parallels, (std::vector<float>{0, 20, 40}));
  // A point that cannot be projected gets no label.
  std::vector<SGradnetzText> none;
  AddGradnetzText(none, GRAD_MERIDIAN, 5, 5, [](double, double, float&, float&) { return false; });
  EXPECT_TRUE(none.empty());
}

TEST(GradnetzLabels, TheWalkStopsAfterAHundredEntries) {
  const CGL_EllipsoidPatched earth = Earth(400);  // level 5: 0.9 degrees
  std::set<CSegment> visible;
  for (int x = 0; x < 150; ++x) visible.insert(CSegment(x, 100, 5));
  CGL_GradSegmentList list;
  list.Build(5, visible, earth);
  int lastX = -1;
  for (const auto& arc : list.mArcs) lastX = std::max(lastX, static_cast<int>((arc.west + 180) / 0.9 + 0.5));
  EXPECT_EQ(lastX, 99);
}

}  // namespace
