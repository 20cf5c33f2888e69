/*
 * Tests the grids of points that cover a piece of the globe, here a sphere of radius 25.
 * MakeArrays fills vertices, normals and texture coordinates, which the tests read directly, while
 * the drawing calls are checked through the polygons caught in feedback mode. Points are stored
 * column by column from north to south, so with R rows the point in column c and row r has index c
 * * (R + 1) + r. The vertex array must be enabled in GL around calls that draw from arrays.
 */
#include "graphics/Patch.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/graphics/gl_helpers.h"

namespace {

double Length(const double* v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

// Longitude and latitude in degrees of a point of the globe's frame.
void ToLonLat(const double* v, double& lon, double& lat) {
  // The y axis points north, longitude 0 lies on -x and longitude 90 on +z. So (-25, 0, 0) gives
  // 0, 0 and (0, 0, 25) gives longitude 90. The zero vector has no direction and must not be
  // passed.
  lat = std::asin(v[1] / Length(v)) * 180 / M_PI;
  lon = std::atan2(v[2], -v[0]) * 180 / M_PI;
}

CGL_Patch MakePatch(int columns, int rows) {
  CGL_Patch p;
  p.mRadiusA = 25;
  p.mRadiusB = 25;
  p.mPsegS = columns;
  p.mPsegT = rows;
  return p;
}

TEST(Patch, OneSegmentIsFourPointsAndOneStrip) {
  UseTestContext();
  CGL_Patch p = MakePatch(1, 1);
  CVertexArrays<double> a;
  p.MakeArrays(a, 0, 0, 0.1, 0.1, 0, nullptr, 1, false);
  // One segment each way has 2 x 2 points. Column 0 holds points 0 and 1, column 1 holds 2 and 3,
  // so the strip 0, 2, 1, 3 zigzags between the columns and makes two triangles.
  ASSERT_EQ(a.mVertexCount, 4);
  ASSERT_EQ(a.mIndexCount, 4);
  glEnableClientState(GL_VERTEX_ARRAY);
  p.DrawArrays(a, true);
  glDisableClientState(GL_VERTEX_ARRAY);
  EXPECT_EQ(a.mIndices[0], 0);
  EXPECT_EQ(a.mIndices[1], 2);
  EXPECT_EQ(a.mIndices[2], 1);
  EXPECT_EQ(a.mIndices[3], 3);
}

TEST(Patch, FirstColumnRunsFromThePoleToTheEquator) {
  const int rows = 4;
  CGL_Patch p = MakePatch(2, rows);
  CVertexArrays<double> a;
  // Four steps of 22.5 degrees lead from the pole at (0, 25, 0) to the equator at (25, 0, 0).
  p.MakeArrays(a, 0, 0, 0.2, M_PI / 2 / rows, 0, nullptr, 1, false);
  EXPECT_NEAR(a.mVertices[0], 0, 1e-12);
  EXPECT_NEAR(a.mVertices[1], 25, 1e-12);
  EXPECT_EQ(a.mTexCoords[1], 0.0f);       // t = 0 at the north
  EXPECT_EQ(a.mTexCoords[0], 1.0f);       // s = 1 in column 0
  // Point 4 ends column 0, so its vertex starts at 3 * 4 = 12 and its t value is at 2 * 4 + 1 = 9.
  const double* equator = a.mVertices + 3 * rows;
  EXPECT_NEAR(equator[0], 25, 1e-12);
  EXPECT_NEAR(equator[1], 0, 1e-12);
  EXPECT_EQ(a.mTexCoords[2 * rows + 1], 1.0f);
  // Normals point away from the centre.
  for (int k = 0; k < a.mVertexCount; ++k) {
    const double* v = a.mVertices + 3 * k;
    const double* n = a.mNormals + 3 * k;
    // On a sphere of radius 25 around the origin, a unit normal times 25 is the point itself.
    EXPECT_NEAR(n[0] * 25, v[0], 1e-9);
    EXPECT_NEAR(n[2] * 25, v[2], 1e-9);
  }
}

TEST(Patch, HeightsRaiseThePoints) {
  CGL_Patch p = MakePatch(1, 1);
  // Heights follow the order of the points. 2549 raises a point by 0.01 units, and a negative
  // height lowers it by the same measure.
  const short heights[4] = {2549, 0, -2549, 25490};
  CVertexArrays<double> a;
  p.MakeArrays(a, 0.3, -0.5, 0.1, 0.1, 0, heights, 1, false);
  EXPECT_NEAR(Length(a.mVertices), 25.01, 1e-9);
  EXPECT_NEAR(Length(a.mVertices + 3), 25, 1e-9);
  EXPECT_NEAR(Length(a.mVertices + 6), 24.99, 1e-9);
  p.MakeArrays(a, 0.3, -0.5, 0.1, 0.1, 0, heights, 2, true);
  // 25490 is 0.1 units, doubled by the factor 2 to give 25.2. The last argument leaves the normals
  // out, even though the same arrays held some from the call before.
  EXPECT_NEAR(Length(a.mVertices + 9), 25.2, 1e-9);
  EXPECT_EQ(a.mNormals, nullptr);
}

// The turn is about the patch centre: the centre stays, corners move by the angle, normals stay.
TEST(Patch, TurnAboutTheCentre) {
  CGL_Patch p = MakePatch(4, 4);
  const double psi0 = 2.5, theta0 = -1.2, d = 0.05;
  CVertexArrays<double> flat, turned, full;
  p.MakeArrays(flat, psi0, theta0, d, d, 0, nullptr, 1, false);
  // A full turn has to bring each point back to where it was without a turn.
  p.MakeArrays(full, psi0, theta0, d, d, 2 * M_PI, nullptr, 1, false);
  p.MakeArrays(turned, psi0, theta0, d, d, M_PI / 2, nullptr, 1, false);
  for (int k = 0; k < 3 * flat.mVertexCount; ++k) EXPECT_NEAR(full.mVertices[k], flat.mVertices[k], 1e-9);
  // Four segments make 5 points per column, so column 2, row 2 is index 12, the middle of the 25
  // points.
  const int centre = 2 * 5 + 2;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(turned.mVertices[3 * centre + c], flat.mVertices[3 * centre + c], 1e-9);
  for (int k = 0; k < 3 * flat.mVertexCount; ++k) EXPECT_EQ(turned.mNormals[k], flat.mNormals[k]);
  // Corner 0 lies where corner (0, 4) was, a quarter turn about the centre axis.
  const double* axis = flat.mVertices + 3 * centre;
  // Takes away the part of v along the axis and leaves the part at right angles to it. Dividing by
  // the squared length makes dot * axis the projection, as the axis is not a unit vector.
  auto offset = [&](const double* v, double* o) {
    const double l = Length(axis);
    const double dot = (v[0] * axis[0] + v[1] * axis[1] + v[2] * axis[2]) / (l * l);
    for (int c = 0; c < 3; ++c) o[c] = v[c] - dot * axis[c];
  };
  double a0[3], b0[3];
  offset(flat.mVertices, a0);
  offset(turned.mVertices, b0);
  const double cosAngle = (a0[0] * b0[0] + a0[1] * b0[1] + a0[2] * b0[2]) / (Length(a0) * Length(b0));
  // A cosine of 0 means a right angle, whichever way the patch was turned.
  EXPECT_NEAR(cosAngle, 0, 1e-9);
  // A turn about an axis through the globe's centre keeps the distance from that centre.
  EXPECT_NEAR(Length(turned.mVertices), Length(flat.mVertices), 1e-9);
}

// Draw (arrays) and DrawImmediate give the same triangles.
TEST(Patch, DrawAndDrawImmediateAgree) {
  UseGlobeOrtho();
  CGL_Patch p = MakePatch(3, 2);
  const double psi0 = M_PI - 0.4, theta0 = -0.3, d = 0.1;
  glEnableClientState(GL_VERTEX_ARRAY);
  // Without the enabled vertex array GL would take no positions from the arrays, and there would
  // be nothing to compare.
  const SCapture arrays = CaptureFeedback([&] { p.Draw(psi0, theta0, d, d, 3, 2, 1); });
  glDisableClientState(GL_VERTEX_ARRAY);
  const SCapture immediate = CaptureFeedback([&] {
    p.DrawImmediate(static_cast<float>(psi0), static_cast<float>(theta0), static_cast<float>(d),
                    static_cast<float>(d), 3, 2);
  });
  // 3 columns by 2 rows by 2 triangles make 12. The loop compares by position, so both ways of
  // drawing must also give triangles and corners in the same order.
  ASSERT_EQ(arrays.polygons.size(), 3u * 2 * 2);
  ASSERT_EQ(immediate.polygons.size(), arrays.polygons.size());
  for (size_t i = 0; i < arrays.polygons.size(); ++i) {
    for (int v = 0; v < 3; ++v) {
      EXPECT_NEAR(arrays.polygons[i][v].x, immediate.polygons[i][v].x, 1e-3);
      EXPECT_NEAR(arrays.polygons[i][v].y, immediate.polygons[i][v].y, 1e-3);
    }
  }
  // Grids too large for 16-bit indices draw nothing.
  glEnableClientState(GL_VERTEX_ARRAY);
  // 300 x 300 segments need 301 * 301 = 90601 points, while 16-bit indices reach only 65536.
  EXPECT_TRUE(CaptureFeedback([&] { p.Draw(0, 0, 0.001, 0.001, 300, 300, 1); }).polygons.empty());
  glDisableClientState(GL_VERTEX_ARRAY);
}

// A texture patch of 48 x 24 degrees lies centred on longitude 0, latitude 0 of its own frame.
TEST(TexturePatch, CentredOnLongitudeZero) {
  UseGlobeOrtho();
  CGL_TexturePatch patch;
  patch.mRadiusA = patch.mRadiusB = 25;
  patch.mExtentLon = static_cast<float>(48 * M_PI / 180);
  patch.mExtentLat = static_cast<float>(24 * M_PI / 180);
  patch.mPatchSegmentsLon = 4;
  patch.mPatchSegmentsLat = 2;
  patch.SetColor(1, 1, 1, 1);
  glEnableClientState(GL_VERTEX_ARRAY);
  const SCapture c = CaptureFeedback([&] { patch.MakeObject(); });
  glDisableClientState(GL_VERTEX_ARRAY);
  // 4 x 2 segments with two triangles each.
  ASSERT_EQ(c.polygons.size(), 16u);
  double minLon = 1e9, maxLon = -1e9, minLat = 1e9, maxLat = -1e9;
  for (const auto& poly : c.polygons) {
    for (const auto& w : poly) {
      double v[3], lon, lat;
      // Longitude needs x and z, so the captured depth is turned back into model units as well.
      OrthoToModel(w, v);
      ToLonLat(v, lon, lat);
      minLon = std::min(minLon, lon);
      maxLon = std::max(maxLon, lon);
      minLat = std::min(minLat, lat);
      maxLat = std::max(maxLat, lat);
    }
  }
  // Half of each extent lies on either side of the centre: 48 / 2 = 24 degrees of longitude and 24
  // / 2 = 12 of latitude.
  EXPECT_NEAR(minLon, -24, 0.05);
  EXPECT_NEAR(maxLon, 24, 0.05);
  EXPECT_NEAR(minLat, -12, 0.05);
  EXPECT_NEAR(maxLat, 12, 0.05);
}

}  // namespace
