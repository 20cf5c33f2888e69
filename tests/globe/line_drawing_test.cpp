// Line tiles drawn on the off-screen context: the lines lie where their coordinates say (feedback
// and pixels) at two levels, in the layer's colour, dashed for the province borders, once per shared
// polyline, and not at all from level 10 on.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "globe/LineTile.h"
#include "tests/globe/OverlayReplies.h"
#include "tests/globe/OverlayView.h"
#include "tests/graphics/gl_helpers.h"

namespace {

using overlay::IsColour;
using overlay::SPixels;

CLineSegmentElem* LineTile(int layer, int level, const std::vector<fakeserver::Polyline>& lines, int x = 0) {
  const std::string reply = fakeserver::Ply3Reply(lines);
  CLineSegmentElem* t = new CLineSegmentElem(x, 0, level);
  t->SetLayer(layer);
  EXPECT_TRUE(t->TakeReply(replies::Bytes(reply), reply.size(), 1.0f));
  return t;
}

// The line's feedback vertices back in the globe's frame (UseGlobeOrtho).
std::vector<std::array<double, 3>> LineVertices(const SCapture& c) {
  std::vector<std::array<double, 3>> out;
  for (const auto& line : c.lines) {
    for (const auto& v : line) {
      std::array<double, 3> m;
      OrthoToModel(v, m.data());
      out.push_back(m);
    }
  }
  return out;
}

TEST(LineDrawing, FeedbackVerticesAreTheFramesPointsOfTheCoordinates) {
  UseGlobeOrtho();
  for (int level : {3, 7}) {
    SCOPED_TRACE(level);
    CLineSegmentList list;
    const float lon = level == 3 ? 30.0f : -60.0f;  // each level its own data
    list.mSegmentList.push_back(LineTile(0, level, {{1, {{lon, 10, 0}, {lon + 5, 12, 0}, {lon + 9, 8, 0}}}}));
    list.mSegmentList.push_back(LineTile(10, level, {{2, {{lon, -20, 0}, {lon + 2, -21, 0}}}}, 1));
    list.mSegmentList.push_back(LineTile(0, level == 3 ? 7 : 3, {{3, {{0, 0, 0}, {1, 1, 0}}}}, 2));  // another level
    CLineSegmentElem* unloaded = new CLineSegmentElem(3, 0, level);
    unloaded->SetLayer(0);
    list.mSegmentList.push_back(unloaded);
    list.MarkDrawablePolylines(level);
    const SCapture c = CaptureFeedback([&] { list.DrawLines(level, nullptr); });
    ASSERT_EQ(c.lines.size(), 3u);  // 2 segments of the border, 1 of the river, nothing else
    const auto v = LineVertices(c);
    const double expect[4][2] = {{lon, 10}, {lon + 5, 12}, {lon, -20}, {lon + 2, -21}};
    const int at[4] = {0, 1, 4, 5};  // segment ends in feedback order
    for (int i = 0; i < 4; ++i) {
      float p[3];
      LonLatToGlobe(expect[i][0], expect[i][1], p, i < 2 ? 25.0 : 25.001, i < 2 ? 25.0 : 25.001, 0);
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(v[at[i]][k], p[k], 2e-3) << i;
    }
  }
}

TEST(LineDrawing, FromLevel10NothingIsDrawn) {
  UseGlobeOrtho();
  CLineSegmentList list;
  list.mSegmentList.push_back(LineTile(0, 10, {{1, {{0, 0, 0}, {5, 5, 0}}}}));
  list.MarkDrawablePolylines(10);
  const SCapture c = CaptureFeedback([&] { list.DrawLines(10, nullptr); });
  EXPECT_EQ(c.values, 0);
}

// A view of 400 x 400 pixels from 700 km above (10, 50) with the border, the river and a road.
struct Scene {
  static constexpr int kSize = 400;
  CLineSegmentList list;
  double span;
  int level;
  Scene(int lvl, double distance, double sp) : span(sp), level(lvl) {
    overlay::LookAtGlobe(kSize, kSize, 10, 50, distance);
    const float s = static_cast<float>(span);
    list.mSegmentList.push_back(LineTile(0, level, {{1, {{10 - s, 50 + s / 2, 0}, {10 + s, 50 + s / 2, 0}}}}));
    list.mSegmentList.push_back(LineTile(10, level, {{2, {{10 - s / 2, 50 - s, 0}, {10 - s / 2, 50 + s, 0}}}}, 1));
    list.mSegmentList.push_back(LineTile(4, level, {{3, {{10 - s, 50 - s / 2, 0}, {10 + s, 50 - s / 2, 0}}}}, 2));
    list.MarkDrawablePolylines(level);
    list.DrawLines(level, nullptr);
  }
  bool Window(double lon, double lat, double& x, double& y) const { return overlay::Project(lon, lat, 0, x, y); }
};

TEST(LineDrawing, PixelsOfEachLayerWhereTheCoordinatesSayAtTwoLevels) {
  struct Case {
    int level;
    double distance, span;
  } cases[] = {{3, 700 / 254.9, 1.0}, {7, 40 / 254.9, 0.05}};
  // Over black: the border at alpha 0.5, the river opaque, the road at alpha 0.75.
  const auto border = IsColour(128, 13, 64, 30), river = IsColour(51, 178, 255, 30), road = IsColour(191, 0, 0, 30);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    Scene scene(c.level, c.distance, c.span);
    const SPixels px = SPixels::Read(Scene::kSize, Scene::kSize);
    double x, y;
    ASSERT_TRUE(scene.Window(10 + c.span / 2, 50 + c.span / 2, x, y));  // on the border, east of the river
    EXPECT_TRUE(px.Near(x, y, 2, border));
    ASSERT_TRUE(scene.Window(10 - c.span / 2, 50 + c.span / 4, x, y));  // on the river
    EXPECT_TRUE(px.Near(x, y, 2, river));
    ASSERT_TRUE(scene.Window(10, 50 - c.span / 2, x, y));  // on the road
    EXPECT_TRUE(px.Near(x, y, 2, road));
    // Away from every line: untouched.
    ASSERT_TRUE(scene.Window(10 + c.span / 2, 50, x, y));
    EXPECT_EQ(px.Count(IsColour(0, 0, 0, 5), nullptr, nullptr, static_cast<int>(x) - 3, static_cast<int>(y) - 3,
                       static_cast<int>(x) + 3, static_cast<int>(y) + 3),
              49);
  }
}

