// The visible tiles of the view, found by feedback passes on the renderer's off-screen context, for
// a few camera positions against tile addresses worked out by hand; the children of a tile; the
// neighbours from level 10 on; and the tile under a window point by the colour pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "GlobeScene.h"
#include "graphics/FeedbackTiles.h"

namespace {

using scene::CSceneGlobe;

bool Has(const std::set<CSegment>& set, const CSegment& t) { return set.count(t) != 0; }

int CountOfLevel(const std::vector<CSegment>& list, int level) {
  return static_cast<int>(std::count_if(list.begin(), list.end(), [&](const CSegment& s) { return s.level == level; }));
}

TEST(ChildTiles, TwoByTwoThreeByThreeAndTheUnionAtTheStepToLevelTen) {
  std::set<CSegment> s;
  C3DTerrax::AddChildSegments(CSegment(3, 5, 4), s);
  EXPECT_EQ(s, (std::set<CSegment>{{6, 10, 5}, {7, 10, 5}, {6, 11, 5}, {7, 11, 5}}));
  s.clear();
  C3DTerrax::AddChildSegments(CSegment(2, 1, 7), s);
  ASSERT_EQ(s.size(), 9u);
  EXPECT_EQ(*s.begin(), CSegment(6, 3, 8));
  EXPECT_EQ(*s.rbegin(), CSegment(8, 5, 8));
  // Level 9 to 10: 9600 to 15360 columns; tile (10, 7) has the base tiles (16, 11) .. (17, 12), and
  // the 3 x 3 blocks round them make the 4 x 4 block from (15, 10) to (18, 13).
  s.clear();
  C3DTerrax::AddChildSegments(CSegment(10, 7, 9), s);
  std::set<CSegment> block;
  for (int y = 10; y <= 13; ++y)
    for (int x = 15; x <= 18; ++x) block.insert(CSegment(x, y, 10));
  EXPECT_EQ(s, block);
  // The last column of level 9 reaches the last column of level 10.
  s.clear();
  C3DTerrax::AddChildSegments(CSegment(9599, 4799, 9), s);
  EXPECT_TRUE(Has(s, CSegment(15359, 7679, 10)));
}

class VisibleTiles : public ::testing::Test {
 protected:
  CSceneGlobe mGlobe;
};

// The order of the hits is that of their nearest corner (a tile of the test grids is one polygon of
// its corners), so the first tile is one of the four round the grid point nearest to the view
// centre; which one of them is not defined.
struct SViewCase {
  const char* what;
  double lon, lat;
  float zoomKm;
  int level;
  CSegment centre;    // the tile under the view centre
  CSegment first[4];  // the tiles round the nearest grid point
  CSegment hidden;    // the antipodal tile, out of view
};

TEST_F(VisibleTiles, TheTilesOfAFewViewsAgainstTheirAddresses) {
  const SViewCase cases[] = {
      // Level 0, 36 degrees a tile: (10, 50) lies in column (10 + 180) / 36 = 5, row (90 - 50) / 36 =
      // 1; the nearest grid point is (0, 54). The antipode (-170, -50) lies in (0, 3).
      {"level 0", 10, 50, 10000, 0, {5, 1, 0}, {{4, 0, 0}, {5, 0, 0}, {4, 1, 0}, {5, 1, 0}}, {0, 3, 0}},
      // Level 1, 18 degrees: column 190 / 18 = 10, row 40 / 18 = 2; nearest grid point (18, 54).
      {"level 1", 10, 50, 4000, 1, {10, 2, 1}, {{10, 1, 1}, {11, 1, 1}, {10, 2, 1}, {11, 2, 1}}, {0, 7, 1}},
      // Level 2, 7.2 degrees: column 190 / 7.2 = 26, row 40 / 7.2 = 5; nearest grid point (7.2, 46.8).
      {"level 2", 10, 50, 2000, 2, {26, 5, 2}, {{25, 5, 2}, {26, 5, 2}, {25, 6, 2}, {26, 6, 2}}, {1, 19, 2}},
      // Level 5, 0.9 degrees: column 190.5 / 0.9 = 211, row 39.8 / 0.9 = 44. The list begins with the
      // tiles two levels coarser (3.6 degrees), round the grid point (10.8, 50.4).
      {"level 5", 10.5, 50.2, 250, 5, {211, 44, 5}, {{52, 10, 3}, {53, 10, 3}, {52, 11, 3}, {53, 11, 3}}, {11, 155, 5}},
  };
  for (const SViewCase& c : cases) {
    mGlobe.View(c.lon, c.lat, c.zoomKm);
    ASSERT_EQ(mGlobe.mLevel, c.level) << c.what;
    mGlobe.GetVisibleSegments(mGlobe.mLevel);
    const std::vector<CSegment>& list = mGlobe.mVisibleSegmentList;
    ASSERT_FALSE(list.empty()) << c.what;
    EXPECT_TRUE(std::find(std::begin(c.first), std::end(c.first), list.front()) != std::end(c.first))
        << c.what << ": first " << testing::PrintToString(list.front());
    EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, c.centre)) << c.what;
    // The centre tile is among the first four of its level.
    std::vector<CSegment> ofLevel;
    for (const CSegment& t : list)
      if (t.level == c.level) ofLevel.push_back(t);
    ofLevel.resize(std::min<size_t>(ofLevel.size(), 4));
    EXPECT_TRUE(std::find(ofLevel.begin(), ofLevel.end(), c.centre) != ofLevel.end()) << c.what;
    EXPECT_FALSE(Has(mGlobe.mVisibleSegmentsSet, c.hidden)) << c.what;
    EXPECT_EQ(std::set<CSegment>(list.begin(), list.end()), mGlobe.mVisibleSegmentsSet) << c.what;
    EXPECT_TRUE(gFeedbackSegments.empty()) << c.what;
    EXPECT_EQ(gFeedbackCount, 0) << c.what;
  }
}

