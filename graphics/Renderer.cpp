/*
 * Brings up an OpenGL context on a window or off screen, gives both the same starting state
 * through SetUpContext, and then switches projections, modes and frames on it. mOffscreen tells
 * the two paths apart: while it is set, SwapBuffers only flushes and ReleaseContext destroys the
 * off-screen objects instead of the window's context. The projections share mWidth, mHeight,
 * mAspect and the clip planes, so size and planes must be set before a projection is applied.
 * ApplyPerspective also looks at mGLRenderMode, which is why mode changes go through
 * SetRenderMode.
 */
#include "graphics/Renderer.h"

#include <cstring>
#include <string>

#include "base/Debug.h"
#include "base/Parser.h"
#include "platform/offscreen_gl.h"

COpenGL::COpenGL()
    : mGLRenderMode(0),
      mMaxAnisotropy(0),
      mModelview{},
      mProjection{},
      mViewport{},
      mBarHeight(0),
      mFrameComplete(0),
      mContext(nullptr),
      mContextWindow(nullptr),
      mHwnd(nullptr),
      mWidth(0),
      mHeight(0),
      mAspect(0),
      mNear(0),
      mFar(0),
      mMaxTextureSize(0),
      mPickX(0),
      mPickY(0),
      mPickWidth(0),
      mPickHeight(0),
      mBitmapPixels(nullptr),
      mBitmapWidth(0),
      mBitmapHeight(0),
      mExtensions(nullptr),
      mExtensionCount(0),
      mCameraMatrix{},
      mOffscreen(nullptr) {}

bool COpenGL::InitOpenGL(plat::GLWindow* window, int width, int height) {
  mWidth = width;
  mHeight = height;
  mContextWindow = window;
  SetPixelFormatDescriptor();
  mContext = plat::CreateGLContext(window);
  const bool ok = mContext && plat::MakeGLContextCurrent(window, mContext);
  mHwnd = window;
  // SetUpContext issues OpenGL calls and needs a current context, so a failure has to leave before
  // it.
  if (!ok) return false;
  SetUpContext(width, height);
  mContextReady = true;
  return true;
}

void COpenGL::SetUpContext(int width, int height) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glDepthFunc(GL_LESS);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  // Colour picking needs exact 8-bit colours.
  glDisable(GL_DITHER);
  InitLights();
  glViewport(0, 0, width > 0 ? width : 1, height > 0 ? height : 1);
  // SetClipPlanes only stores the planes; SetPerspective then builds the projection from them, so
  // this order matters.
  SetClipPlanes(1e-5f, 100.0f);
  SetPerspective();
  mGLRenderMode = GL_RENDER;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // Read after SetPerspective, so that the stored viewport already leaves out the bar.
  glGetIntegerv(GL_VIEWPORT, mViewport);
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &mMaxTextureSize);
  // The extension list must be filled before InitAnisotropy, which searches it.
  SplitExtensions(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)));
  InitAnisotropy();
  gDebug << "OpenGL Max. Texture Size=" << mMaxTextureSize << DEBUG_ENDL;
}

bool COpenGL::StartRenderToBitmap(plat::GLWindow* window, int width, int height) {
  (void)window;  // no window exists on this path
  gDebug << "COpenGL::StartRenderToBitmap START w=" << width << " h=" << height << DEBUG_ENDL;
  delete[] mBitmapPixels;
  mBitmapPixels = nullptr;
  mBitmapWidth = width;
  mBitmapHeight = height;
  // A size that isn't positive still gets a context, but no framebuffer and no pixel buffer, and
  // the method returns false.
  const bool sizeOk = width > 0 && height > 0;
  if (!sizeOk) gDebug << "***** COpenGL::StartRenderToBitmap: no pixel buffer of that size" << DEBUG_ENDL;

  mWidth = width;
  mHeight = height;
  // A repeated call keeps the same off-screen object and only calls Create on it again.
  if (!mOffscreen) mOffscreen = new plat::OffscreenGLContext;
  mContext = mOffscreen;
  mContextWindow = nullptr;
  if (!mOffscreen->Create()) {
    gDebug << "***** COpenGL::StartRenderToBitmap: no EGL off-screen context made current" << DEBUG_ENDL;
    return false;
  }
  if (sizeOk) {
    SetPixelFormatDescriptorBitmap();
    if (mOffscreen->HasFramebuffer()) {
      // Three bytes per pixel, zeroed by the trailing parentheses. The product is formed in size_t
      // so that a large picture doesn't overflow an int.
      mBitmapPixels = new unsigned char[static_cast<size_t>(width) * static_cast<size_t>(height) * 3]();
      Resize(width, height);
      SetUpContext(width, height);
      mContextReady = true;
    }
  }
  gDebug << "COpenGL::StartRenderToBitmap OK" << DEBUG_ENDL;
  return mBitmapPixels != nullptr;
}

