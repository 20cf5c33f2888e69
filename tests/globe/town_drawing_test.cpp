// The town drawing's decisions that need no frame: which towns the zoom distance and the options
// want, and which label wins where two overlap.
#include <gtest/gtest.h>

#include "globe/TownDrawing.h"

namespace {

CTowns Town(int32_t population, int32_t flags = 0) {
  CTowns t;
  t.population = population;
  t.townClass = TownClassOf(population);
  t.flags = flags;
  return t;
}

TEST(TownFilter, ZoomPopulationOptionsAndClassSwitches) {
  uint8_t all[256] = {};
  for (int c = 1; c <= 6; ++c) all[c] = 1;
  uint8_t noClass4[256] = {};
  for (int c = 1; c <= 6; ++c) noClass4[c] = c != 4;
  struct Case {
    int32_t population;
    int32_t flags;
    uint32_t options;
    double zoom;
    const uint8_t* state;
    bool wanted;
  } cases[] = {
      {249999, 0, 0, 1500, all, false},  // 1500 km hides towns under 250,000
      {250000, 0, 0, 1500, all, true},
      {499999, 0, 0, 2500, all, false},  // 2500 km hides towns under 500,000
      {500000, 0, 0, 2500, all, true},
      {99999, 0, 0, 1000, all, false},   // exactly 1000 km: the 100,000 rule
      {100000, 0, 0, 1000, all, true},
      {49999, 0, 0, 500, all, false},
      {50000, 0, 0, 500, all, true},
      {4999, 0, 0, 200, all, false},
      {5000, 0, 0, 200, all, true},
      {10, 0, 0, 100, all, true},        // close up every town
      {150000, 0, 0, 10, noClass4, false},  // the class switch is off
      {150000, TOWN_NEVER_SHOWN, 0, 10, all, false},
      // "CAPITALS2" alone: exactly the province capitals, whatever their population and class switch.
      {10, TOWN_PROVINCE_CAPITAL, TOWNS_PROVINCES_ONLY, 5000, noClass4, true},
      {150000, TOWN_PROVINCE_CAPITAL | TOWN_NEVER_SHOWN, TOWNS_PROVINCES_ONLY, 5000, noClass4, true},
      {9000000, TOWN_CAPITAL, TOWNS_PROVINCES_ONLY, 10, all, false},
      {10, TOWN_CAPITAL, TOWNS_CAPITALS_ONLY, 5000, all, true},
      {10, TOWN_CAPITAL, TOWNS_CAPITALS_ONLY | TOWNS_NO_NAMES, 5000, all, true},
  };
  for (const Case& c : cases) {
    const CTowns t = Town(c.population, c.flags);
    EXPECT_EQ(TownWanted(t, c.options, c.zoom, c.state), c.wanted)
        << c.population << " at " << c.zoom << " options " << c.options;
  }
}

STownPlacement Placed(CTowns& town, double x, double depth) {
  STownPlacement p;
  p.town = &town;
  p.x = x;
  p.depth = depth;
  p.rect[0] = static_cast<float>(x);
  p.rect[1] = 0;
  p.rect[2] = static_cast<float>(x + 50);
  p.rect[3] = 10;
  return p;
}

TEST(TownOverlap, LargerTownWinsAndOnEqualPopulationTheOneFurtherBack) {
  CTowns small = Town(80000), large = Town(120000);
  for (bool largeFirst : {true, false}) {
    STownPlacement p[2] = {Placed(largeFirst ? large : small, 0, 0.1), Placed(largeFirst ? small : large, 20, 0.2)};
    ResolveTownOverlaps(p, 2);
    EXPECT_EQ(p[0].overlapped, !largeFirst);
    EXPECT_EQ(p[1].overlapped, largeFirst);
  }
  CTowns a = Town(50000), b = Town(50000);
  STownPlacement p[2] = {Placed(a, 0, 0.1), Placed(b, 50, 0.3)};  // touching counts
  ResolveTownOverlaps(p, 2);
  EXPECT_TRUE(p[0].overlapped);  // the nearer one gives way
  EXPECT_FALSE(p[1].overlapped);
  CTowns c = Town(50000), d = Town(50000);
  STownPlacement apart[2] = {Placed(c, 0, 0.1), Placed(d, 51, 0.1)};
  ResolveTownOverlaps(apart, 2);
  EXPECT_FALSE(apart[0].overlapped || apart[1].overlapped);
}

TEST(TownOverlap, AnOverlappedPlacementLosesItsFade) {
  CTowns big = Town(900000), mid = Town(300000), tiny = Town(1000);
  tiny.fade = 30;
  // tiny is hidden by big; then mid meets tiny, which no longer counts.
  STownPlacement p[3] = {Placed(big, 0, 0.1), Placed(tiny, 40, 0.2), Placed(mid, 80, 0.3)};
  p[2].rect[0] = 60;  // mid overlaps tiny only
  ResolveTownOverlaps(p, 3);
  EXPECT_FALSE(p[0].overlapped);
  EXPECT_TRUE(p[1].overlapped);
  EXPECT_FALSE(p[2].overlapped);
  // A placement that was already overlapped when its turn came loses its fade.
  STownPlacement q[2] = {Placed(big, 0, 0.1), Placed(tiny, 40, 0.2)};
  q[1].overlapped = true;
  ResolveTownOverlaps(q, 2);
  EXPECT_EQ(tiny.fade, 0);
}

TEST(TownNameRaise, PerClass) {
  const int32_t raise[7] = {0, 0, 0, 1, 1, 2, 1};
  for (int c = 1; c <= 6; ++c) EXPECT_EQ(gTownNameRaise[c], raise[c]);
}

}  // namespace
