// The main globe object: built without an OpenGL context, its defaults, the tile under a window point,
// the drawings' frame step, the file check and the program's message box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/Host.h"
#include "platform/messagebox.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/TempFiles.h"

namespace {

// Checks of a child process: each failed check is printed, and the child ends with 1 when one failed.
struct SChildChecks {
  bool ok = true;
  void Expect(bool condition, const char* what) {
    if (!condition) {
      std::fprintf(stderr, "failed: %s\n", what);
      ok = false;
    }
  }
  [[noreturn]] void End() {
    std::fflush(stderr);
    std::_Exit(ok ? 0 : 1);
  }
};

TEST(C3DTerraxDeathTest, IsBuiltWithoutAnOpenGLContext) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // A fresh process, in which no context has ever been made current.
  EXPECT_EXIT(
      {
        SChildChecks c;
        c.Expect(glGetString(GL_VERSION) == nullptr, "no context is current");
        std::unique_ptr<C3DTerrax> globe(new C3DTerrax);
        c.Expect(globe->mOpenGL != nullptr, "the renderer exists");
        c.Expect(globe->mOpenGL->mContext == nullptr, "the renderer has no context yet");
        c.Expect(globe->mErdeSmall.mQuadric != nullptr, "the spheres have their quadrics");
        c.End();
      },
      testing::ExitedWithCode(0), "");
}

TEST(C3DTerraxDeathTest, MakesNoListAndNoTextureInACurrentContext) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        SChildChecks c;
        c.Expect(testsupport::UseOffscreenContext(16, 16), "a context");
        std::unique_ptr<C3DTerrax> globe(new C3DTerrax);
        // A fresh context hands out name 1 first: anything the constructor had made would take it.
        c.Expect(glGenLists(1) == 1, "no display list was made");
        GLuint texture = 0;
        glGenTextures(1, &texture);
        c.Expect(texture == 1, "no texture was made");
        c.Expect(glGetError() == GL_NO_ERROR, "no GL error");
        c.End();
      },
      testing::ExitedWithCode(0), "");
}

TEST(C3DTerrax, StartsInTheStartUpModeReadyWithTheParameterDefaults) {
  CTestGlobe globe;
  EXPECT_EQ(globe.mRenderMode, 3);
  EXPECT_TRUE(globe.mReady);
  EXPECT_FALSE(globe.mLeftButtonDown);
  EXPECT_FALSE(globe.mRightDrag);
  EXPECT_EQ(globe.mUserRecord.mUserName, nullptr);
  EXPECT_EQ(globe.mUserRecord.mWord2, 0);
  EXPECT_EQ(globe.mUserRecord.mWord3, 0);
  for (int level = 0; level < kLevelCount; ++level) {
    EXPECT_EQ(globe.mErde[level], nullptr);
    EXPECT_EQ(globe.mErdeSegments[level], nullptr);
  }
  EXPECT_EQ(globe.mProfilePatches, nullptr);
  EXPECT_FALSE(globe.mSprawlsLoaded);
  EXPECT_EQ(globe.mDrawLine.GetLineCount(), 0);
  EXPECT_EQ(globe.mDrawLine.mMode, 3);
  // The parameters' own defaults.
  EXPECT_EQ(globe.mOnlineSlot, 1);
  EXPECT_FLOAT_EQ(globe.mFogDensity, 0.3f);
  EXPECT_EQ(globe.mTranspSliderPos[0], 400);
  EXPECT_EQ(globe.mTerraxFlags[0], 0u);
  EXPECT_EQ(globe.mOrientationCamera.mEye.z, -60);
}

TEST(ClearUserRecord, ZeroesTheThreeWords) {
  SUserRecord r{"lehrer", 7, -1};
  ClearUserRecord(r);
  EXPECT_EQ(r.mUserName, nullptr);
  EXPECT_EQ(r.mWord2, 0);
  EXPECT_EQ(r.mWord3, 0);
}

// ---- Drawing on the off-screen context ----

constexpr int kSize = 64;