int COpenGL::SetPixelFormatDescriptor() {
  plat::SetGLWindowFormat();
  return 1;
}

// A failure is only logged here; StartRenderToBitmap learns of it by asking HasFramebuffer.
void COpenGL::SetPixelFormatDescriptorBitmap() {
  if (!mOffscreen || !mOffscreen->CreateFramebuffer(mBitmapWidth, mBitmapHeight))
    gDebug << "***** COpenGL::SetPixelFormatDescriptorBitmap: no framebuffer of that size" << DEBUG_ENDL;
}

void COpenGL::InitLights() {
  glClearColor(0, 0, 0, 0);
  glShadeModel(GL_SMOOTH);
  // Black specular material cancels the light's white specular part, so surfaces show no
  // highlights.
  const GLfloat specular[] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
  glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 30);
  // The fourth component 0 makes this a direction, not a place: parallel light from the negative x
  // side. OpenGL transforms it by the modelview matrix current at this call.
  const GLfloat position[] = {-10000, 0, 0, 0};
  const GLfloat white[] = {1, 1, 1, 1};
  const GLfloat ambient[] = {0.2f, 0.2f, 0.2f, 1};
  glLightfv(GL_LIGHT0, GL_POSITION, position);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_SPECULAR, white);
  glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
  // From here on glColor sets the ambient and diffuse material, so lit surfaces follow the current
  // colour.
  glEnable(GL_COLOR_MATERIAL);
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
}

// Takes effect with the next projection that reads mNear and mFar.
void COpenGL::SetClipPlanes(float nearPlane, float farPlane) {
  mNear = nearPlane;
  mFar = farPlane;
}

void COpenGL::Resize(int width, int height) {
  mWidth = width;
  mHeight = height;
  SetPerspective();
}

