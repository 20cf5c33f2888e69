/*
 * Runs COpenGL against a live GL context that renders to memory, and checks projections,
 * viewports, start-up state, extension lookup, font choice, picking and camera loading. Most tests
 * build an OffscreenRenderer, assert its ok flag, set public members such as mBarHeight or mPickX,
 * call a set-up method and read the outcome back from GL. GL queries answer for the current
 * context, so the fixture has to exist before the first of them. The extension and font tests work
 * on a bare COpenGL with no context.
 */
#include "graphics/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// An off-screen renderer of the given size, released at the end of the test.
struct OffscreenRenderer {
  COpenGL gl;
  // Result of StartRenderToBitmap. ASSERT macros cannot be used in a constructor, so a test has to
  // check this itself before it calls GL.
  bool ok;
  OffscreenRenderer(int w, int h) { ok = gl.StartRenderToBitmap(nullptr, w, h); }
  ~OffscreenRenderer() { gl.ReleaseContext(); }
};

// Fills m in GL's column-major order for a vertical angle fovy in degrees; m[11] = -1 puts -z into
// w. For 45 degrees cot is 1 / tan(22.5) = 2.4142, and with an aspect of 800 / 536 = 1.4925 m[0]
// becomes 1.6175.
void ExpectedPerspective(double fovy, double aspect, double n, double f, double* m) {
  std::memset(m, 0, 16 * sizeof(double));
  const double cot = 1.0 / std::tan(fovy / 2 * M_PI / 180);
  m[0] = cot / aspect;
  m[5] = cot;
  m[10] = -(f + n) / (f - n);
  m[11] = -1;
  m[14] = -2 * f * n / (f - n);
}

TEST(Renderer, BarKeepsTheTopRowsOutOfTheView) {
  OffscreenRenderer r(800, 600);
  ASSERT_TRUE(r.ok);
  r.gl.mBarHeight = 64;
  r.gl.SetClipPlanes(0.5f, 50.0f);
  r.gl.SetPerspective();
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], 800);
  // 600 - 64 = 536. GL counts y from the bottom, so a viewport that starts at 0 and is 64 rows
  // short leaves the rows at the top free.
  EXPECT_EQ(viewport[3], 536);
  EXPECT_FLOAT_EQ(r.gl.mAspect, 800.0f / 536.0f);
  double projection[16];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  double expected[16];
  ExpectedPerspective(45, 800.0 / 536.0, 0.5, 50, expected);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-5) << i;
  // Later matrix calls act on the current mode, so SetPerspective has to switch back from the
  // projection matrix.
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_MODELVIEW);

  r.gl.SetPerspectiveNearFar(0.001f, 100.0f);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  // With these planes m[10] is about -1.00002 and m[14] about -0.002, against -1.0202 and -1.0101
  // before, so the tolerance of 1e-5 tells the two projections apart.
  ExpectedPerspective(45, 800.0 / 536.0, 0.001, 100, expected);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], expected[i], 1e-5) << i;
  EXPECT_EQ(r.gl.mNear, 0.5f);  // the stored planes stay
}

TEST(Renderer, OffscreenPathGetsTheWindowSetUp) {
  OffscreenRenderer r(64, 48);
  ASSERT_TRUE(r.ok);
  EXPECT_NE(r.gl.mBitmapPixels, nullptr);
  EXPECT_EQ(r.gl.mBitmapWidth, 64);
  EXPECT_EQ(r.gl.mBitmapHeight, 48);
  EXPECT_EQ(r.gl.mGLRenderMode, static_cast<GLenum>(GL_RENDER));
  EXPECT_FLOAT_EQ(r.gl.mNear, 1e-5f);
  EXPECT_FLOAT_EQ(r.gl.mFar, 100.0f);
  for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL})
    EXPECT_TRUE(glIsEnabled(cap)) << cap;
  EXPECT_FALSE(glIsEnabled(GL_DITHER));
  GLint bits = 0;
  glGetIntegerv(GL_STENCIL_BITS, &bits);
  EXPECT_EQ(bits, 8);
  glGetIntegerv(GL_DEPTH_BITS, &bits);
  EXPECT_EQ(bits, 24);
  for (GLenum c : {GL_RED_BITS, GL_GREEN_BITS, GL_BLUE_BITS, GL_ALPHA_BITS}) {
    glGetIntegerv(c, &bits);
    EXPECT_EQ(bits, 8);
  }
  EXPECT_EQ(r.gl.mViewport[2], 64);
  EXPECT_EQ(r.gl.mViewport[3], 48);
  EXPECT_GT(r.gl.mMaxTextureSize, 0);
  EXPECT_GT(r.gl.mExtensionCount, 10);
  EXPECT_TRUE(r.gl.HasExtension("GL_EXT_texture_filter_anisotropic"));
  EXPECT_GE(r.gl.mMaxAnisotropy, 2.0f);
}

