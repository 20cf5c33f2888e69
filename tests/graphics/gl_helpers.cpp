/*
 * Supplies CPU matrix arithmetic, decoding of OpenGL feedback buffers and a fixed orthographic
 * view for the graphics tests. A test sets the view with UseGlobeOrtho, captures its drawing, and
 * ParseCapture sorts the float stream into vertices. OrthoToModel then inverts that view, so its
 * constants must change together with those in glOrtho and the viewport.
 */
#include "tests/graphics/gl_helpers.h"

#include <gtest/gtest.h>

#include <cmath>

double MaxMatrixDifference(const double* a, const double* b) {
  double d = 0;
  for (int i = 0; i < 16; ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

// Each element is written while a and b are still being read, so out must not overlap either
// input.
void MultiplyMatrices(const double* a, const double* b, double* out) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
      out[4 * c + r] = s;
    }
  }
}

// A negative n, which glRenderMode returns on overflow, skips the loop and yields an empty capture
// with values negative.
SCapture ParseCapture(const std::vector<float>& b, int n) {
  SCapture c;
  c.values = n;
  int i = 0;
  auto vertex = [&](int at) { return SCapture::Vertex{b[at], b[at + 1], b[at + 2]}; };
  while (i < n) {
    const int token = static_cast<int>(b[i]);
    if (token == GL_PASS_THROUGH_TOKEN) {
      c.passThrough.push_back(b[i + 1]);
      i += 2;
    } else if (token == GL_POLYGON_TOKEN) {
      const int count = static_cast<int>(b[i + 1]);
      std::vector<SCapture::Vertex> p;
      for (int k = 0; k < count; ++k) p.push_back(vertex(i + 2 + 3 * k));
      c.polygons.push_back(p);
      // Token, count, then three floats a vertex: a triangle advances i by 2 + 3 * 3 = 11.
      i += 2 + 3 * count;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      c.lines.push_back({vertex(i + 1), vertex(i + 4)});
      i += 7;
    } else if (token == GL_POINT_TOKEN) {
      c.points.push_back(vertex(i + 1));
      i += 4;
    } else {
      // The length of an unknown record can't be told, so parsing stops and keeps what was read
      // before it.
      ADD_FAILURE() << "token " << token;
      break;
    }
  }
  return c;
}

void UseGlobeOrtho() {
  UseTestContext(600, 600);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-30, 30, -30, 30, -30, 30);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_CULL_FACE);
  glDisable(GL_LIGHTING);
}

// For example, window (300, 300, 0.5) gives the origin, and depth 0 gives z = 30, the side nearest
// the viewer.
void OrthoToModel(const SCapture::Vertex& w, double out[3]) {
  out[0] = w.x / 10.0 - 30;
  out[1] = w.y / 10.0 - 30;
  out[2] = 30 * (1 - 2.0 * w.z);
}
