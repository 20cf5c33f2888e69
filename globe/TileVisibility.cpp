#include "globe/TileVisibility.h"

#include <algorithm>
#include <cmath>

#include "graphics/Ellipsoid.h"
#include "graphics/GLHeaders.h"

namespace {

// Wider than the renderer's rounding of vertices and clip coordinates by far.
constexpr double kMarginPixels = 2;
constexpr double kBallMargin = 1e-4;   // of the radius
constexpr double kAngleMargin = 1e-3;  // radians

void Multiply(const double a[16], const double b[16], double out[16]) {
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += a[4 * k + row] * b[4 * col + k];
      out[4 * col + row] = sum;
    }
  }
}

CViewVolume VolumeOf(const double camera[16], const double object[16], const double projection[16], int width,
                     int height) {
  double modelview[16];
  Multiply(camera, object, modelview);
  return CViewVolume(modelview, projection, width, height, kMarginPixels);
}

// The grid point of a tile as CGL_Patch::Draw makes it, on the unit sphere.
void Direction(double psi, double theta, double out[3]) {
  out[0] = std::cos(theta) * std::cos(psi);
  out[1] = std::sin(theta);
  out[2] = std::cos(theta) * std::sin(psi);
}

double Dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double Angle(const double a[3], const double b[3]) { return std::acos(std::clamp(Dot(a, b), -1.0, 1.0)); }

// The largest angular radius of the circles through the corners of the grid's triangles: the cap
// that a triangle's plane cuts off the sphere. Negative when a triangle has no area to speak of (the
// poles' rows), where the far-side test gives up.
double LargestTriangleCap(double psi0, double theta0, double dPsi, double dTheta, int rows) {
  double largest = 0;
  for (int j = 0; j < rows; ++j) {
    double a0[3], b0[3], a1[3], b1[3];
    const double t0 = theta0 - j * dTheta;
    const double t1 = theta0 - (j + 1) * dTheta;
    Direction(psi0, t0, a0);
    Direction(psi0 + dPsi, t0, b0);
    Direction(psi0, t1, a1);
    Direction(psi0 + dPsi, t1, b1);
    const double* triangles[2][3] = {{a0, b0, a1}, {b0, a1, b1}};
    for (const auto& t : triangles) {
      double u[3], v[3];
      for (int d = 0; d < 3; ++d) {
        u[d] = t[1][d] - t[0][d];
        v[d] = t[2][d] - t[0][d];
      }
      const double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      const double length = std::sqrt(Dot(n, n));
      if (length < 1e-12) return -1;
      // The plane's distance from the centre: the cosine of the cap's angular radius.
      const double distance = std::fabs(Dot(n, t[0])) / length;
      largest = std::max(largest, std::acos(std::min(1.0, distance)));
    }
  }
  return largest;
}

}  // namespace

CTileVisibility::CTileVisibility(const double camera[16], const double object[16], const double projection[16],
                                 int viewportWidth, int viewportHeight, bool backFacesCulled)
    : mVolume(VolumeOf(camera, object, projection, viewportWidth, viewportHeight)) {
  double modelview[16];
  Multiply(camera, object, modelview);
  // The eye at the origin of the model-view frame: the point p with A p + t = 0 for the matrix's
  // linear part A and translation t. A matrix with a projective row, or without an inverse, leaves
  // the far-side test out.
  const double* m = modelview;
  const bool affine = m[3] == 0 && m[7] == 0 && m[11] == 0 && m[15] == 1;
  const double a[3][3] = {{m[0], m[4], m[8]}, {m[1], m[5], m[9]}, {m[2], m[6], m[10]}};
  const double t[3] = {m[12], m[13], m[14]};
  const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                     a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                     a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
  if (!affine || std::fabs(det) < 1e-12) return;
  // Cramer's rule for A p = -t.
  for (int c = 0; c < 3; ++c) {
    double b[3][3];
    for (int r = 0; r < 3; ++r)
      for (int k = 0; k < 3; ++k) b[r][k] = k == c ? -t[r] : a[r][k];
    mEye[c] = (b[0][0] * (b[1][1] * b[2][2] - b[1][2] * b[2][1]) - b[0][1] * (b[1][0] * b[2][2] - b[1][2] * b[2][0]) +
               b[0][2] * (b[1][0] * b[2][1] - b[1][1] * b[2][0])) /
              det;
  }
  mFarSideTest = backFacesCulled;
}