TEST_F(VisibleTiles, LevelFiveKeepsAFewCoarserTilesOfTheTwoLevelsAbove) {
  mGlobe.View(10.5, 50.2, 250);
  mGlobe.GetVisibleSegments(5);
  const std::vector<CSegment>& list = mGlobe.mVisibleSegmentList;
  EXPECT_EQ(CountOfLevel(list, 2), 0);
  EXPECT_GE(CountOfLevel(list, 3), 1);
  EXPECT_LE(CountOfLevel(list, 3), 8);
  EXPECT_GE(CountOfLevel(list, 4), 1);
  EXPECT_LE(CountOfLevel(list, 4), 4);
  EXPECT_LE(CountOfLevel(list, 5), 250);
  // The tiles under the view centre at both coarser levels: column 190.5 / 3.6 = 52 and 190.5 / 1.8 =
  // 105, rows 39.8 / 3.6 = 11 and 39.8 / 1.8 = 22.
  EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(52, 11, 3)));
  EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(105, 22, 4)));
  // Coarse tiles come first, then the finer ones, each level nearest first.
  int last = 0;
  for (const CSegment& t : list) {
    EXPECT_GE(t.level, last);
    last = t.level;
  }
}

TEST_F(VisibleTiles, LevelZeroKeepsTheNearerHalfOfItsHits) {
  mGlobe.View(10, 50, 10000);
  // The hits of one pass over all 50 tiles of level 0.
  mGlobe.mCandidateSegments.clear();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x) mGlobe.mCandidateSegments.emplace_back(x, y, 0);
  mGlobe.mTestLevel = 0;
  int hits = 0;
  mGlobe.mOpenGL->CheckFeedback(&hits, true);
  gFeedbackSegments.clear();
  gFeedbackCount = 0;
  ASSERT_GT(hits, 10);
  ASSERT_LT(hits, 50) << "the far side faces away and is culled";
  mGlobe.GetVisibleSegments(0);
  EXPECT_EQ(static_cast<int>(mGlobe.mVisibleSegmentList.size()), hits / 2);
}

// The widest view of each of the first levels (the most candidates in view at once) still fits the
// feedback buffer: an overflow would leave the view without any tile.
TEST_F(VisibleTiles, TheWidestViewOfEachLevelFitsTheFeedbackBuffer) {
  struct Case {
    float zoomKm;
    int level;
    CSegment centre;  // under (0.5, 0.5)
  };
  const Case cases[] = {{12800, 0, {5, 2, 0}}, {6300, 1, {10, 4, 1}}, {3050, 2, {25, 12, 2}}, {1530, 3, {50, 24, 3}}};
  for (const Case& c : cases) {
    mGlobe.View(0.5, 0.5, c.zoomKm);
    ASSERT_EQ(mGlobe.mLevel, c.level);
    mGlobe.GetVisibleSegments(c.level);
    EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, c.centre)) << c.zoomKm;
  }
}

