// The renderer object: the OpenGL context on the main window or off screen (print mode), the fixed
// lighting, the viewport and the projections, the extension list, picking and frame capture.
#pragma once
#include <vector>

#include "graphics/GLHeaders.h"
#include "platform/window_gl.h"

namespace plat {
class OffscreenGLContext;
}

// One screen box per tile of a feedback pass.
struct SFeedbackHit {
  float mMinX, mMinY, mMaxX, mMaxY;  // window pixels
  float mDepth;                      // nearest z, 0 to 1
  int mTag;                          // the tile's pass-through value
};

// A font description; the renderer keeps no font resources.
struct SFontDesc {
  char mFaceName[32];
  int mHeight;
  int mWeight;
  bool mItalic;
  bool mUnderline;
};

// The font made by MakeFont and the two values the caller passed through.
struct SFontHandle {
  SFontDesc mFont;
  int mValue1;
  int mValue2;
};

class COpenGL {
 public:
  static constexpr int FEEDBACK_BUFFER_SIZE = 65536;
  static constexpr int MAX_FEEDBACK_HITS = 16001;

  COpenGL();

  // The window path: a context on the window, made current. False when it cannot be made current.
  bool InitOpenGL(plat::GLWindow* window, int width, int height);
  // The off-screen path (print mode): a context and a surface of width x height pixels whose
  // pixels WriteScreenshotTga reads. True when the pixel buffer exists and the context works.
  bool StartRenderToBitmap(plat::GLWindow* window, int width, int height);
  int SetPixelFormatDescriptor();
  void SetPixelFormatDescriptorBitmap();
  void InitLights();
  void SetClipPlanes(float nearPlane, float farPlane);
  void Resize(int width, int height);
  void SetPerspective();
  void SetPerspectiveNearFar(float nearPlane, float farPlane);
  void SetOrtho2D();
  void SetPickPerspective();
  void SetFeedbackPerspective();
  int SetRenderMode(GLenum mode);
  bool SwapBuffers();
  bool ReleaseContext();
  bool HasExtension(const char* name) const;
  void InitAnisotropy();
  void LoadCameraMatrix();
  SFontHandle MakeFont(unsigned type, int height, int value1, int value2, int underline);

  // Picking and capture.
  SFeedbackHit* CheckFeedback(int* hitCount, bool box);
  static int CollectFeedbackHits(const SFeedbackHit* hits, int count, std::vector<int>& out);
  unsigned ReadPickColor(int x, int y);
  // Writes the back buffer to a picture file (mode 0) or prints it (mode 1); false when nothing
  // was written or printed.
  bool SaveFrame(const char* name, int mode);
  // Writes the off-screen frame as "<prefix><counter>.tga"; false when the file was not written.
  bool WriteScreenshotTga(const char* prefix);

  // Turns a feedback buffer of n values into hits (at most MAX_FEEDBACK_HITS); returns their
  // number. With box set the hits carry their screen boxes and come sorted nearest first.
  static int ParseFeedback(const float* buffer, int n, bool box, SFeedbackHit* hits);

  // The drawing of the two picking passes: the host's (the globe's visible-tile search).
  void DrawFeedbackPass();
  void DrawColourPickPass();
  // The frames of the program's render modes, defined by the program that owns what they show: the
  // globe view (mode 0), the interface alone (the help, mode 1), the end screen (the black screen
  // with the interface, mode 2), and the interface-only frame of the start-up; the globe scene
  // without interface for a capture; the bare earth with the camera of the view (the position
  // ramp's pass).
  void DrawFrame();
  void DrawInterfaceOnly();
  void DrawEndScreen();
  void IntroAction();
  void DrawSceneForCapture();
  void DrawEarthOnly();

  GLenum mGLRenderMode;
  // Set once the renderer has made its OpenGL context current; control code 28 writes it as well.
  bool mContextReady = false;
  float mMaxAnisotropy;
  double mModelview[16];
  double mProjection[16];
  int mViewport[4];
  int mBarHeight;
  int mFrameComplete;
  void* mContext;                  // the window's SDL GL context, or the plat::OffscreenGLContext
  plat::GLWindow* mContextWindow;  // the window the context draws on (null off screen)
  plat::GLWindow* mHwnd;
  int mWidth;
  int mHeight;
  float mAspect;
  float mNear;
  float mFar;
  int mMaxTextureSize;
  int mPickX;
  int mPickY;
  int mPickWidth;
  int mPickHeight;
  unsigned char* mBitmapPixels;  // off screen: bottom-up rows of 24-bit blue, green, red
  int mBitmapWidth;
  int mBitmapHeight;
  char** mExtensions;
  int mExtensionCount;
  float mCameraMatrix[16];

 private:
  // The state both paths start from.
  void SetUpContext(int width, int height);
  void SplitExtensions(const char* text);
  void FreeExtensions();
  // Applies the 45-degree perspective to the current projection.
  void ApplyPerspective(float nearPlane, float farPlane);
  // Copies the off-screen frame into mBitmapPixels.
  void ReadBitmap();

  plat::OffscreenGLContext* mOffscreen;
};
