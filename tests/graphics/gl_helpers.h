// GL helpers of the graphics tests on the shared off-screen context: matrices, feedback captures and
// the orthographic view of the globe's box.
#pragma once

#include "graphics/GLHeaders.h"
#include "tests/support/OffscreenContext.h"

using testsupport::ReadPixelRGB;
using testsupport::UseTestContext;

// Maximum of |a[i] - b[i]| over 16 elements.
double MaxMatrixDifference(const double* a, const double* b);

// Column-order product a x b on the CPU, in doubles.
void MultiplyMatrices(const double* a, const double* b, double* out);

#include <vector>

// A feedback capture of what draw() emits (GL_3D): the polygon, line and point vertices in window
// coordinates, and the pass-through values.
struct SCapture {
  struct Vertex {
    float x, y, z;
  };
  std::vector<std::vector<Vertex>> polygons;
  std::vector<std::vector<Vertex>> lines;
  std::vector<Vertex> points;
  std::vector<float> passThrough;
  int values = 0;  // what glRenderMode returned
};
template <class F>
SCapture CaptureFeedback(F draw, int bufferSize = 1 << 20);
SCapture ParseCapture(const std::vector<float>& buffer, int values);

// An orthographic view of the globe's box: window pixel = (coordinate + 30) x 10 on a 600 x 600
// viewport, z window = (1 - z / 30) / 2. Model view identity.
void UseGlobeOrtho();
// Back from window coordinates of UseGlobeOrtho to model coordinates.
void OrthoToModel(const SCapture::Vertex& w, double out[3]);

template <class F>
SCapture CaptureFeedback(F draw, int bufferSize) {
  std::vector<float> buffer(bufferSize);
  glFeedbackBuffer(bufferSize, GL_3D, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const int n = glRenderMode(GL_RENDER);
  return ParseCapture(buffer, n);
}