TEST(LineDrawing, RibbonWidthFollowsTheLevel) {
  // The same road seen from the same height at two levels: its width is divided by the level's scale.
  int widths[2];
  for (int i = 0; i < 2; ++i) {
    const int level = i == 0 ? 2 : 3;  // scale 1.2 and 2
    overlay::LookAtGlobe(400, 400, 10, 50, 300 / 254.9);
    CLineSegmentList list;
    list.mSegmentList.push_back(LineTile(3, level, {{1, {{9.0f, 50, 0}, {11.0f, 50, 0}}}}));  // motorway: white
    list.MarkDrawablePolylines(level);
    list.DrawLines(level, nullptr);
    const SPixels px = SPixels::Read(400, 400);
    double x, y;
    ASSERT_TRUE(overlay::Project(10, 50, 0, x, y));
    widths[i] = px.Count(overlay::IsBrighterThan(150), nullptr, nullptr, static_cast<int>(x), 0, static_cast<int>(x),
                         399);
  }
  // Width on the globe 2 x 25 x w with w = 0.0005 x 1.2 / scale; one pixel is 2 d tan(22.5) / 400 units.
  const double pixel = 2 * (300 / 254.9) * std::tan(22.5 * M_PI / 180) / 400;
  EXPECT_NEAR(widths[0], 2 * 25 * 0.0005 * 1.2 / 1.2 / pixel, 2);
  EXPECT_NEAR(widths[1], 2 * 25 * 0.0005 * 1.2 / 2.0 / pixel, 2);
}

TEST(LineDrawing, ProvinceBordersAreDashed) {
  for (int layer : {0, 1}) {
    overlay::LookAtGlobe(400, 400, 10, 0, 700 / 254.9);
    CLineSegmentList list;
    list.mSegmentList.push_back(LineTile(layer, 3, {{1, {{9.0f, 0, 0}, {11.0f, 0, 0}}}}));
    list.MarkDrawablePolylines(3);
    list.DrawLines(3, nullptr);
    const SPixels px = SPixels::Read(400, 400);
    double x0, y0, x1, y1;
    ASSERT_TRUE(overlay::Project(9.5, 0, 0, x0, y0));
    ASSERT_TRUE(overlay::Project(10.5, 0, 0, x1, y1));
    int lit = 0, dark = 0;
    for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) {
      bool any = false;
      for (int dy = -2; dy <= 2; ++dy) any = any || px.At(x, static_cast<int>(y0) + dy)[0] > 60;
      (any ? lit : dark)++;
    }
    SCOPED_TRACE(layer);
    EXPECT_GT(lit, 20);
    if (layer == 0) {
      EXPECT_EQ(dark, 0);
    } else {
      EXPECT_GT(dark, 20);  // pattern 0xCCCC: two pixels on, two off
    }
  }
}

TEST(LineDrawing, ASharedPolylineIsDrawnByTheFirstTileOnly) {
  overlay::LookAtGlobe(400, 400, 10, 50, 700 / 254.9);
  CLineSegmentList list;
  list.mSegmentList.push_back(LineTile(10, 3, {{7, {{9.5f, 50.3f, 0}, {10.5f, 50.3f, 0}}}}));
  list.mSegmentList.push_back(LineTile(10, 3, {{7, {{9.5f, 49.7f, 0}, {10.5f, 49.7f, 0}}}}, 1));
  list.MarkDrawablePolylines(3);
  list.DrawLines(3, nullptr);
  SPixels px = SPixels::Read(400, 400);
  const auto river = IsColour(51, 178, 255, 30);
  double x, y;
  ASSERT_TRUE(overlay::Project(10, 50.3, 0, x, y));
  EXPECT_TRUE(px.Near(x, y, 2, river));
  ASSERT_TRUE(overlay::Project(10, 49.7, 0, x, y));
  EXPECT_FALSE(px.Near(x, y, 2, river));
  // Once the first tile goes, the second one draws the polyline.
  CSegmentElem* first = list.mSegmentList.front();
  list.remove(first);
  list.MarkDrawablePolylines(3);
  glClear(GL_COLOR_BUFFER_BIT);
  list.DrawLines(3, nullptr);
  px = SPixels::Read(400, 400);
  EXPECT_TRUE(px.Near(x, y, 2, river));
}

}  // namespace