// The colour pass as the streaming code draws it: the candidate tiles of the test level on the
// segment ellipsoid, each in its colour, seen from in front of the globe.
void DrawCandidates(COpenGL&) {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glEnable(GL_DEPTH_TEST);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 1, 1, 200);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, 0, 60, 0, 0, 0, 0, 1, 0);
  Terrax3D->mErdeSegments[Terrax3D->mTestLevel]->DrawForPicking(GL_SELECT, Terrax3D->mCandidateSegments);
  glDisable(GL_DEPTH_TEST);
}

plat::RECT Client() { return plat::RECT{0, 0, kSize, kSize}; }

class C3DTerraxOnGL : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestContext(kSize, kSize);
    mSavedHost = GraphicsHost();
    SGraphicsHost host;
    host.clientRect = Client;
    host.drawColourPickPass = DrawCandidates;
    SetGraphicsHost(host);
    mGlobe.reset(new CTestGlobe);
    Terrax3D = mGlobe.get();
    neighbours::Reset();
  }
  void TearDown() override {
    Terrax3D = nullptr;
    SetGraphicsHost(mSavedHost);
  }
  SGraphicsHost mSavedHost;
  std::unique_ptr<CTestGlobe> mGlobe;
};

TEST_F(C3DTerraxOnGL, PickSegmentFindsTheVisibleTileOfTheCurrentLevel) {
  C3DTerrax& g = *mGlobe;
  g.InitErde2();
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x) g.mVisibleSegmentsSet.insert(CSegment(x, y, 0));
  g.mVisibleSegmentsSet.insert(CSegment(3, 3, 1));  // another level: never a candidate
  g.mLevel = 0;
  g.mTestLevel = 5;
  const CSegment untouched(99, 98, 7);

  CSegment centre = untouched;
  ASSERT_TRUE(g.PickSegment(kSize / 2, kSize / 2, &centre));
  EXPECT_EQ(g.mTestLevel, 0);
  EXPECT_EQ(centre.level, 0);
  EXPECT_EQ(g.mCandidateSegments.size(), 50u);
  EXPECT_EQ(centre.y, 2);  // the band about the equator

  // The same tile alone in the set is still the one under the point.
  g.mVisibleSegmentsSet = {CSegment(3, 3, 1), centre};
  CSegment again = untouched;
  ASSERT_TRUE(g.PickSegment(kSize / 2, kSize / 2, &again));
  EXPECT_EQ(again, centre);

  // Without it the point shows the background: false, out unchanged.
  g.mVisibleSegmentsSet.erase(centre);
  CSegment none = untouched;
  EXPECT_FALSE(g.PickSegment(kSize / 2, kSize / 2, &none));
  EXPECT_EQ(none, untouched);

  // Beside the globe, and with no visible tile at all.
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 10; ++x) g.mVisibleSegmentsSet.insert(CSegment(x, y, 0));
  EXPECT_FALSE(g.PickSegment(0, 0, &none));
  g.mVisibleSegmentsSet.clear();
  EXPECT_FALSE(g.PickSegment(kSize / 2, kSize / 2, &none));
  EXPECT_EQ(none, untouched);
  EXPECT_TRUE(g.mCandidateSegments.empty());
}

const float kRed[4] = {1, 0, 0, 1};

// A two-point free-hand stroke at the equator from longitude lon0 to lon1.
void AddStroke(CGL_DrawLine& d, double lon0, double lon1) {
  CVertexList* s = new CVertexList;
  s->Init(kRed, 25, 25);
  d.AppendVertexList(s);
  s->AddVertex(lon0 + 90, -90, 0, 1);
  s->AddVertex(lon1 + 90, -90, 0, 1);
}

TEST_F(C3DTerraxOnGL, DrawDrawLinesWithoutStrokesTouchesNoState) {
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LINE_SMOOTH);
  glEnable(GL_CLIP_PLANE0);
  glLineWidth(3);
  mGlobe->SetOption(OPTION_MESSEN_LOXO, true);
  mGlobe->DrawDrawLines();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_LINE_SMOOTH));
  EXPECT_TRUE(glIsEnabled(GL_CLIP_PLANE0));
  GLfloat width = 0;
  glGetFloatv(GL_LINE_WIDTH, &width);
  EXPECT_EQ(width, 3);
  EXPECT_TRUE(neighbours::gCalls.empty());
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_CLIP_PLANE0);
  glLineWidth(1);
}

