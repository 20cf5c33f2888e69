/*
 * Gives a program an OpenGL context with no window, and a framebuffer object to draw into and read
 * back. Create opens an EGL display, makes a context and looks up the framebuffer entry points
 * that the later steps call through. CreateFramebuffer then builds the colour and depth-stencil
 * storage, and ReadBGR copies the drawn pixels out. These two issue GL calls without making the
 * context current, so the caller must have it current on its thread. Destroy undoes the steps in
 * reverse.
 */
#include "platform/offscreen_gl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <string_view>

#ifndef EGL_PLATFORM_SURFACELESS_MESA
#define EGL_PLATFORM_SURFACELESS_MESA 0x31DD
#endif

namespace plat {

namespace {

// Entry points fetched at run time, since a GL library need not export them for direct linking.
// One instance, gFramebufferCalls, serves every OffscreenGLContext; its pointers are null until
// Load has run.
struct FramebufferCalls {
  PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
  PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
  PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
  PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
  PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
  PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
  PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
  PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
  PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

  bool Load() {
    if (genFramebuffers) return true;
    genFramebuffers = reinterpret_cast<PFNGLGENFRAMEBUFFERSPROC>(eglGetProcAddress("glGenFramebuffers"));
    deleteFramebuffers =
        reinterpret_cast<PFNGLDELETEFRAMEBUFFERSPROC>(eglGetProcAddress("glDeleteFramebuffers"));
    bindFramebuffer = reinterpret_cast<PFNGLBINDFRAMEBUFFERPROC>(eglGetProcAddress("glBindFramebuffer"));
    genRenderbuffers = reinterpret_cast<PFNGLGENRENDERBUFFERSPROC>(eglGetProcAddress("glGenRenderbuffers"));
    deleteRenderbuffers =
        reinterpret_cast<PFNGLDELETERENDERBUFFERSPROC>(eglGetProcAddress("glDeleteRenderbuffers"));
    bindRenderbuffer = reinterpret_cast<PFNGLBINDRENDERBUFFERPROC>(eglGetProcAddress("glBindRenderbuffer"));
    renderbufferStorage =
        reinterpret_cast<PFNGLRENDERBUFFERSTORAGEPROC>(eglGetProcAddress("glRenderbufferStorage"));
    framebufferRenderbuffer =
        reinterpret_cast<PFNGLFRAMEBUFFERRENDERBUFFERPROC>(eglGetProcAddress("glFramebufferRenderbuffer"));
    checkFramebufferStatus =
        reinterpret_cast<PFNGLCHECKFRAMEBUFFERSTATUSPROC>(eglGetProcAddress("glCheckFramebufferStatus"));
    return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers &&
           deleteRenderbuffers && bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer &&
           checkFramebufferStatus;
  }
};

FramebufferCalls gFramebufferCalls;

// Naming the surfaceless platform means that no display server is needed. EGL allows a display to
// be initialised again, so Create can run once more after Destroy.
EGLDisplay OpenDisplay() {
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return EGL_NO_DISPLAY;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY) return EGL_NO_DISPLAY;
  EGLint major = 0;
  EGLint minor = 0;
  if (!eglInitialize(display, &major, &minor)) return EGL_NO_DISPLAY;
  return display;
}

}  // namespace

OffscreenGLContext::~OffscreenGLContext() { Destroy(); }

bool OffscreenGLContext::Create() {
  if (mContext) return MakeCurrent();
  EGLDisplay display = OpenDisplay();
  if (display == EGL_NO_DISPLAY) return false;
  // EGL starts out with OpenGL ES as its current API; without this call eglCreateContext would
  // make an ES context.
  if (!eglBindAPI(EGL_OPENGL_API)) return false;

  // A configuration is only needed by drivers without configless contexts; the framebuffer
  // object carries the formats.
  EGLConfig config = nullptr;
  const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
  // A null extension string counts as no support and leads to the search below.
  const bool configless = extensions && std::string_view(extensions).find("EGL_KHR_no_config_context") !=
                                            std::string_view::npos;
  if (!configless) {
    const EGLint attributes[] = {EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8,
                                 EGL_DEPTH_SIZE, 24, EGL_STENCIL_SIZE, 8, EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT, EGL_NONE};
    EGLint count = 0;
    // eglChooseConfig can succeed without a match, so the count decides as well.
    if (!eglChooseConfig(display, attributes, &config, 1, &count) || count < 1) return false;
  }
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
  if (context == EGL_NO_CONTEXT) return false;
  if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
    // The members are not set yet, so Destroy would not find this context.
    eglDestroyContext(display, context);
    return false;
  }
  // Stored before Load, so that Destroy still releases the context when the lookup makes Create
  // return false.
  mDisplay = display;
  mContext = context;
  return gFramebufferCalls.Load();
}

