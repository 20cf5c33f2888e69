/*
 * Checks a new CSegment's level, the sort order, read off by iterating a std::set, and that
 * segments differing only in level compare as unequal.
 */
#include <gtest/gtest.h>

#include <set>

#include "graphics/Segment.h"

namespace {

TEST(Segment, FreshAddressAndOrder) {
  const CSegment fresh;
  EXPECT_EQ(fresh.level, -1);
  // Level first, then y, then x.
  const std::set<CSegment> tiles = {{5, 0, 2}, {0, 1, 1}, {3, 0, 1}, {1, 0, 1}, {0, 0, 2}};
  const std::vector<CSegment> expect = {{1, 0, 1}, {3, 0, 1}, {0, 1, 1}, {0, 0, 2}, {5, 0, 2}};
  EXPECT_TRUE(std::equal(tiles.begin(), tiles.end(), expect.begin(), expect.end()));
  EXPECT_NE(CSegment(1, 2, 3), CSegment(1, 2, 4));
}

}  // namespace
