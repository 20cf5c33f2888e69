#include "graphics/ProfilePatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/Graflib.h"
#include "tests/graphics/gl_helpers.h"

namespace {

// A 16-bit height image of w x h samples (row by row from the north, west to east).
struct SHeights {
  std::vector<int16_t> samples;
  CDataRect rect;
  SHeights(int w, int h, std::vector<int16_t> s) : samples(std::move(s)) {
    rect.mData = reinterpret_cast<unsigned char*>(samples.data());
    rect.mWidth = w;
    rect.mHeight = h;
    rect.mBits = 16;
  }
};

CGL_ProfilePatch MakePatch(int columns, int rows) {
  CGL_ProfilePatch p;
  const float white[4] = {1, 1, 1, 1};
  p.SetShape(columns, 25, rows, 25, white);
  p.SetSegments(columns, rows);
  p.SetTileGrid(columns, rows);
  return p;
}

TEST(ProfilePatch, HeightsOfTheImage) {
  CGL_ProfilePatch p = MakePatch(400, 200);
  EXPECT_EQ(p.level, -1);
  EXPECT_EQ(p.HeightAt(0, 0), 0);  // no image
  // Sample index w (row + 1) - column - 1: column 0 (the eastern edge) reads the last image column.
  std::vector<int16_t> s(16);
  for (int i = 0; i < 16; ++i) s[i] = static_cast<int16_t>(100 * i);
  s[3] = 1000;
  s[12] = -500;
  SHeights image(4, 4, s);
  p.mProf = &image.rect;
  p.mHeightScale = 2;
  EXPECT_NEAR(p.HeightAt(0, 0), 2000.0 / 254900, 1e-12);
  EXPECT_NEAR(p.HeightAt(3, 0), 0, 1e-12);
  EXPECT_NEAR(p.HeightAt(4, 0), p.HeightAt(3, 0), 1e-12);  // the last column repeats
  EXPECT_NEAR(p.HeightAt(3, 4), p.HeightAt(3, 3), 1e-12);
  EXPECT_NEAR(p.HeightAt(3, 3), -1000.0 / 254900, 1e-12);  // below the sphere
  EXPECT_NEAR(p.HeightAt(-5, -5), p.HeightAt(0, 0), 1e-12);
  // 8-bit samples count four units each; other depths nothing.
  unsigned char bytes[4] = {0, 1, 2, 3};
  CDataRect eight;
  eight.mData = bytes;
  eight.mWidth = 2;
  eight.mHeight = 2;
  eight.mBits = 8;
  p.mProf = &eight;
  EXPECT_EQ(p.HeightAt(0, 0), 4.0);
  eight.mBits = 24;
  EXPECT_EQ(p.HeightAt(0, 0), 0.0);
}

TEST(ProfilePatch, ImagesWithoutSizeBuildNothing) {
  UseTestContext();
  CGL_ProfilePatch p = MakePatch(400, 200);
  std::vector<int16_t> none;
  SHeights empty(0, 64, none);
  p.InitProfile(CSegment(5, 5, 5), 1, &empty.rect, 0, 0);
  EXPECT_EQ(p.mListId, 0u);
  p.InitProfile(CSegment(5, 5, 5), 1, nullptr, 0, 0);
  EXPECT_EQ(p.mListId, 0u);
  SHeights huge(5000, 2, std::vector<int16_t>(2));  // more samples than the image holds
  p.InitProfile(CSegment(5, 5, 5), 1, &huge.rect, 0, 0);
  EXPECT_EQ(p.mListId, 0u);
}

// With zero heights the relief of tile (x, y) covers the flat tile of the level: its list,
// called under the level's matrix, gives the same corners as DrawTile.
TEST(ProfilePatch, FlatReliefCoversItsTile) {
  UseGlobeOrtho();
  const int columns = 20, rows = 10;
  CGL_EllipsoidPatched level;
  const float white[4] = {1, 1, 1, 1};
  level.SetShape(columns * 4, 25, rows * 4, 25, white);
  level.SetTileGrid(columns, rows);
  level.InitTiles();
  glLoadIdentity();

  CGL_ProfilePatch relief = MakePatch(columns, rows);
  SHeights image(4, 4, std::vector<int16_t>(16, 0));
  const CSegment tile(13, 3, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  relief.InitProfile(tile, 1, &image.rect, 0, 0);
  glLoadIdentity();
  ASSERT_NE(relief.mListId, 0u);
  EXPECT_EQ(relief.mFlags & 3u, 3u);
  EXPECT_EQ(relief.mPointsS, 5);
  EXPECT_EQ(relief.mArrays, nullptr);

  auto box = [](const SCapture& c) {
    std::array<double, 4> b = {1e9, -1e9, 1e9, -1e9};  // lon min, max, lat min, max
    for (const auto& poly : c.polygons)
      for (const auto& w : poly) {
        double v[3];
        OrthoToModel(w, v);
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const double lat = std::asin(v[1] / r) * 180 / M_PI;
        const double lon = std::atan2(v[2], -v[0]) * 180 / M_PI;
        b = {std::min(b[0], lon), std::max(b[1], lon), std::min(b[2], lat), std::max(b[3], lat)};
      }
    return b;
  };
  glPushMatrix();
  glMultMatrixd(level.mMatrix);
  const SCapture flat = CaptureFeedback([&] { level.DrawTile(tile, 0, 2); });
  glPushMatrix();
  glMultMatrixd(relief.mMatrix);
  const SCapture raised = CaptureFeedback([&] { relief.CallList(); });
  glPopMatrix();
  glPopMatrix();
  // Mesa's display lists join the strips with degenerate triangles; those have no area.
  size_t triangles = 0;
  for (const auto& poly : raised.polygons) {
    const double area = (poly[1].x - poly[0].x) * (poly[2].y - poly[0].y) - (poly[2].x - poly[0].x) * (poly[1].y - poly[0].y);
    if (std::fabs(area) > 1e-6) ++triangles;
  }
  EXPECT_EQ(triangles, 4u * 4u * 2u);
  const auto a = box(flat);
  const auto b = box(raised);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(a[i], b[i], 0.02) << i;
  // 13 x 18 - 180 = 54 E to 72 E; 90 - 3 x 18 = 36 N down to 18 N.
  EXPECT_NEAR(b[0], 54, 0.02);
  EXPECT_NEAR(b[3], 36, 0.02);

  // Calling the list sets the bound texture's anisotropy to 1.
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 8.0f);
  relief.CallList();
  float anisotropy = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &anisotropy);
  EXPECT_EQ(anisotropy, 1.0f);
  glDeleteTextures(1, &texture);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  relief.DeleteList();
}

}  // namespace
