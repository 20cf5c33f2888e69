#include "tests/support/OffscreenContext.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/offscreen_gl.h"

namespace testsupport {

namespace {

// Before any GL call of the process: llvmpipe also on a machine with a GPU, and no shader cache
// written into the home folder.
struct SoftwareRenderer {
  SoftwareRenderer() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
  }
} gSoftwareRenderer;

plat::OffscreenGLContext& SharedContext() {
  // Never destroyed: the driver's exit handlers run after static destructors.
  static plat::OffscreenGLContext* context = new plat::OffscreenGLContext;
  return *context;
}

}  // namespace

bool UseOffscreenContext(int width, int height, std::string* why) {
  std::string ignored;
  std::string& reason = why ? *why : ignored;
  plat::OffscreenGLContext& context = SharedContext();
  if (!context.Create()) return reason = "no EGL off-screen context", false;
  if (!context.MakeCurrent()) return reason = "the off-screen context cannot be made current", false;
  if (context.Width() != width || context.Height() != height || !context.HasFramebuffer()) {
    if (!context.CreateFramebuffer(width, height))
      return reason = "no framebuffer of " + std::to_string(width) + " x " + std::to_string(height), false;
  }
  glViewport(0, 0, width, height);
  return true;
}

void UseTestContext(int width, int height) {
  std::string why;
  ASSERT_TRUE(UseOffscreenContext(width, height, &why)) << why;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

unsigned ReadPixelRGB(int x, int y) {
  unsigned char rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return rgb[0] | (rgb[1] << 8) | (rgb[2] << 16);
}

void CPixels::Grab(int width, int height) {
  mWidth = width;
  mHeight = height;
  mRGBA.assign(static_cast<size_t>(width) * height * 4, 0);
  glFinish();
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, mRGBA.data());
}

uint32_t CPixels::AtGL(int x, int y) const {
  if (x < 0 || y < 0 || x >= mWidth || y >= mHeight) return 0;
  const uint8_t* p = &mRGBA[(static_cast<size_t>(y) * mWidth + x) * 4];
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

uint32_t CPixels::At(int x, int y) const { return AtGL(x, mHeight - 1 - y); }

}  // namespace testsupport

// LeakSanitizer reads these before main; they name only the driver's own libraries, which keep their
// allocations until the process ends. A program that starts GTK as well takes the list of
// tests/platform/gtk_test_environment.cpp, which names these libraries too.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\n"
         "leak:libgallium\n"
         "leak:libLLVM\n"
         "leak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\n"
         "leak:libglapi.so\n";
}
