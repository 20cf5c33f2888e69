// The graticule on the off-screen context: meridian and parallel arcs lie on their longitude and
// latitude (feedback), the equator is wider, labels sit at their projected points and are drawn
// over their shadow.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "globe/Gradnetz.h"
#include "tests/globe/OverlayView.h"
#include "tests/graphics/gl_helpers.h"

namespace {

using overlay::SPixels;

struct LonLat {
  double lon, lat, r;
};
LonLat Geo(const SCapture::Vertex& w) {
  double m[3];
  OrthoToModel(w, m);
  const double r = std::sqrt(m[0] * m[0] + m[1] * m[1] + m[2] * m[2]);
  return {std::atan2(m[2], -m[0]) * 180 / M_PI, std::asin(m[1] / r) * 180 / M_PI, r};
}

TEST(GradnetzDrawing, ArcsLieOnTheirMeridianAndParallel) {
  UseGlobeOrtho();
  CGL_GradSegmentList list;
  list.mArcs = {{GRAD_MERIDIAN, 20, 0, 36, 60, 30, 1}};
  SCapture c = CaptureFeedback([&] { list.DrawArcs(0); });
  ASSERT_EQ(c.lines.size(), 32u);  // 32 segments
  double lowest = 90, highest = -90;
  for (const auto& line : c.lines) {
    for (const auto& v : line) {
      const LonLat g = Geo(v);
      EXPECT_NEAR(g.lon, 20, 0.1);
      EXPECT_NEAR(g.r, 25, 0.05);
      lowest = std::min(lowest, g.lat);
      highest = std::max(highest, g.lat);
    }
  }
  EXPECT_NEAR(lowest, 30, 0.1);
  EXPECT_NEAR(highest, 60, 0.1);

  list.mArcs = {{GRAD_PARALLEL, 40, -36, 36, 54, 18, 1}};
  c = CaptureFeedback([&] { list.DrawArcs(0); });
  ASSERT_EQ(c.lines.size(), 32u);
  double west = 180, east = -180;
  for (const auto& line : c.lines) {
    for (const auto& v : line) {
      const LonLat g = Geo(v);
      EXPECT_NEAR(g.lat, 40, 0.1);
      west = std::min(west, g.lon);
      east = std::max(east, g.lon);
    }
  }
  EXPECT_NEAR(west, -36, 0.1);  // the arc spans the tile's longitudes
  EXPECT_NEAR(east, 0, 0.1);
}

TEST(GradnetzDrawing, TheEquatorIsWider) {
  overlay::LookAtGlobe(300, 300, 0, 10, 40);
  CGL_GradSegmentList list;
  list.mArcs = {{GRAD_PARALLEL, 0, -30, 60, 30, -30, 2}, {GRAD_PARALLEL, 20, -30, 60, 30, -30, 1}};
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  list.DrawArcs(4);  // line alpha 0.5
  const SPixels px = SPixels::Read(300, 300);
  double x, y0, y20;
  ASSERT_TRUE(overlay::Project(0, 0, 0, x, y0));
  ASSERT_TRUE(overlay::Project(0, 20, 0, x, y20));
  auto lit = [&](double y) {
    return px.Count(overlay::IsBrighterThan(30), nullptr, nullptr, static_cast<int>(x), static_cast<int>(y) - 4,
                    static_cast<int>(x), static_cast<int>(y) + 4);
  };
  EXPECT_GT(lit(y0), lit(y20));
  EXPECT_GE(lit(y20), 1);
}

TEST(GradnetzDrawing, LabelsAtTheirProjectedPointsOfTheFirstRow) {
  overlay::LookAtGlobe(400, 400, 10, 45, 60);
  CGL_EllipsoidPatched earth;
  earth.SetTileGrid(20, 10);  // level 1: 18-degree tiles, spacing 10
  std::set<CSegment> visible;
  for (int x = 10; x <= 11; ++x)
    for (int y = 2; y <= 3; ++y) visible.insert(CSegment(x, y, 1));
  const GlobeProjector project = [](double lon, double lat, float& x, float& y) {
    double wx, wy;
    if (!overlay::Project(lon, lat, 0, wx, wy)) return false;
    x = static_cast<float>(wx);
    y = static_cast<float>(wy);
    return true;
  };
  CGL_GradSegmentList list;
  std::vector<SGradnetzText> texts = {{0, 1, 1, 1, 1}};  // emptied by the step
  list.Draw(1, visible, earth, nullptr, texts, project);
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  int meridians = 0;
  for (const SGradnetzText& t : texts) {
    double wx, wy;
    ASSERT_TRUE(overlay::Project(t.longitude, t.latitude, 0, wx, wy));
    if (t.kind == GRAD_MERIDIAN) {
      ++meridians;
      EXPECT_FLOAT_EQ(t.latitude, 45);  // halfway down the first row (54 to 36 north)
      EXPECT_NEAR(t.x, wx, 1e-3);
      EXPECT_NEAR(t.y, wy + 6, 1e-3);
    } else {
      EXPECT_NEAR(t.x, wx - 6, 1e-3);
      EXPECT_NEAR(t.y, wy, 1e-3);
    }
  }
  EXPECT_EQ(meridians, 4);  // 0 and 10 of the first tile, 20 and 30 of the second (10 once)
}

TEST(GradnetzDrawing, LabelOverItsShadow) {
  UseTestContext(200, 100);
  overlay::Begin2D(200, 100);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  overlay::SWhiteFont font(8, 12, 12);
  const std::vector<SGradnetzText> texts = {{GRAD_MERIDIAN, 50.7f, 50.2f, 20, 0}, {GRAD_PARALLEL, 120, 20, 0, -30}};
  DrawGradnetzTexts(texts, 4, &font.tab);  // label alpha 0.8, shadow alpha 0.4
  const SPixels px = SPixels::Read(200, 100);
  // "20°O": four glyphs of 8 from x 50, each 4 further: the label covers 50 to 70, y 50 to 62; at
  // x 51 only the first glyph and its shadow lie.
  const unsigned char* label = px.At(51, 55);
  EXPECT_NEAR(label[0], 0.9 * 0.8 * 255 + 0.2 * 10, 3);
  EXPECT_NEAR(label[1], 1.0 * 0.8 * 255 + 0.2 * 10, 3);
  const unsigned char* shadow = px.At(70, 49);  // one pixel right of and below the label: shadow only
  EXPECT_NEAR(shadow[0], 0.1 * 0.4 * 255, 2);
  const unsigned char* parallel = px.At(125, 25);
  EXPECT_GT(parallel[2], parallel[1] + 10);  // parallel labels are bluish
  EXPECT_EQ(px.At(150, 90)[0], 0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

}  // namespace