void COpenGL::ApplyPerspective(float nearPlane, float farPlane) {
  // A window lower than the bar, or of no size, still gets a view of one pixel: no division by
  // zero and no negative viewport.
  const int w = mWidth > 0 ? mWidth : 1;
  // The viewport starts at the lower left corner, so the bar's rows are left free at the top. A
  // window of 800 x 600 with a bar of 100 gives h = 500 and an aspect of 1.6.
  int h = mHeight - mBarHeight;
  if (h < 1) h = 1;
  mAspect = static_cast<float>(w) / static_cast<float>(h);
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  if (mGLRenderMode == GL_SELECT) {
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The pick matrix has to be multiplied in before the perspective. mPickY counts from the top
    // and OpenGL from the bottom: in a viewport 500 high, 100 becomes 400.
    gluPickMatrix(mPickX, viewport[3] - mPickY, mPickWidth, mPickHeight, viewport);
  }
  gluPerspective(45, mAspect, nearPlane, farPlane);
  // Leaves an identity modelview matrix, so a camera matrix has to be loaded after the projection
  // is set.
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void COpenGL::SetPerspective() { ApplyPerspective(mNear, mFar); }

// Uses the given planes for this projection only; mNear and mFar keep their values for the next
// SetPerspective.
void COpenGL::SetPerspectiveNearFar(float nearPlane, float farPlane) { ApplyPerspective(nearPlane, farPlane); }

// One unit is one pixel, with the origin at the lower left, over the full height including the
// bar. Depth test and lighting stay off afterwards: SetPerspective doesn't switch them on again.
void COpenGL::SetOrtho2D() {
  const int w = mWidth > 0 ? mWidth : 1;
  const int h = mHeight > 0 ? mHeight : 1;
  glViewport(0, 0, w, h);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluOrtho2D(0, w, 0, h);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
}

// Works on the viewport in force and takes mAspect from the last ApplyPerspective, so one must
// have run before. Unlike there, the pick matrix is applied whatever the render mode.
void COpenGL::SetPickPerspective() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glGetIntegerv(GL_VIEWPORT, mViewport);
  gluPickMatrix(mPickX, mViewport[3] - mPickY, mPickWidth, mPickHeight, mViewport);
  gluPerspective(45, mAspect, mNear, mFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

// The pick projection without the pick matrix, so that the whole view is covered.
void COpenGL::SetFeedbackPerspective() {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glGetIntegerv(GL_VIEWPORT, mViewport);
  gluPerspective(45, mAspect, mNear, mFar);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

int COpenGL::SetRenderMode(GLenum mode) {
  mGLRenderMode = mode;
  // The result belongs to the mode being left: hit records after GL_SELECT, values written after
  // GL_FEEDBACK, 0 after GL_RENDER.
  return glRenderMode(mode);
}

bool COpenGL::SwapBuffers() {
  if (mOffscreen) {
    glFlush();
    return true;
  }
  // Swaps the window that is current now, which replaces the one remembered in mContextWindow.
  plat::GLWindow* window = plat::GetCurrentGLWindow();
  mContextWindow = window;
  return plat::SwapGLWindow(window);
}

bool COpenGL::ReleaseContext() {
  if (mOffscreen) {
    mOffscreen->Destroy();
    delete mOffscreen;
    mOffscreen = nullptr;
    delete[] mBitmapPixels;
    mBitmapPixels = nullptr;
  } else {
    // The context is detached before it is deleted.
    plat::MakeGLContextCurrent(nullptr, nullptr);
    plat::DeleteGLContext(mContext);
  }
  // Off screen mContext pointed to the same object as mOffscreen, so it must not outlive the
  // delete.
  mContext = nullptr;
  FreeExtensions();
  return true;
}

void COpenGL::SplitExtensions(const char* text) {
  FreeExtensions();
  if (!text) return;
  CParserExt parser;
  int32_t count = 0;
  mExtensions = parser.SplitLine(text, ' ', &count);
  // A failed split counts as 0 names, which keeps HasExtension from touching a null list.
  mExtensionCount = mExtensions ? count : 0;
}

void COpenGL::FreeExtensions() {
  CParser::FreeSplit(mExtensions);
  mExtensions = nullptr;
  mExtensionCount = 0;
}

bool COpenGL::HasExtension(const char* name) const {
  if (!name) return false;
  for (int i = 0; i < mExtensionCount; ++i)
    if (std::strcmp(mExtensions[i], name) == 0) return true;
  return false;
}

void COpenGL::InitAnisotropy() {
  // Stays 0 when the extension is missing; the limit may only be queried when it is present.
  mMaxAnisotropy = 0;
  if (HasExtension("GL_EXT_texture_filter_anisotropic")) glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &mMaxAnisotropy);
}

void COpenGL::LoadCameraMatrix() { glLoadMatrixf(mCameraMatrix); }

SFontHandle COpenGL::MakeFont(unsigned type, int height, int value1, int value2, int underline) {
  static SFontDesc font = {};  // kept between calls
  // Each face has four styles: type 7 is "Times New Roman", bold because it is odd and italic
  // because 7 % 4 = 3. A type above 11 keeps face, weight and slant of the previous call, or the
  // zeroed start values.
  if (type <= 11) {
    const char* face = type < 4 ? "Courier New" : (type < 8 ? "Times New Roman" : "Arial");
    std::strncpy(font.mFaceName, face, sizeof(font.mFaceName) - 1);
    // strncpy writes no terminator when the name fills the field.
    font.mFaceName[sizeof(font.mFaceName) - 1] = 0;
    font.mWeight = (type & 1) ? 700 : 0;
    font.mItalic = (type % 4) >= 2;
  }
  font.mHeight = height;
  font.mUnderline = underline != 0;
  return SFontHandle{font, value1, value2};
}

void COpenGL::ReadBitmap() {
  // ReadBGR is given no size, so the surface must match the dimensions the buffer was allocated
  // for.
  if (mOffscreen && mBitmapPixels && mOffscreen->Width() == mBitmapWidth && mOffscreen->Height() == mBitmapHeight)
    mOffscreen->ReadBGR(mBitmapPixels);
}
