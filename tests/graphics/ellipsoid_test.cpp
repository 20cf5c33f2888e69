#include "graphics/Ellipsoid.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "graphics/FeedbackTiles.h"
#include "tests/graphics/gl_helpers.h"

namespace {

CGL_EllipsoidPatched MakeLevel(int lonSegments, int latSegments, int columns, int rows) {
  CGL_EllipsoidPatched e;
  const float white[4] = {1, 1, 1, 1};
  e.SetShape(lonSegments, 25, latSegments, 25, white);
  e.SetTileGrid(columns, rows);
  return e;
}

TEST(TiledEarth, TileRects) {
  struct Case {
    int columns, rows, x, y;
    double west, north, width, height;
  } cases[] = {
      {10, 5, 5, 2, 0, 18, 36, 36},
      {20, 10, 0, 0, -180, 90, 18, 18},
      {20, 10, 19, 9, 162, -72, 18, 18},
  };
  for (const Case& c : cases) {
    CGL_EllipsoidPatched e = MakeLevel(c.columns * 4, c.rows * 4, c.columns, c.rows);
    double west, north, width, height;
    e.GetTileRect(CSegment(c.x, c.y, 1), west, north, width, height);
    EXPECT_DOUBLE_EQ(west, c.west);
    EXPECT_DOUBLE_EQ(north, c.north);
    EXPECT_DOUBLE_EQ(width, c.width);
    EXPECT_DOUBLE_EQ(height, c.height);
    float wf, nf, widthf, heightf;
    e.GetTileRectF(CSegment(c.x, c.y, 1), wf, nf, widthf, heightf);
    EXPECT_FLOAT_EQ(wf, static_cast<float>(c.west));
    EXPECT_FLOAT_EQ(nf, static_cast<float>(c.north));
  }
}

// The finest level's grid counts its tiles without overflowing.
TEST(TiledEarth, FinestGridTileCount) {
  CGL_EllipsoidPatched e = MakeLevel(245760, 122880, 245760, 122880);
  EXPECT_EQ(e.mTileCount, 245760LL * 122880LL);
}

// Draws a tile under the level's object matrix and returns its vertices in model space.
std::vector<std::array<double, 3>> TileVertices(CGL_EllipsoidPatched& e, const CSegment& tile, int mode,
                                                size_t* polygons = nullptr) {
  glPushMatrix();
  glMultMatrixd(e.mMatrix);
  glEnableClientState(GL_VERTEX_ARRAY);
  const SCapture c = CaptureFeedback([&] { e.DrawTile(tile, 0, mode); });
  glDisableClientState(GL_VERTEX_ARRAY);
  glPopMatrix();
  if (polygons) *polygons = c.polygons.size();
  std::vector<std::array<double, 3>> out;
  for (const auto& poly : c.polygons)
    for (const auto& w : poly) {
      std::array<double, 3> v;
      OrthoToModel(w, v.data());
      out.push_back(v);
    }
  return out;
}

// Every tile lies where the globe's frame puts its longitudes and latitudes.
TEST(TiledEarth, TilesLieOnTheFrame) {
  UseGlobeOrtho();
  CGL_EllipsoidPatched e = MakeLevel(320, 160, 20, 10);
  e.ResetMatrix();
  e.InitTileSteps();
  EXPECT_EQ(e.mPsegS, 16);
  EXPECT_EQ(e.mPsegT, 16);
  e.ResetMatrix();
  glLoadIdentity();  // the matrix operations leave their product in the current matrix
  const CSegment tiles[] = {{0, 0, 1}, {19, 9, 1}, {7, 3, 1}, {10, 5, 1}, {14, 6, 1}};
  for (const CSegment& t : tiles) {
    SCOPED_TRACE(testing::Message() << t.x << "," << t.y);
    double west, north, width, height;
    e.GetTileRect(t, west, north, width, height);
    const double midLon = west + width / 2;
    for (int mode : {1, 2}) {
      size_t polygons = 0;
      const auto vertices = TileVertices(e, t, mode, &polygons);
      EXPECT_EQ(polygons, 16u * 16u * 2u);
      double minLon = 1e9, maxLon = -1e9, minLat = 1e9, maxLat = -1e9;
      for (const auto& v : vertices) {
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        EXPECT_NEAR(r, 25, 0.01);
        const double lat = std::asin(v[1] / r) * 180 / M_PI;
        double lon = std::atan2(v[2], -v[0]) * 180 / M_PI;
        while (lon - midLon > 180) lon -= 360;
        while (lon - midLon < -180) lon += 360;
        minLon = std::min(minLon, lon);
        maxLon = std::max(maxLon, lon);
        minLat = std::min(minLat, lat);
        maxLat = std::max(maxLat, lat);
      }
      EXPECT_NEAR(minLon, west, 0.02);
      EXPECT_NEAR(maxLon, west + width, 0.02);
      EXPECT_NEAR(maxLat, north, 0.02);
      EXPECT_NEAR(minLat, north - height, 0.02);
    }
  }
}

// Culled from behind like the renderer does, a tile faces outwards.
TEST(TiledEarth, TilesFaceOutwards) {
  UseGlobeOrtho();
  CGL_EllipsoidPatched e = MakeLevel(40, 20, 10, 5);
  e.InitTiles();
  glLoadIdentity();  // the matrix operations leave their product in the current matrix
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  // The view looks along -z, so the side at +z (longitude 90 E) faces the viewer.
  size_t front = 0, back = 0;
  TileVertices(e, CSegment(7, 2, 0), 2, &front);  // 72 E to 108 E: faces +z, the viewer
  TileVertices(e, CSegment(2, 2, 0), 2, &back);   // 108 W to 72 W: faces -z
  glDisable(GL_CULL_FACE);
  EXPECT_GT(front, 0u);
  EXPECT_EQ(back, 0u);
}

TEST(TiledEarth, FeedbackPickingAnnouncesEachTile) {
  UseGlobeOrtho();
  CGL_EllipsoidPatched e = MakeLevel(80, 40, 20, 10);
  e.InitTiles();
  glLoadIdentity();  // the matrix operations leave their product in the current matrix
  gFeedbackSegments.assign(3, CSegment(1, 1, 1));
  gFeedbackCount = 3;
  std::vector<CSegment> tiles;
  for (int i = 0; i < 12; ++i) tiles.emplace_back(i, i % 10, 1);
  glEnable(GL_TEXTURE_2D);
  glPushMatrix();
  glMultMatrixd(e.mMatrix);
  const SCapture c = CaptureFeedback([&] { e.DrawForPicking(GL_FEEDBACK, tiles); });
  glPopMatrix();
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  ASSERT_EQ(gFeedbackSegments.size(), 15u);
  EXPECT_EQ(gFeedbackCount, 15);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(gFeedbackSegments[3 + i], tiles[i]);
  ASSERT_EQ(c.passThrough.size(), 12u);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(c.passThrough[i], 3 + i);
  // Another pass value draws nothing.
  EXPECT_EQ(CaptureFeedback([&] { e.DrawForPicking(GL_RENDER, tiles); }).polygons.size(), 0u);
  gFeedbackSegments.clear();
  gFeedbackCount = 0;
}

// The colour pass draws the k-th tile in 1000 + k, read back exactly.
TEST(TiledEarth, ColourPickingCodes) {
  UseGlobeOrtho();
  glDisable(GL_DITHER);
  CGL_EllipsoidPatched e = MakeLevel(40, 20, 10, 5);
  e.InitTiles();
  glLoadIdentity();  // the matrix operations leave their product in the current matrix
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Tiles facing +z (the viewer): 72 E to 108 E on three rows.
  const std::vector<CSegment> tiles = {{7, 1, 0}, {7, 2, 0}, {7, 3, 0}};
  glPushMatrix();
  glMultMatrixd(e.mMatrix);
  e.DrawForPicking(GL_SELECT, tiles);
  glPopMatrix();
  // Centres of the tiles at 90 E and latitudes 36, 0, -36: (0, 25 sin lat, 25 cos lat).
  const double lats[] = {36, 0, -36};
  for (int k = 0; k < 3; ++k) {
    const int py = static_cast<int>((25 * std::sin(lats[k] * M_PI / 180) + 30) * 10);
    EXPECT_EQ(ReadPixelRGB(300, py), 1000u + k) << k;
  }
}

TEST(TiledEarth, AnisotropyOnlyWhenGiven) {
  UseGlobeOrtho();
  CGL_EllipsoidPatched e = MakeLevel(40, 20, 10, 5);
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 2.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  e.DrawTile(CSegment(1, 1, 0), 0, 2);
  float value = 0;
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
  EXPECT_EQ(value, 2.0f);
  e.DrawTile(CSegment(1, 1, 0), 4.0f, 2);
  glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
  EXPECT_EQ(value, 4.0f);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDeleteTextures(1, &texture);
}

// The base earth binds each tile's own texture: the tile under the view centre (longitude 90 E,
// latitude 0 faces the viewer) shows the colour of texture k = y x columns + x.
TEST(TiledEarth, ArrayDrawBindsEachTilesTexture) {
  UseGlobeOrtho();
  CGL_EllipsoidPatched e = MakeLevel(40, 20, 10, 5);
  std::vector<GLuint> textures(50);
  glGenTextures(50, textures.data());
  for (int k = 0; k < 50; ++k) {
    const unsigned char rgb[3] = {static_cast<unsigned char>(k * 5), static_cast<unsigned char>(255 - k), 7};
    glBindTexture(GL_TEXTURE_2D, textures[k]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  }
  e.SetTextures(textures.data(), 10, 5);
  EXPECT_EQ(e.mBits, 24);
  e.InitTiles();
  glLoadIdentity();  // the matrix operations leave their product in the current matrix
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  glPushMatrix();
  glMultMatrixd(e.mMatrix);
  e.ArrayDraw(0);
  glPopMatrix();
  glDisable(GL_DEPTH_TEST);
  // 90 E lies in column 7 (72 E to 108 E), the equator in row 2.
  const int k = 2 * 10 + 7;
  EXPECT_EQ(ReadPixelRGB(300, 300), static_cast<unsigned>(k * 5 | (255 - k) << 8 | 7 << 16));
  // 36 N, 90 E: row 1 (54 N to 18 N).
  const int py = static_cast<int>((25 * std::sin(36 * M_PI / 180) + 30) * 10);
  const int k1 = 1 * 10 + 7;
  EXPECT_EQ(ReadPixelRGB(300, py), static_cast<unsigned>(k1 * 5 | (255 - k1) << 8 | 7 << 16));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glDeleteTextures(50, textures.data());
}

}  // namespace
