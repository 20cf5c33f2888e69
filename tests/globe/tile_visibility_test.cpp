// The earth step passes over the tiles that cannot show: a tile outside the view volume or wholly on
// the far side of the globe is not drawn, and the frame's pixels are exactly those of drawing every
// loaded slot and every base tile, for the whole Earth, levels 1 and 2 with the cache full of tiles
// of the whole globe, a deep level and a view across the date line.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "GlobeScene.h"
#include "globe/LevelOfDetail.h"
#include "globe/TileVisibility.h"
#include "graphics/Ellipsoid.h"

namespace {

using scene::CSceneGlobe;

// ---- the test on its own: a sphere of radius 25 seen from 60 units along +z, 40 degrees wide

const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct SSphereView {
  CGL_EllipsoidPatched earth;
  double camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -60, 1};
  double projection[16] = {};

  SSphereView() {
    const float colour[4] = {1, 1, 1, 1};
    earth.SetShape(320, 25, 160, 25, colour);  // the grid of level 1: 20 x 10 tiles of 16 x 16
    earth.SetTileGrid(20, 10);
    const double f = 1 / std::tan(20 * M_PI / 180);  // 40 degrees, square
    const double n = 1, fr = 200;
    const double p[16] = {f, 0, 0, 0, 0, f, 0, 0, 0, 0, (fr + n) / (n - fr), -1, 0, 0, 2 * fr * n / (n - fr), 0};
    for (int i = 0; i < 16; ++i) projection[i] = p[i];
  }

  // The tile whose middle lies nearest to the direction (x, y, z) of the sphere's frame.
  CSegment TileToward(double x, double y, double z) const {
    CSegment best;
    double bestDot = -2;
    for (int ty = 0; ty < earth.mRows; ++ty) {
      for (int tx = 0; tx < earth.mColumns; ++tx) {
        const double psi = 2 * M_PI - (tx - 0.5) * 2 * M_PI / earth.mColumns;  // as DrawTile lays it out
        const double theta = M_PI / 2 - (ty + 0.5) * M_PI / earth.mRows;
        const double d = std::cos(theta) * std::cos(psi) * x + std::sin(theta) * y + std::cos(theta) * std::sin(psi) * z;
        if (d > bestDot) {
          bestDot = d;
          best = CSegment(tx, ty, 1);
        }
      }
    }
    return best;
  }
};

TEST(TileVisibility, TilesFacingTheEyeShowThoseBehindTheGlobeOrOutsideTheViewDoNot) {
  const SSphereView v;
  const CTileVisibility culled(v.camera, kIdentity, v.projection, 400, 400, true);
  const CSegment front = v.TileToward(0, 0, 1);
  const CSegment back = v.TileToward(0, 0, -1);
  // At 60 units the view of 40 degrees spans about 22 units each side of the middle: a tile at
  // the sphere's rim, 90 degrees off the axis, lies outside it; one at 30 degrees inside.
  const CSegment inside = v.TileToward(std::sin(M_PI / 6), 0, std::cos(M_PI / 6));
  const CSegment pole = v.TileToward(0, 1, 0);
  EXPECT_TRUE(culled.CanShow(v.earth, front));
  EXPECT_TRUE(culled.CanShow(v.earth, inside));
  EXPECT_FALSE(culled.CanShow(v.earth, back));
  // The rim (limb) tiles: just visible from 60 units, where the globe shows 65 degrees round.
  EXPECT_TRUE(culled.CanShow(v.earth, v.TileToward(std::sin(1.1), 0, std::cos(1.1))));
  // The north pole's tiles, with their triangles of no area, are never given up on the far side.
  EXPECT_TRUE(culled.CanShow(v.earth, pole));
  // Without back-face culling the far side is drawn.
  const CTileVisibility open(v.camera, kIdentity, v.projection, 400, 400, false);
  EXPECT_TRUE(open.CanShow(v.earth, back));

  // A narrow view of 4 degrees: the tile 30 degrees off the axis lies outside it, culled or not.
  SSphereView narrow;
  const double f = 1 / std::tan(2 * M_PI / 180);
  narrow.projection[0] = narrow.projection[5] = f;
  const CTileVisibility tight(narrow.camera, kIdentity, narrow.projection, 400, 400, false);
  EXPECT_FALSE(tight.CanShow(narrow.earth, inside));
  EXPECT_TRUE(tight.CanShow(narrow.earth, front));
}

TEST(TileVisibility, TheObjectMatrixTurnsTheTilesWithTheSphere) {
  const SSphereView v;
  // Turned by 180 degrees about y, the tile that faced away faces the eye.
  const double turn[16] = {-1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1};
  const CTileVisibility visibility(v.camera, turn, v.projection, 400, 400, true);
  EXPECT_TRUE(visibility.CanShow(v.earth, v.TileToward(0, 0, -1)));
  EXPECT_FALSE(visibility.CanShow(v.earth, v.TileToward(0, 0, 1)));
}

// ---- the frame: the same pixels with and without passing over hidden tiles

// A tile picture with texels that differ across it and from tile to tile, so that any other tile, or
// another filtering, at a pixel changes it.
std::vector<unsigned char> Pattern(const CSegment& tile) {
  std::vector<unsigned char> p(256 * 256 * 3);
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      unsigned char* t = &p[(static_cast<size_t>(y) * 256 + x) * 3];
      t[0] = static_cast<unsigned char>(x ^ (tile.x * 37));
      t[1] = static_cast<unsigned char>(y + tile.y * 53);
      t[2] = static_cast<unsigned char>(((x / 16 + y / 16) & 1) * 128 + tile.level * 9);
    }
  }
  return p;
}

