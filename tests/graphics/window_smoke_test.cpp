// A real window under a private X server: the renderer's context on it has the program's formats,
// the window set-up, and swaps a frame. Runs in a process of its own (one process uses one kind
// of context).
#include <gtest/gtest.h>

#include <cstdlib>

#include "graphics/Renderer.h"
#include "platform/window_gl.h"
#include "tests/graphics/xvfb_server.h"

namespace {

TEST(WindowSmoke, RendererOnAWindowSwapsAFrame) {
  CXvfbServer server;
  std::string reason;
  if (!server.Start(&reason)) GTEST_SKIP() << reason;
  setenv("SDL_VIDEODRIVER", "x11", 1);
  // The private display has no session bus; SDL would keep a half-made connection to one.
  setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);

  plat::GLWindow* window = plat::CreateGLWindow("Velmora Minoka-Terrax", 0, 0, 96, 64, true);
  if (!window) GTEST_SKIP() << "no SDL window on the X server";
  int w = 0;
  int h = 0;
  plat::GetGLWindowSize(window, &w, &h);
  EXPECT_EQ(w, 96);
  EXPECT_EQ(h, 64);

  COpenGL gl;
  ASSERT_TRUE(gl.InitOpenGL(window, w, h));
  EXPECT_EQ(gl.mHwnd, window);
  EXPECT_EQ(plat::GetCurrentGLWindow(), window);
  EXPECT_EQ(gl.mGLRenderMode, static_cast<GLenum>(GL_RENDER));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  EXPECT_GT(gl.mExtensionCount, 0);

  const plat::GLFormat f = plat::GetCurrentGLFormat();
  EXPECT_EQ(f.red, 8);
  EXPECT_EQ(f.green, 8);
  EXPECT_EQ(f.blue, 8);
  EXPECT_GE(f.depth, 24);
  EXPECT_EQ(f.stencil, 8);
  EXPECT_EQ(f.doubleBuffer, 1);
  EXPECT_EQ(f.samples, 0);
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  EXPECT_EQ(bits, 8);

  gl.mBarHeight = 16;
  gl.SetPerspective();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[3], 48);

  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  unsigned char rgb[3] = {0, 0, 0};
  glReadBuffer(GL_BACK);
  glReadPixels(10, 10, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_EQ(rgb[0], 255);
  EXPECT_EQ(rgb[1], 0);
  EXPECT_TRUE(gl.SwapBuffers());
  EXPECT_EQ(gl.mContextWindow, window);
  glFinish();

  EXPECT_TRUE(gl.ReleaseContext());
  EXPECT_EQ(plat::GetCurrentGLWindow(), nullptr);
  plat::DestroyGLWindow(window);
}

}  // namespace
