// The measuring tool's clicks through the window's queue: a click sets its point under the pointer
// where the click is, also when the moves before it came as one jump the move handler does not
// follow (moves merged while a frame was drawn, a tap on the board).
#include <gtest/gtest.h>

#include "interaction/Measuring.h"
#include "interaction/MessKreis.h"
#include "tests/interaction/TerraxHarness.h"

using testui::CTerraxHarness;
using testui::Ui;

namespace {

// The globe under the window's pixels: 20 pixels a degree about the middle; right of x = 1200 the
// pointer is beside the globe.
bool PointUnder(int x, int y, double* lon, double* lat) {
  if (x >= 1200) return false;
  *lon = (x - 640) / 20.0;
  *lat = (400 - y) / 20.0;
  return true;
}

// The leg's start as the measuring tools keep a globe point.
void ExpectStartAt(const CMessKreis& leg, double lon, double lat) {
  const SLegPoint want = LegPointOfDrawing(lon + 90, lat - 90);
  EXPECT_NEAR(leg.mStart.mLon, want.mLon, 2 * neighbours::kRampStep);
  EXPECT_NEAR(leg.mStart.mLat, want.mLat, 2 * neighbours::kRampStep);
}

}  // namespace

TEST(MeasuringClicks, AClickAfterAJumpOfThePointerSetsItsPointWhereItIsAndBesideTheGlobeNone) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  g.InitMessmodus();
  neighbours::gPointUnder = PointUnder;
  Ui().hovered = 0;
  Ui().clickName.clear();

  h.Move(100, 400);  // the measuring point follows the pointer
  h.Move(900, 300);  // 800 pixels at once: a jump, which turns nothing and is not followed
  h.Click(900, 300);
  ASSERT_EQ(g.mMessKreisList.GetCount(), 1);
  ExpectStartAt(*g.mMessKreisList.mFirst, 13, 5);

  // The next click, after another jump, ends that leg where it is and starts the next leg there.
  h.Move(300, 700);
  h.Click(300, 700);
  ASSERT_EQ(g.mMessKreisList.GetCount(), 2);
  const CMessKreis* second = g.mMessKreisList.mLast;
  ExpectStartAt(*second, -17, -15);
  const SLegPoint end = LegPointOfDrawing(-17 + 90, -15 - 90);
  EXPECT_NEAR(g.mMessKreisList.mFirst->mEnd.mLon, end.mLon, 2 * neighbours::kRampStep);
  EXPECT_NEAR(g.mMessKreisList.mFirst->mEnd.mLat, end.mLat, 2 * neighbours::kRampStep);

  // Beside the globe a click starts no leg at the last point that was found.
  h.Move(700, 700);
  h.Move(1250, 400);
  h.Click(1250, 400);
  EXPECT_EQ(g.mMessKreisList.GetCount(), 2);
  EXPECT_EQ(g.mMeasureDrawing.GetLineCount(), 2);
}