TEST_F(C3DTerraxOnGL, DrawDrawLinesDrawsTheMeasuringStrokesButTheNewestOnlyWithLoxodromes) {
  C3DTerrax& g = *mGlobe;
  g.mDrawLine.mMode = 2;
  g.mMeasureDrawing.mMode = 2;
  // Longitudes east of 0 face the tests' viewer, west of 0 lie behind the globe.
  AddStroke(g.mDrawLine, 10, 20);
  AddStroke(g.mDrawLine, -30, -20);  // behind the globe: clipped
  AddStroke(g.mMeasureDrawing, -60, -50);  // measuring strokes are drawn without the clip plane
  AddStroke(g.mMeasureDrawing, -80, -70);  // the newest: never here
  UseGlobeOrtho();
  // The back clip plane keeps the half of the globe that faces the tests' viewer on +z: the camera
  // matrix turns z round and moves it by -10, which the clip plane's own move undoes.
  const float camera[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, 0, 0, 0, -10, 1};
  std::copy(camera, camera + 16, g.mOpenGL->mCameraMatrix);
  Terrax3D = &g;
  struct SCase {
    bool loxodromes;
    size_t lines;  // the front user stroke, and the older measuring stroke with loxodromes
  } cases[] = {{false, 1}, {true, 2}};
  for (const SCase& c : cases) {
    g.SetOption(OPTION_MESSEN_LOXO, c.loxodromes);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LINE_SMOOTH);
    neighbours::Reset();
    const SCapture capture = CaptureFeedback([&] { g.DrawDrawLines(); });
    EXPECT_EQ(capture.lines.size(), c.lines) << c.loxodromes;
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
    EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 1);
  }
  Terrax3D = nullptr;
  glDisable(GL_LIGHTING);
}

TEST(C3DTerrax, CheckFileNamesAMissingFileInABox) {
  testsupport::TempDir dir;
  ASSERT_TRUE(testsupport::WriteFile(dir / "da.txt", "x"));
  CTestGlobe globe;
  bool modalInBox = false;
  gModalActive = false;
  int boxes = 0;
  std::string text, caption;
  auto previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    ++boxes;
    modalInBox = gModalActive;
    text = r.text;
    caption = r.caption;
    return plat::IDOK;
  });
  EXPECT_TRUE(globe.CheckFile((dir / "da.txt").c_str()));
  EXPECT_EQ(boxes, 0);
  EXPECT_FALSE(globe.CheckFile((dir / "fehlt.txt").c_str()));
  plat::SetMessageBoxHandler(previous);
  EXPECT_EQ(boxes, 1);
  EXPECT_EQ(text, "Datei nicht gefunden: " + (dir / "fehlt.txt"));
  EXPECT_EQ(caption, "Velmora Minoka-Terrax");
  EXPECT_TRUE(modalInBox);
  EXPECT_FALSE(gModalActive);
  gModalActive = true;
}

void* gCursorShown = nullptr;
void ShowCursor(void* cursor) { gCursorShown = cursor; }

TEST(ShowMessageBox, EndsDragsAndShowsTheArrow) {
  CTestGlobe globe;
  Terrax3D = &globe;
  int arrow = 0;
  gMainWindow.mArrowCursor = &arrow;
  gMainWindowCalls.setCursor = ShowCursor;
  globe.mLeftButtonDown = true;
  globe.mRightDrag = true;
  bool dragInBox = false;
  auto previous = plat::SetMessageBoxHandler([&](const plat::MessageBoxRequest& r) {
    dragInBox = globe.mRightDrag;
    return plat::IDOK;
  });
  ShowMessageBox("Objekt nicht gefunden: ZoomButton2");
  plat::SetMessageBoxHandler(previous);
  EXPECT_TRUE(dragInBox);
  EXPECT_FALSE(globe.mLeftButtonDown);
  EXPECT_FALSE(globe.mRightDrag);
  EXPECT_EQ(gCursorShown, &arrow);
  gMainWindowCalls.setCursor = nullptr;
  gMainWindow.mArrowCursor = nullptr;
  Terrax3D = nullptr;
}

}  // namespace
