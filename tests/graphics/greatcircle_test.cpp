/*
 * Checks longitude differences, great-circle distances and starting courses against tables of
 * values known from geometry. Longitudes and latitudes go in as degrees, while angles and courses
 * come back in radians, with north 0, east positive and west negative. The cases concentrate on
 * the date line, coincident points and antipodes, where the formulas are most delicate.
 */
#include "graphics/GreatCircle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// From 170 to -170 the raw difference is -340, so the shorter way is 20 degrees east. At exactly
// 180 both ways are equal, and the sign decides: 0 to 180 counts as west, 180 to 0 does not.
TEST(LongitudeDelta, ShorterWayAndDirection) {
  struct Case {
    double lon1, lon2, delta;
    bool west;
  } cases[] = {
      {170, -170, 20, false}, {-170, 170, 20, true}, {0, 180, 180, true}, {180, 0, 180, false},
      {10, 30, 20, false},    {30, 10, 20, true},    {5, 5, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon1 << " -> " << c.lon2);
    // No valid difference is negative, so -1 exposes an output that was never written.
    double delta = -1;
    EXPECT_EQ(LongitudeDelta(c.lon1, c.lon2, delta), c.west);
    EXPECT_NEAR(delta, c.delta, 1e-9);
  }
}

TEST(GreatCircle, DistanceAndCourse) {
  // A quarter of the circumference; 20 degrees along the equator is then 20 / 90 of it.
  const double quarter = M_PI / 2 * EARTH_RADIUS_KM;
  struct Case {
    const char* name;
    double lon1, lat1, lon2, lat2;
    double km, angle, course;
  } cases[] = {
      {"equal points", 12.5, 47.25, 12.5, 47.25, 0, 0, 0},
      {"equator east", 0, 0, 90, 0, quarter, M_PI / 2, M_PI / 2},
      {"equator west", 0, 0, -90, 0, quarter, M_PI / 2, -M_PI / 2},
      {"due north", 10, 0, 10, 45, quarter / 2, M_PI / 4, 0},
      {"due south", 10, 45, 10, 0, quarter / 2, M_PI / 4, M_PI},
      {"across the date line", 170, 0, -170, 0, quarter * 20 / 90, M_PI / 9, M_PI / 2},
      {"across the date line westward", -170, 0, 170, 0, quarter * 20 / 90, M_PI / 9, -M_PI / 2},
      {"antipodes", 0, 0, 180, 0, 2 * quarter, M_PI, -M_PI / 2},
      {"antipodes off the equator", 30, 40, -150, -40, 2 * quarter, M_PI, M_PI / 2},
  };
  // Every direction leads to an antipode, so those two courses pin the tie rule: 0 to 180 goes
  // west, 30 to -150 goes east.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const double km = GreatCircleDistance(c.lon1, c.lat1, c.lon2, c.lat2);
    ASSERT_FALSE(std::isnan(km));
    EXPECT_NEAR(km, c.km, 1e-3);
    double deltaLon = -1;
    double course = -10;
    const double angle = GreatCircleCourse(c.lon1, c.lat1, c.lon2, c.lat2, deltaLon, course);
    EXPECT_NEAR(angle, c.angle, 1e-6);
    EXPECT_NEAR(course, c.course, 1e-6);
  }
}

// Nearly equal points never give a distance that is not a number.
TEST(GreatCircle, NearlyEqualPointsAreZeroKmApart) {
  // Both points are identical; the sweep varies how sine and cosine round. A cosine sum slightly
  // above 1 would make acos return NaN.
  for (double lat = -89.5; lat < 90; lat += 7.3) {
    const double km = GreatCircleDistance(33.3, lat, 33.3, lat);
    EXPECT_FALSE(std::isnan(km));
    EXPECT_NEAR(km, 0, 1e-3);
  }
}

}  // namespace
