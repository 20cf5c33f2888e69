/*
 * Keeps one off-screen OpenGL context for the whole test process and gives each caller a known
 * viewport and identity matrices. UseTestContext has to succeed before ReadPixelRGB, which reads
 * whichever framebuffer is current. The matrix functions need no context.
 */
#include "tests/graphics/gl_test_context.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/OffscreenContext.h"

namespace {

// Created on first use and never deleted, so no destructor touches GL during static destruction at
// exit.
gfx::COffscreenContext& SharedContext() {
  static gfx::COffscreenContext* context = new gfx::COffscreenContext;
  return *context;
}

}  // namespace

// A failed ASSERT returns from this helper only; the calling test goes on with the failure
// recorded.
void UseTestContext(int width, int height) {
  gfx::COffscreenContext& context = SharedContext();
  ASSERT_TRUE(context.Create()) << "no EGL off-screen context";
  ASSERT_TRUE(context.MakeCurrent());
  // The framebuffer is kept while the size matches, so pixels of an earlier test can remain until
  // the caller clears.
  if (context.Width() != width || context.Height() != height || !context.HasFramebuffer()) {
    ASSERT_TRUE(context.CreateFramebuffer(width, height));
  }
  glViewport(0, 0, width, height);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

unsigned ReadPixelRGB(int x, int y) {
  unsigned char rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  // Red lands in the low byte: (200, 100, 50) reads as 0x3264C8.
  return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

double MaxMatrixDifference(const double* a, const double* b) {
  double d = 0;
  for (int i = 0; i < 16; ++i) d = std::max(d, std::fabs(a[i] - b[i]));
  return d;
}

void MultiplyMatrices(const double* a, const double* b, double* out) {
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double s = 0;
      for (int k = 0; k < 4; ++k) s += a[4 * k + r] * b[4 * c + k];
      out[4 * c + r] = s;
    }
  }
}
