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

// The layer's lines drawn as the line layer step draws them, one array draw per polyline: the
// reference for the tile's own drawing.
void DrawPolylineByPolyline(const CLineSegmentElem& tile, GLuint texture) {
  const SLineLayer& layer = *tile.mLayer;
  if (tile.mStyle == LINE_STYLE_RIBBON) {
    const bool textured = layer.texture >= 0 && texture;
    if (textured) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glColor4f(layer.colour[0], layer.colour[1], layer.colour[2], 0.75f);
    for (const CPolyline3D& p : tile.mPolylines) {
      if (p.mDraw != 1) continue;
      glVertexPointer(3, GL_FLOAT, 0, p.mVertices.data());
      if (textured) glTexCoordPointer(2, GL_FLOAT, 0, p.mTexCoords.data());
      glDrawElements(GL_TRIANGLES, p.mIndexCount, GL_UNSIGNED_SHORT, p.mIndices.data());
    }
    if (textured) {
      glDisable(GL_TEXTURE_2D);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    return;
  }
  glColor4fv(layer.colour);
  glLineWidth(layer.width);
  if (layer.id == kDashedLayer) {
    glLineStipple(1, kLineStipplePattern);
    glEnable(GL_LINE_STIPPLE);
  }
  for (const CPolyline3D& p : tile.mPolylines) {
    if (p.mDraw != 1 || p.mVertexCount <= 1) continue;
    glVertexPointer(3, GL_FLOAT, 0, p.mVertices.data());
    glDrawElements(GL_LINE_STRIP, p.mVertexCount, GL_UNSIGNED_SHORT, p.mIndices.data());
  }
  glDisable(GL_LINE_STIPPLE);
  glLineWidth(1);
}

TEST(LineDrawing, EachTileDrawsExactlyThePixelsOfItsPolylinesDrawnOneByOne) {
  // Polylines of every style crossing each other, one shared by every tile, a tile whose lines run
  // along the window's left edge and one that lies wholly beyond it.
  constexpr int kSize = 300;
  overlay::LookAtGlobe(kSize, kSize, 10, 50, 300 / 254.9);
  double edgeLon = 0, x = 0, y = 0;
  for (edgeLon = 10; edgeLon > 5; edgeLon -= 0.001) {
    ASSERT_TRUE(overlay::Project(edgeLon, 50, 0, x, y));
    if (x < 1.2) break;  // 1.2 pixels inside
  }
  const float e = static_cast<float>(edgeLon);
  auto zigzag = [](float lon, float lat, int n) {
    std::vector<std::array<float, 3>> points;
    for (int i = 0; i < n; ++i) points.push_back({lon + 0.04f * i, lat + ((i % 2) ? 0.05f : -0.05f), 0});
    return points;
  };
  const std::vector<std::array<int, 2>> layersAndTiles = {{0, 0}, {1, 0}, {8, 0}, {4, 1}, {3, 1}, {10, 2}, {11, 2}, {0, 3}, {0, 4}};
  std::vector<CLineSegmentElem*> tiles;
  CLineSegmentList list;
  for (const auto& lt : layersAndTiles) {
    const int layer = lt[0], which = lt[1];
    const float lat = 49.6f + 0.12f * static_cast<float>(tiles.size());
    std::vector<fakeserver::Polyline> lines = {{100 * layer + 1, zigzag(9.6f, lat, 20)},
                                               {100 * layer + 2, zigzag(9.7f, lat + 0.05f, 15)},
                                               {7, zigzag(9.8f, 50.3f, 10)}};  // shared by every tile
    if (which == 3) lines = {{900, {{e, 49.8f, 0}, {e, 50.2f, 0}}}, {901, {{e - 0.0005f, 49.9f, 0}, {e, 50.1f, 0}}}};
    if (which == 4) lines = {{910, {{e - 0.5f, 49.8f, 0}, {e - 0.5f, 50.2f, 0}}}};
    tiles.push_back(LineTile(layer, 3, lines, which));
    list.mSegmentList.push_back(tiles.back());
  }
  list.MarkDrawablePolylines(3);
  // The motorway texture: a ramp of two texels, so that texture coordinates show.
  const unsigned char ramp[2][4] = {{255, 255, 255, 255}, {40, 40, 40, 255}};
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, ramp);
  glBindTexture(GL_TEXTURE_2D, 0);
  const GLuint textures[2] = {texture, 0};

  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    for (int pass = 0; pass < 2; ++pass) {  // the second pass replays the compiled lists
      glClear(GL_COLOR_BUFFER_BIT);
      if (smooth) glEnable(GL_LINE_SMOOTH);
      glEnable(GL_BLEND);
      list.DrawLines(3, textures);
      glDisable(GL_LINE_SMOOTH);
      const SPixels drawn = SPixels::Read(kSize, kSize);

      glClear(GL_COLOR_BUFFER_BIT);
      if (smooth) glEnable(GL_LINE_SMOOTH);
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      glEnableClientState(GL_VERTEX_ARRAY);
      for (const CLineSegmentElem* t : tiles) DrawPolylineByPolyline(*t, texture);
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisable(GL_BLEND);
      glDisable(GL_LINE_SMOOTH);
      glColor4f(1, 1, 1, 1);
      const SPixels reference = SPixels::Read(kSize, kSize);
      ASSERT_EQ(drawn.rgb, reference.rgb) << "pass " << pass;
      // The lines along the left edge are there.
      EXPECT_GT(reference.Count([](const unsigned char* p) { return p[0] > 60; }, nullptr, nullptr, 0, 0, 1, kSize - 1), 10);
    }
  }
  glDeleteTextures(1, &texture);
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
