// The frame step of the first 3D object list and the measuring legs, on the off-screen context: the
// legs but the newest drawn with the measuring options, the newest without, one window point per leg.
#include <gtest/gtest.h>

#include <cmath>

#include "GlobeScene.h"
#include "globe/GlobalContext.h"
#include "tests/globe/neighbour_stubs.h"

namespace {

using scene::CSceneGlobe;

constexpr double kDeg = 3.14159265358979323846 / 180.0;

struct SLonLat {
  double lon, lat;
};

// The point at fraction t along the great circle from a to b (t beyond 1 continues the circle).
SLonLat AlongGreatCircle(SLonLat a, SLonLat b, double t) {
  const double ax = std::cos(a.lat * kDeg) * std::cos(a.lon * kDeg), ay = std::cos(a.lat * kDeg) * std::sin(a.lon * kDeg),
               az = std::sin(a.lat * kDeg);
  const double bx = std::cos(b.lat * kDeg) * std::cos(b.lon * kDeg), by = std::cos(b.lat * kDeg) * std::sin(b.lon * kDeg),
               bz = std::sin(b.lat * kDeg);
  const double omega = std::acos(ax * bx + ay * by + az * bz);
  const double wa = std::sin((1 - t) * omega) / std::sin(omega), wb = std::sin(t * omega) / std::sin(omega);
  const double x = wa * ax + wb * bx, y = wa * ay + wb * by, z = wa * az + wb * bz;
  return {std::atan2(y, x) / kDeg, std::atan2(z, std::hypot(x, y)) / kDeg};
}

class ObjectLists : public ::testing::Test {
 protected:
  void SetUp() override {
    mGlobe.View(10.0, 49.0, 3000);
    neighbours::Reset();
  }

  void AddLeg(SLonLat a, SLonLat b) {
    CMessKreis* leg = mGlobe.mMessKreisList.NewCircle();
    leg->SetStart(a.lon + 90, a.lat - 90);
    leg->SetEnd(b.lon + 90, b.lat - 90);
  }

  // Within two pixels of the point: a pixel of the measured arc (green) or of the rest of its circle
  // (red).
  bool Near(SLonLat p, uint32_t want) {
    float x = 0, y = 0, z = 0;
    mGlobe.ProjectLonLat(static_cast<float>(p.lon), static_cast<float>(p.lat), &x, &y, &z);
    EXPECT_TRUE(x >= 2 && y >= 2 && x < scene::kWidth - 2 && y < scene::kHeight - 2) << p.lon << " " << p.lat;
    unsigned char rgb[5 * 5 * 3];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(static_cast<int>(x) - 2, static_cast<int>(y) - 2, 5, 5, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    for (int i = 0; i < 25; ++i) {
      const uint32_t c = scene::Classify((uint32_t{rgb[3 * i]} << 16) | (uint32_t{rgb[3 * i + 1]} << 8) | rgb[3 * i + 2]);
      if (c == want) return true;
    }
    return false;
  }

  CSceneGlobe mGlobe;
};

constexpr uint32_t kArc = 0x00C800;     // green, as Classify rounds it
constexpr uint32_t kCircle = 0xC80000;  // red

// Three legs: the first two are drawn with the options, the newest (the one following the pointer)
// with both off; one window point per leg is appended to a list emptied first.
TEST_F(ObjectLists, TheLegsButTheNewestAreDrawnWithTheMeasuringOptions) {
  const SLonLat a1{6, 48}, b1{14, 48}, a2{9, 46}, b2{11, 52}, a3{6, 51}, b3{8, 52};
  AddLeg(a1, b1);
  AddLeg(a2, b2);
  AddLeg(a3, b3);
  const struct {
    bool ortho, greatCircle;
  } cases[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "ortho " << c.ortho << " great circle " << c.greatCircle);
    mGlobe.SetOption(OPTION_MESSEN_ORTHO, c.ortho);
    mGlobe.SetOption(OPTION_MESSEN_GKREIS, c.greatCircle);
    mGlobe.mMessKreisList.mPoints.assign(5, CVector2<double>(-1, -1));
    mGlobe.DrawEarth();
    // The middle of each measured arc, and a point of each circle beyond the leg's end.
    EXPECT_EQ(Near(AlongGreatCircle(a1, b1, 0.5), kArc), c.ortho);
    EXPECT_EQ(Near(AlongGreatCircle(a2, b2, 0.5), kArc), c.ortho);
    EXPECT_FALSE(Near(AlongGreatCircle(a3, b3, 0.5), kArc)) << "the newest leg";
    EXPECT_EQ(Near(AlongGreatCircle(a1, b1, 1.3), kCircle), c.greatCircle);
    EXPECT_EQ(Near(AlongGreatCircle(a2, b2, 1.2), kCircle), c.greatCircle);
    EXPECT_FALSE(Near(AlongGreatCircle(a3, b3, 1.5), kCircle)) << "the newest leg";
    ASSERT_EQ(mGlobe.mMessKreisList.mPoints.size(), 3u);
    for (const CVector2<double>& p : mGlobe.mMessKreisList.mPoints) {
      EXPECT_GT(p.x, 0);
      EXPECT_LT(p.x, scene::kWidth);
      EXPECT_GT(p.y, 0);
      EXPECT_LT(p.y, scene::kHeight);
    }
    // Every leg was measured, the newest too.
    for (CMessKreis* leg = mGlobe.mMessKreisList.mFirst; leg; leg = leg->mNextElem) EXPECT_GT(leg->mDistanceKm, 100);
  }
}

// A single leg is the newest: it is measured and gives its point, but nothing of it is drawn; the
// step leaves the state the frame's next steps expect.
TEST_F(ObjectLists, ASingleLegIsNotDrawnAndTheStepRestoresTheState) {
  mGlobe.SetOption(OPTION_MESSEN_ORTHO, true);
  mGlobe.SetOption(OPTION_MESSEN_GKREIS, true);
  const SLonLat a{6, 48}, b{14, 48};
  AddLeg(a, b);
  mGlobe.DrawEarth();
  EXPECT_FALSE(Near(AlongGreatCircle(a, b, 0.5), kArc));
  EXPECT_FALSE(Near(AlongGreatCircle(a, b, 1.3), kCircle));
  EXPECT_EQ(mGlobe.mMessKreisList.mPoints.size(), 1u);
  EXPECT_NEAR(mGlobe.mMessKreisList.mFirst->mDistanceKm, 8 * 111.19 * std::cos(48 * kDeg), 15);

  mGlobe.DrawObjectLists();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  // Without a leg the point list is left alone and the depth test stays off.
  mGlobe.mMessKreisList.RemoveAll();
  mGlobe.DrawObjectLists();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(mGlobe.mMessKreisList.mPoints.size(), 1u);
}

}  // namespace