bool OffscreenGLContext::MakeCurrent() {
  if (!mContext) return false;
  return eglMakeCurrent(mDisplay, EGL_NO_SURFACE, EGL_NO_SURFACE, static_cast<EGLContext>(mContext));
}

bool OffscreenGLContext::CreateFramebuffer(int width, int height) {
  // The old framebuffer goes first, even if the new size is then refused: after a false return
  // Width() and Height() are 0.
  DestroyFramebuffer();
  if (!mContext || !gFramebufferCalls.Load()) return false;
  GLint limit = 0;
  glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &limit);
  // With a limit of 16384, a width of 16384 passes and 16385 is refused. If the query leaves limit
  // at 0, no size passes.
  if (width <= 0 || height <= 0 || width > limit || height > limit) return false;

  auto& gl = gFramebufferCalls;
  // Drops errors left by earlier GL calls; otherwise the check after the attachments would blame
  // them on this framebuffer.
  while (glGetError() != GL_NO_ERROR) {
  }
  gl.genRenderbuffers(1, &mColorBuffer);
  gl.bindRenderbuffer(GL_RENDERBUFFER, mColorBuffer);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
  gl.genRenderbuffers(1, &mDepthStencilBuffer);
  gl.bindRenderbuffer(GL_RENDERBUFFER, mDepthStencilBuffer);
  gl.renderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
  gl.bindRenderbuffer(GL_RENDERBUFFER, 0);
  gl.genFramebuffers(1, &mFramebuffer);
  gl.bindFramebuffer(GL_FRAMEBUFFER, mFramebuffer);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, mColorBuffer);
  // Depth and stencil share one packed buffer, so the same name is attached at both points.
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, mDepthStencilBuffer);
  gl.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepthStencilBuffer);
  // The error check also catches a failed storage allocation. DestroyFramebuffer then deletes
  // whatever names were generated.
  if (gl.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE || glGetError() != GL_NO_ERROR) {
    DestroyFramebuffer();
    return false;
  }
  // The draw and read buffers are state of the bound framebuffer object, so they are set while it
  // is bound.
  glDrawBuffer(GL_COLOR_ATTACHMENT0);
  glReadBuffer(GL_COLOR_ATTACHMENT0);
  mWidth = width;
  mHeight = height;
  return true;
}

// Non-zero names come only from CreateFramebuffer, which has run Load before, so the pointers used
// here are set whenever a name is.
void OffscreenGLContext::DestroyFramebuffer() {
  if (!mContext) return;
  auto& gl = gFramebufferCalls;
  if (mFramebuffer) {
    gl.bindFramebuffer(GL_FRAMEBUFFER, 0);
    gl.deleteFramebuffers(1, &mFramebuffer);
  }
  if (mColorBuffer) gl.deleteRenderbuffers(1, &mColorBuffer);
  if (mDepthStencilBuffer) gl.deleteRenderbuffers(1, &mDepthStencilBuffer);
  mFramebuffer = mColorBuffer = mDepthStencilBuffer = 0;
  mWidth = mHeight = 0;
}

void OffscreenGLContext::Destroy() {
  if (!mContext) return;
  // GL deletes names in the current context, so this one has to be current first.
  MakeCurrent();
  DestroyFramebuffer();
  EGLDisplay display = static_cast<EGLDisplay>(mDisplay);
  // EGL defers the deletion of a context that is still current, hence the release before
  // eglDestroyContext.
  eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroyContext(display, static_cast<EGLContext>(mContext));
  mContext = nullptr;
  mDisplay = nullptr;
}

void OffscreenGLContext::ReadBGR(unsigned char* out) const {
  if (!mFramebuffer || !out) return;
  GLint alignment = 4;
  glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
  // The default alignment of 4 would pad rows: at width 5 a row has 15 bytes but would take 16.
  // The caller's setting is put back afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, mWidth, mHeight, GL_BGR, GL_UNSIGNED_BYTE, out);
  glPixelStorei(GL_PACK_ALIGNMENT, alignment);
}

}  // namespace plat
