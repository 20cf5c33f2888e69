/*
 * Checks sampled Bezier curves against a straight line, an independent construction, factorial
 * limits and a curve of degree 254. A test calls Create with the number of control points, then
 * AddPoint, then Evaluate, which writes samples at equal parameter steps from 0 to 1 into the
 * caller's array. The position goes to x and y, and the last argument selects what z holds.
 */
#include "graphics/BezierCurve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// de Casteljau's construction of the same curve.
CVector2<double> Reference(std::vector<CVector2<double>> p, double t) {
  // Works in place: p[i + 1] still holds the previous pass when p[i] is overwritten, so the inner
  // loop has to run upwards. At least one point is needed, as p[0] is read at the end.
  for (size_t n = p.size(); n > 1; --n)
    for (size_t i = 0; i + 1 < n; ++i)
      p[i] = CVector2<double>(p[i].x + (p[i + 1].x - p[i].x) * t, p[i].y + (p[i + 1].y - p[i].y) * t);
  return p[0];
}

TEST(Bezier, StraightLineWithArcLength) {
  CBezierCurve<double> c;
  c.Create(2);
  c.AddPoint(0, 0);
  c.AddPoint(4, 2);
  c.AddPoint(9, 9);  // no room: ignored
  EXPECT_EQ(c.mCount, 2);
  CVector3<double> out[3];
  // With 1, z is the share of the length covered so far (0, 0.5, 1); with 2 it is the length
  // itself, here sqrt(4 * 4 + 2 * 2).
  ASSERT_TRUE(c.Evaluate(out, 3, 1));
  EXPECT_NEAR(out[1].x, 2, 1e-6);
  EXPECT_NEAR(out[1].y, 1, 1e-6);
  EXPECT_NEAR(out[2].x, 4, 1e-6);
  EXPECT_EQ(out[0].z, 0);
  EXPECT_NEAR(out[1].z, 0.5, 1e-6);
  EXPECT_NEAR(out[2].z, 1, 1e-6);
  ASSERT_TRUE(c.Evaluate(out, 3, 2));
  EXPECT_NEAR(out[2].z, std::sqrt(20.0), 1e-5);  // unnormalised
  ASSERT_TRUE(c.Evaluate(out, 3, 0));
  EXPECT_EQ(out[2].z, 0);
}

TEST(Bezier, PointsNeverAddedCountAsOrigin) {
  CBezierCurve<double> c;
  c.Create(4);
  c.AddPoint(0, 0);
  c.AddPoint(1, 3);
  c.AddPoint(4, 3);
  const std::vector<CVector2<double>> control = {{0, 0}, {1, 3}, {4, 3}, {0, 0}};
  CVector3<double> out[11];
  ASSERT_TRUE(c.Evaluate(out, 11, 0));
  for (int i = 0; i < 11; ++i) {
    const CVector2<double> r = Reference(control, i / 10.0);
    EXPECT_NEAR(out[i].x, r.x, 1e-5) << i;
    EXPECT_NEAR(out[i].y, r.y, 1e-5) << i;
  }
}

TEST(Bezier, OneSampleIsRefused) {
  CBezierCurve<double> c;
  c.Create(2);
  CVector3<double> out[1];
  // The 7s show that a refused call leaves the caller's buffer untouched.
  out[0].Set(7, 7, 7);
  EXPECT_FALSE(c.Evaluate(out, 1, 1));
  EXPECT_EQ(out[0].x, 7);
}

TEST(Bezier, Factorials) {
  EXPECT_EQ(CBezierCurve<double>::Fakultaet(10), 3628800.0);
  EXPECT_EQ(CBezierCurve<double>::Fakultaet(0), 1.0);
  EXPECT_EQ(CBezierCurve<double>::Fakultaet(-3), 1.0);
  EXPECT_EQ(CBezierCurve<double>::Fakultaet(511), 1.0);
  // 170! is about 7.3e306 and still fits a double; 171! does not.
  EXPECT_TRUE(std::isinf(CBezierCurve<double>::Fakultaet(171)));
}

// A curve of 255 control points (degree 254) still gives samples that are numbers, on the line
// its points lie on.
TEST(Bezier, HighDegreesStayFinite) {
  CBezierCurve<double> c;
  c.Create(255);
  for (int i = 0; i < 255; ++i) c.AddPoint(i, 2.0 * i);
  std::vector<CVector3<double>> out(50);
  ASSERT_TRUE(c.Evaluate(out.data(), 50, 1));
  for (const auto& p : out) {
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
    EXPECT_NEAR(p.y, 2 * p.x, 1e-6);
  }
  EXPECT_NEAR(out.front().x, 0, 1e-9);
  EXPECT_NEAR(out.back().x, 254, 1e-3);
  EXPECT_NEAR(out.back().z, 1, 1e-6);
}

}  // namespace