class VisibleTilesFrame : public ::testing::Test {
 protected:
  // Every tile of the level within the box (degrees; west may exceed east across the date line),
  // into the next free slots, while slots remain.
  void LoadBox(int level, double west, double east, double north, double south) {
    const int w = GetLevelWidth(level);
    const int h = GetLevelHeight(level);
    const auto column = [w](double lon) { return static_cast<int>(std::floor((lon + 180) / 360 * w)); };
    const auto row = [h](double lat) { return static_cast<int>(std::floor((90 - lat) / 180 * h)); };
    const int x0 = column(west);
    int x1 = column(east);
    if (x1 < x0) x1 += w;  // across the date line
    for (int y = std::max(0, row(north)); y <= std::min(h - 1, row(south)); ++y) {
      for (int x = x0; x <= x1; ++x) {
        const CSegment tile(((x % w) + w) % w, y, level);
        if (mNextSlot >= CTextureCache::kSlotCount || mGlobe.mTextureCache.ContainsLoaded(tile)) continue;
        mGlobe.LoadSlotPixels(mNextSlot++, tile, Pattern(tile));
      }
    }
  }

  std::vector<unsigned char> Frame(bool skipHidden) {
    mGlobe.mSkipHiddenTiles = skipHidden;
    mGlobe.DrawEarth();
    std::vector<unsigned char> rgb(static_cast<size_t>(scene::kWidth) * scene::kHeight * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, scene::kWidth, scene::kHeight, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    return rgb;
  }

  // The loaded slots that the frame passes over (the earth's tiles as the frame sees them).
  int HiddenSlots() {
    COpenGL& gl = *mGlobe.mOpenGL;
    int hidden = 0;
    for (int i = 0; i < mNextSlot; ++i) {
      const CSegment& tile = mGlobe.mTextureCache.Slot(i)->tile;
      const CTileVisibility visibility(gl.mModelview, mGlobe.mErde[tile.level]->mMatrix, gl.mProjection,
                                       gl.mViewport[2], gl.mViewport[3], true);
      if (!visibility.CanShow(*mGlobe.mErde[tile.level], tile)) ++hidden;
    }
    return hidden;
  }

  // The two frames are the same, pixel for pixel; at least minHidden slots were passed over.
  void ExpectSamePixels(int minHidden) {
    const std::vector<unsigned char> all = Frame(false);
    const std::vector<unsigned char> shown = Frame(true);
    EXPECT_GE(HiddenSlots(), minHidden);
    size_t differ = 0;
    size_t first = all.size();
    for (size_t i = 0; i < all.size(); ++i) {
      if (all[i] == shown[i]) continue;
      ++differ;
      if (first == all.size()) first = i;
    }
    EXPECT_EQ(differ, 0u) << "first at pixel " << first / 3 % scene::kWidth << ", " << first / 3 / scene::kWidth
                          << " (level " << mGlobe.mLevel << ")";
    // The frame is no empty picture: the earth fills a good part of it.
    size_t lit = 0;
    for (size_t i = 0; i < all.size(); i += 3) lit += (all[i] | all[i + 1] | all[i + 2]) > 40 ? 1 : 0;
    EXPECT_GT(lit, all.size() / 3 / 4);
  }

  CSceneGlobe mGlobe;
  int mNextSlot = 0;
};

TEST_F(VisibleTilesFrame, TheWholeEarthOnlyTheBaseTilesOfTheNearSide) {
  mGlobe.View(10, 50, 12000);
  ASSERT_EQ(mGlobe.mLevel, 0);
  ExpectSamePixels(0);
  mGlobe.mShadedMode = true;  // lit and without textures
  ExpectSamePixels(0);
}

TEST_F(VisibleTilesFrame, LevelsOneAndTwoWithTheCacheFullOfTilesOfTheWholeGlobe) {
  // Every tile of levels 1 and 0 (250 slots) and a few of level 2: half of them on the far side.
  LoadBox(1, -180, 179.9, 90, -90);
  LoadBox(0, -180, 179.9, 90, -90);
  LoadBox(2, 0, 30, 60, 40);
  // The farthest views of each level show the globe's rim, the nearer ones fill the frame.
  for (float km : {6300.0f, 4500.0f}) {
    mGlobe.View(13.4, 52.5, km);
    ASSERT_EQ(mGlobe.mLevel, 1);
    ExpectSamePixels(100);
  }
  for (float km : {3000.0f, 2300.0f}) {
    mGlobe.View(13.4, 52.5, km);
    ASSERT_EQ(mGlobe.mLevel, 2);
    ExpectSamePixels(100);
  }
  // Over the South Atlantic, with the pole's tiles at the rim.
  mGlobe.View(-30, -60, 4500);
  ExpectSamePixels(100);
}

TEST_F(VisibleTilesFrame, ADeepLevelWithTilesOfTheLevelsAroundIt) {
  LoadBox(10, 12.5, 14.5, 53.2, 51.8);
  LoadBox(9, 11, 16, 54, 51);
  LoadBox(7, 5, 20, 56, 48);
  LoadBox(3, -20, 40, 70, 30);
  mGlobe.View(13.4, 52.5, 18);
  ASSERT_EQ(mGlobe.mLevel, 9);
  ExpectSamePixels(50);
}

TEST_F(VisibleTilesFrame, AcrossTheDateLine) {
  LoadBox(4, 170, -170, -10, -25);
  LoadBox(3, 160, -160, 0, -35);
  LoadBox(2, 150, -150, 10, -45);
  mGlobe.View(179.5, -17.5, 560);
  ASSERT_EQ(mGlobe.mLevel, 4);
  ExpectSamePixels(10);
  mGlobe.View(-179.5, -17.5, 560);
  ExpectSamePixels(10);
}

}  // namespace