bool CTileVisibility::BackFacesCulled() {
  GLint mode = 0, front = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &mode);
  glGetIntegerv(GL_FRONT_FACE, &front);
  return glIsEnabled(GL_CULL_FACE) && mode == GL_BACK && front == GL_CCW;
}

bool CTileVisibility::CanShow(const CGL_EllipsoidPatched& earth, const CSegment& tile) const {
  if (earth.mColumns <= 0 || earth.mRows <= 0 || earth.mLonSegments <= 0 || earth.mLatSegments <= 0) return true;
  const double radius = earth.mRadiusA;
  if (earth.mRadiusB != earth.mRadiusA || !(radius > 0)) return true;
  // The tile's grid as CGL_EllipsoidPatched::DrawTile lays it out.
  const int columns = earth.mLonSegments / earth.mColumns;
  const int rows = earth.mLatSegments / earth.mRows;
  if (columns <= 0 || rows <= 0) return true;
  const double dPsi = 2 * M_PI / earth.mLonSegments;
  const double dTheta = M_PI / earth.mLatSegments;
  const double psi0 = 2 * M_PI - columns * dPsi * tile.x;
  const double theta0 = -(rows * dTheta * tile.y) + M_PI / 2;  // the northern row
  const double psi1 = psi0 + columns * dPsi;
  const double theta1 = theta0 - rows * dTheta;

  // The ball around the point over the tile's middle that holds its grid: on a sphere the farthest
  // point of a longitude-latitude rectangle smaller than a hemisphere from its middle is a corner.
  double centre[3];
  Direction((psi0 + psi1) / 2, (theta0 + theta1) / 2, centre);
  double spread = 0;
  for (double psi : {psi0, psi1}) {
    for (double theta : {theta0, theta1}) {
      double corner[3];
      Direction(psi, theta, corner);
      spread = std::max(spread, Angle(centre, corner));
    }
  }
  if (spread >= M_PI / 2) return true;
  const float ball[3] = {static_cast<float>(centre[0] * radius), static_cast<float>(centre[1] * radius),
                         static_cast<float>(centre[2] * radius)};
  const double ballRadius = 2 * radius * std::sin(spread / 2) + kBallMargin * radius;
  if (mVolume.SphereOutside(ball, static_cast<float>(ballRadius))) return false;
  if (!mFarSideTest) return true;

  // The far side. A triangle whose corners lie on the sphere faces the eye E only when E lies beyond
  // its plane, whose cap has the centre n and the angular radius a (the corners lie on its rim).
  // That needs angle(n, E) < acos(cos b cos a) <= b + a, with cos b = radius / |E| (b the angular
  // radius of the part of the globe seen from E); as every corner lies within a of n, some corner
  // would then lie within b + 2a of E. The tile is wholly on the far side when even its nearest point
  // to E lies farther away than that.
  const double distance = std::sqrt(Dot(mEye, mEye));
  if (distance <= radius) return true;
  const double toEye[3] = {mEye[0] / distance, mEye[1] / distance, mEye[2] / distance};
  const double seen = std::acos(radius / distance);
  const double cap = LargestTriangleCap(psi0, theta0, dPsi, dTheta, rows);
  if (cap < 0) return true;
  const double nearest = Angle(centre, toEye) - spread;
  return nearest < seen + 2 * cap + kAngleMargin;
}