TEST_F(VisibleTiles, FromLevelTenEveryTileBringsItsNeighboursAlsoBeyondTheDateLine) {
  mGlobe.View(13.4, 52.5, 6);
  ASSERT_EQ(mGlobe.mLevel, 10);
  mGlobe.GetVisibleSegments(10);
  // 15360 columns: (13.4 + 180) / 360 * 15360 = 8251.7; 7680 rows: 37.5 / 180 * 7680 = 1600.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(8251 + dx, 1600 + dy, 10)));
  // The coarser tiles bring theirs too: 4800 columns at level 8, (193.4) / 360 * 4800 = 2578.7, row
  // 37.5 / 180 * 2400 = 500.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(2578 + dx, 500 + dy, 8)));

  // Just east of 180 degrees west the tile of column 0 brings column -1, one before the grid.
  mGlobe.View(-179.995, 0.01, 6);
  mGlobe.GetVisibleSegments(10);
  EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(0, 3839, 10)));
  EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(-1, 3839, 10)));
}

TEST_F(VisibleTiles, ARejectedTileIsNoHitButStillComesAsANeighbour) {
  mGlobe.View(10, 50, 2000);
  mGlobe.mRejectedSegmentsSet.insert(CSegment(26, 5, 2));
  mGlobe.GetVisibleSegments(2);
  EXPECT_FALSE(Has(mGlobe.mVisibleSegmentsSet, CSegment(26, 5, 2)));
  EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(27, 5, 2)));

  mGlobe.View(13.4, 52.5, 6);
  mGlobe.mRejectedSegmentsSet.insert(CSegment(8251, 1600, 10));
  mGlobe.GetVisibleSegments(10);
  const std::vector<CSegment>& list = mGlobe.mVisibleSegmentList;
  EXPECT_NE(list.front(), CSegment(8251, 1600, 10));
  EXPECT_TRUE(Has(mGlobe.mVisibleSegmentsSet, CSegment(8251, 1600, 10))) << "the neighbour of its neighbours";
  EXPECT_EQ(std::count(list.begin(), list.end(), CSegment(8251, 1600, 10)), 1);
}

TEST_F(VisibleTiles, ALevelOutsideTheTablesFindsNothingAndKeepsTheClipPlanes) {
  mGlobe.View(10, 50, 2000);
  mGlobe.GetVisibleSegments(2);
  ASSERT_FALSE(mGlobe.mVisibleSegmentsSet.empty());
  const float nearPlane = mGlobe.mOpenGL->mNear;
  const float farPlane = mGlobe.mOpenGL->mFar;
  for (int a : {15, 16, -1}) {
    mGlobe.GetVisibleSegments(a);
    EXPECT_TRUE(mGlobe.mVisibleSegmentsSet.empty()) << a;
    EXPECT_TRUE(mGlobe.mVisibleSegmentList.empty()) << a;
    EXPECT_EQ(mGlobe.mOpenGL->mNear, nearPlane) << a;
    EXPECT_EQ(mGlobe.mOpenGL->mFar, farPlane) << a;
  }
}

TEST_F(VisibleTiles, TheColourPassNamesTheTileUnderAWindowPoint) {
  mGlobe.View(10, 50, 2000);
  mGlobe.GetVisibleSegments(2);
  CSegment under;
  // The view centre: the middle of the window (y counted from the top).
  ASSERT_TRUE(mGlobe.PickSegment(scene::kWidth / 2, scene::kHeight / 2, &under));
  EXPECT_EQ(under, CSegment(26, 5, 2));
  // From far away the window's corner shows space: no tile, and the out value is left alone.
  mGlobe.View(10, 50, 10000);
  mGlobe.GetVisibleSegments(0);
  CSegment none(-7, -7, -7);
  EXPECT_FALSE(mGlobe.PickSegment(1, 1, &none));
  EXPECT_EQ(none, CSegment(-7, -7, -7));
}

}  // namespace