TEST(Renderer, HasExtensionMatchesWholeWordsOnly) {
  COpenGL gl;
  char words[] = "GL_ARB_multitexture\0GL_EXT_texture_filter_anisotropic_x\0gl_ext_bgra\0";
  // Entries point into the one buffer above: the first word takes 19 characters and its
  // terminator, so the second starts at 20; that one takes 35 and a terminator, so the third
  // starts at 56.
  char* list[] = {words, words + 20, words + 56, nullptr};
  gl.mExtensions = list;
  gl.mExtensionCount = 3;
  struct Case {
    const char* name;
    bool found;
  } cases[] = {
      {"GL_ARB_multitexture", true},
      {"GL_ARB_multi", false},
      {"GL_EXT_texture_filter_anisotropic", false},  // only a longer word begins so
      {"GL_EXT_BGRA", false},                        // case differs
      {"", false},
      {nullptr, false},
  };
  for (const Case& c : cases) EXPECT_EQ(gl.HasExtension(c.name), c.found) << (c.name ? c.name : "(null)");
  // Starts from a value other than 0 so that the reset shows: the list has only a longer word, so
  // InitAnisotropy finds no support.
  gl.mMaxAnisotropy = 7;
  gl.InitAnisotropy();
  EXPECT_EQ(gl.mMaxAnisotropy, 0.0f);
  gl.mExtensions = nullptr;
  gl.mExtensionCount = 0;
  EXPECT_FALSE(gl.HasExtension("GL_ARB_multitexture"));
}

TEST(Renderer, Ortho2DMapsPixelsOntoWindowPixels) {
  OffscreenRenderer r(40, 30);
  ASSERT_TRUE(r.ok);
  r.gl.mBarHeight = 8;
  r.gl.SetOrtho2D();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  GLint viewport[4];
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[3], 30);  // the bar is included
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3ub(10, 200, 30);
  glBegin(GL_POINTS);
  // The centre of pixel (5, 27). With a bar of 8 the rows from 22 up belong to it, so this also
  // shows that the 2D view can draw inside the bar.
  glVertex2f(5.5f, 27.5f);
  glEnd();
  unsigned char rgb[3];
  glReadPixels(5, 27, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  EXPECT_EQ(rgb[0], 10);
  EXPECT_EQ(rgb[1], 200);
  EXPECT_EQ(rgb[2], 30);
}

// Sizes of zero, negative sizes and windows lower than the bar still give a finite projection
// and a viewport of at least one pixel.
TEST(Renderer, DegenerateSizesAreGuarded) {
  OffscreenRenderer r(16, 16);
  ASSERT_TRUE(r.ok);
  struct Case {
    int w, h, bar;
    int vw, vh;
  } cases[] = {{0, 0, 0, 1, 1}, {-5, -7, 0, 1, 1}, {100, 50, 64, 100, 1}, {100, 64, 64, 100, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " bar " << c.bar);
    r.gl.mBarHeight = c.bar;
    r.gl.Resize(c.w, c.h);
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], c.vw);
    EXPECT_EQ(viewport[3], c.vh);
    EXPECT_TRUE(std::isfinite(r.gl.mAspect));
    EXPECT_GT(r.gl.mAspect, 0);
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (double v : projection) EXPECT_TRUE(std::isfinite(v));
    r.gl.SetOrtho2D();
    // GL keeps an error flag until it is read, so this one check covers the calls since the
    // previous case. A negative viewport size or an ortho box of no width would set it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

