#include "globe/ViewVolume.h"

#include <cmath>

#include "graphics/GLHeaders.h"

CViewVolume CViewVolume::Current(double marginPixels) {
  double modelview[16], projection[16];
  int viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  return CViewVolume(modelview, projection, viewport[2], viewport[3], marginPixels);
}

CViewVolume::CViewVolume(const double modelview[16], const double projection[16], int viewportWidth,
                         int viewportHeight, double marginPixels) {
  // c = projection x modelview; row i of c gives the clip coordinate i of a point.
  double c[16];
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += projection[4 * k + row] * modelview[4 * col + k];
      c[4 * col + row] = sum;
    }
  }
  auto row = [&c](int i, int k) { return c[4 * k + i]; };
  // A point is inside when -(1 + m) w <= x <= (1 + m) w, the same for y, and -w <= z <= w.
  const double mx = viewportWidth > 0 ? 2.0 * marginPixels / viewportWidth : 0.0;
  const double my = viewportHeight > 0 ? 2.0 * marginPixels / viewportHeight : 0.0;
  const struct {
    int axis;
    double sign, scale;
  } sides[6] = {{0, 1, 1 + mx}, {0, -1, 1 + mx}, {1, 1, 1 + my}, {1, -1, 1 + my}, {2, 1, 1}, {2, -1, 1}};
  for (int p = 0; p < 6; ++p) {
    double* plane = mPlanes[p];
    for (int k = 0; k < 4; ++k) plane[k] = sides[p].sign * row(sides[p].axis, k) + sides[p].scale * row(3, k);
    const double n = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
    if (n > 0) {
      for (double& v : mPlanes[p]) v /= n;
    } else {
      plane[0] = plane[1] = plane[2] = 0;  // no such plane: everything is inside it
      plane[3] = 1;
    }
  }
}

bool CViewVolume::SphereOutside(const float centre[3], float radius) const {
  for (const double* plane : mPlanes) {
    if (plane[0] * centre[0] + plane[1] * centre[1] + plane[2] * centre[2] + plane[3] < -radius) return true;
  }
  return false;
}
