// An OpenGL compatibility context without a window: EGL on Mesa's surfaceless platform, drawing into
// a framebuffer object with 8-bit RGBA colour, a 24-bit depth and an 8-bit stencil buffer. The
// off-screen path of the renderer (print mode) and the tests of everything that draws use it. The
// window's context is made by window_gl.h; one process uses only one of the two kinds.
#pragma once

namespace plat {

class OffscreenGLContext {
 public:
  OffscreenGLContext() = default;
  // Deletes the context with its framebuffer. The EGL display stays initialised for the process:
  // terminating it unloads the driver while its allocations are still reported.
  ~OffscreenGLContext();
  OffscreenGLContext(const OffscreenGLContext&) = delete;
  OffscreenGLContext& operator=(const OffscreenGLContext&) = delete;

  // Creates the context and makes it current on the calling thread (only makes it current when it
  // exists); false when EGL offers none.
  bool Create();
  // Creates the framebuffer of width x height pixels and binds it for drawing and reading; false
  // (and no framebuffer) for a size of 0 or less or above the driver's limit.
  bool CreateFramebuffer(int width, int height);
  void DestroyFramebuffer();
  // Releases the context from the thread and deletes it with its framebuffer.
  void Destroy();
  bool MakeCurrent();

  bool HasContext() const { return mContext != nullptr; }
  bool HasFramebuffer() const { return mFramebuffer != 0; }
  int Width() const { return mWidth; }
  int Height() const { return mHeight; }

  // Reads the framebuffer as rows of 24-bit blue, green, red, the bottom row first, each row
  // width x 3 bytes long with no gap, into a buffer of Width() x Height() x 3 bytes.
  void ReadBGR(unsigned char* out) const;

 private:
  void* mDisplay = nullptr;
  void* mContext = nullptr;
  unsigned mFramebuffer = 0;
  unsigned mColorBuffer = 0;
  unsigned mDepthStencilBuffer = 0;
  int mWidth = 0;
  int mHeight = 0;
};

}  // namespace plat