TEST(Renderer, OffscreenSurfaceOfNoSizeFails) {
  struct Case {
    int w, h;
  } cases[] = {{0, 32}, {32, -1}, {1 << 20, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
    COpenGL gl;
    EXPECT_FALSE(gl.StartRenderToBitmap(nullptr, c.w, c.h));
    EXPECT_EQ(gl.mBitmapPixels, nullptr);
    EXPECT_NE(gl.mContext, nullptr);  // the context exists all the same
    // glGetString gives null when no context is current, so this shows that the context was made
    // current too.
    EXPECT_NE(glGetString(GL_VERSION), nullptr);
    gl.ReleaseContext();
  }
}

TEST(Renderer, MakeFontTypes) {
  COpenGL gl;
  // In types 0 to 11, adding 1 gives weight 700 and adding 2 gives italic, on top of a face chosen
  // by 0, 4 or 8: 11 = 8 + 2 + 1 is Arial, bold and italic.
  struct Case {
    unsigned type;
    const char* face;
    int weight;
    bool italic;
  } cases[] = {
      {0, "Courier New", 0, false},     {1, "Courier New", 700, false},    {2, "Courier New", 0, true},
      {3, "Courier New", 700, true},    {4, "Times New Roman", 0, false},  {6, "Times New Roman", 0, true},
      {8, "Arial", 0, false},           {9, "Arial", 700, false},          {11, "Arial", 700, true},
      {12, "Arial", 700, true},  // another type keeps what the last call left
  };
  // The cases share one COpenGL and their order matters: type 12 expects the face, weight and
  // slant that type 11 set just before it.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    SFontHandle f = gl.MakeFont(c.type, 25, 0xFFFFFF, 0, 0);
    EXPECT_STREQ(f.mFont.mFaceName, c.face);
    EXPECT_EQ(f.mFont.mWeight, c.weight);
    EXPECT_EQ(f.mFont.mItalic, c.italic);
    EXPECT_EQ(f.mFont.mHeight, 25);
    EXPECT_EQ(f.mValue1, 0xFFFFFF);
    EXPECT_EQ(f.mValue2, 0);
  }
  EXPECT_TRUE(gl.MakeFont(8, 12, 1, 2, 1).mFont.mUnderline);
}

// The pick projection narrows the view to the pick rectangle (centre counted from the top): a
// point seen there in the plain perspective lands in the middle of the view; the select mode of
// SetPerspective does the same.
TEST(Renderer, PickPerspectiveCentresThePickRectangle) {
  OffscreenRenderer r(200, 100);
  ASSERT_TRUE(r.ok);
  r.gl.mPickX = 150;
  r.gl.mPickY = 30;
  r.gl.mPickWidth = 4;
  r.gl.mPickHeight = 4;
  r.gl.SetPerspective();
  double mv[16], plain[16];
  GLint vp[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  // The plain projection must be read before the loop, because both passes replace it.
  glGetDoublev(GL_PROJECTION_MATRIX, plain);
  glGetIntegerv(GL_VIEWPORT, vp);
  double x, y, z;
  // Takes the pick centre back to a model point at half depth. gluUnProject counts y from the
  // bottom, so 30 from the top becomes 70.
  ASSERT_TRUE(gluUnProject(150, 100 - 30, 0.5, mv, plain, vp, &x, &y, &z));
  for (int select = 0; select < 2; ++select) {
    if (select) {
      r.gl.mGLRenderMode = GL_SELECT;  // the member only: SetPerspective reads it
      r.gl.SetPerspective();
      r.gl.mGLRenderMode = GL_RENDER;
    } else {
      r.gl.SetPickPerspective();
    }
    double picked[16];
    glGetDoublev(GL_PROJECTION_MATRIX, picked);
    double wx, wy, wz;
    ASSERT_TRUE(gluProject(x, y, z, mv, picked, vp, &wx, &wy, &wz));
    // The viewport is 200 x 100, so its middle is (100, 50); without the pick matrix the point
    // would stay at (150, 70).
    EXPECT_NEAR(wx, 100, 0.01) << select;
    EXPECT_NEAR(wy, 50, 0.01) << select;
  }
}

TEST(Renderer, CameraMatrixIsLoadedAsItStands) {
  OffscreenRenderer r(8, 8);
  ASSERT_TRUE(r.ok);
  // Sixteen different values, so a transposed or shifted load would show; whole numbers this small
  // are exact in a float.
  for (int i = 0; i < 16; ++i) r.gl.mCameraMatrix[i] = static_cast<float>(i + 1);
  r.gl.LoadCameraMatrix();
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i + 1.0f);
}

}  // namespace
