#include "tests/uiresources/egl_context.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cstdlib>

namespace z3dtest {

CEglContext::~CEglContext() {
  // The display stays initialised: terminating it unloads the driver while its allocations are
  // still reported.
  if (mDisplay) eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

bool CEglContext::Create(int width, int height, std::string* why) {
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);  // llvmpipe, also on a machine with a GPU
  EGLDisplay d = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (d == EGL_NO_DISPLAY) return *why = "no surfaceless EGL display", false;
  EGLint major = 0, minor = 0;
  if (!eglInitialize(d, &major, &minor)) return *why = "eglInitialize failed", false;
  const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8,
                            EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_DEPTH_SIZE, 24,
                            EGL_STENCIL_SIZE, 8, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_NONE};
  EGLConfig config;
  EGLint count = 0;
  if (!eglChooseConfig(d, attribs, &config, 1, &count) || count < 1)
    return *why = "no RGBA8 depth 24 stencil 8 config", false;
  if (!eglBindAPI(EGL_OPENGL_API)) return *why = "no desktop OpenGL", false;
  const EGLint size[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  EGLSurface s = eglCreatePbufferSurface(d, config, size);
  if (s == EGL_NO_SURFACE) return *why = "no pbuffer", false;
  const EGLint ctxAttribs[] = {EGL_CONTEXT_OPENGL_PROFILE_MASK,
                               EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE};
  EGLContext c = eglCreateContext(d, config, EGL_NO_CONTEXT, ctxAttribs);
  if (c == EGL_NO_CONTEXT) return *why = "no compatibility context", false;
  if (!eglMakeCurrent(d, s, s, c)) return *why = "eglMakeCurrent failed", false;
  mDisplay = d;
  mSurface = s;
  mContext = c;
  mWidth = width;
  mHeight = height;
  return true;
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

}  // namespace z3dtest
