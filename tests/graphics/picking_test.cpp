#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "globe/Program.h"
#include "graphics/Renderer.h"
#include "tests/graphics/test_host.h"

namespace {

std::vector<SFeedbackHit> Parse(const std::vector<float>& buffer, bool box, int n = -1) {
  std::vector<SFeedbackHit> hits(COpenGL::MAX_FEEDBACK_HITS);
  const int count = COpenGL::ParseFeedback(buffer.data(), n < 0 ? static_cast<int>(buffer.size()) : n, box,
                                           hits.data());
  hits.resize(count);
  return hits;
}

void PassThrough(std::vector<float>& b, int tag) {
  b.push_back(GL_PASS_THROUGH_TOKEN);
  b.push_back(static_cast<float>(tag));
}

void Triangle(std::vector<float>& b, float x0, float y0, float z) {
  b.insert(b.end(), {static_cast<float>(GL_POLYGON_TOKEN), 3, x0, y0, z, x0 + 10, y0, z + 0.1f, x0, y0 + 5, z});
}

TEST(FeedbackParse, TokenStreams) {
  std::vector<float> b;
  PassThrough(b, 7);
  Triangle(b, 100, 50, 0.5f);
  Triangle(b, 90, 40, 0.7f);  // same tile: extends its hit
  auto hits = Parse(b, true);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].mTag, 7);
  EXPECT_EQ(hits[0].mMinX, 90);
  EXPECT_EQ(hits[0].mMinY, 40);
  EXPECT_EQ(hits[0].mMaxX, 110);
  EXPECT_EQ(hits[0].mMaxY, 55);
  EXPECT_EQ(hits[0].mDepth, 0.5f);

  // Polygons before any pass-through belong to no tile.
  b.clear();
  Triangle(b, 1, 1, 0.1f);
  EXPECT_TRUE(Parse(b, true).empty());

  // Without the box flag the boxes keep their start values and the order stays.
  b.clear();
  PassThrough(b, 1);
  Triangle(b, 0, 0, 0.9f);
  PassThrough(b, 2);
  Triangle(b, 0, 0, 0.1f);
  hits = Parse(b, false);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].mTag, 1);
  EXPECT_EQ(hits[0].mMinX, FLT_MAX);
  EXPECT_EQ(hits[0].mMaxY, -FLT_MAX);
  EXPECT_EQ(hits[0].mDepth, FLT_MAX);
  hits = Parse(b, true);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].mTag, 2);  // nearest first
  EXPECT_EQ(hits[1].mTag, 1);

  // Point tokens open a hit of their own; a line token is skipped whole.
  b.clear();
  PassThrough(b, 4);
  b.insert(b.end(), {static_cast<float>(GL_POINT_TOKEN), 3, 4, 0.25f});
  b.insert(b.end(), {static_cast<float>(GL_LINE_TOKEN), 1, 2, 0.5f, static_cast<float>(GL_POLYGON_TOKEN), 5, 0.5f});
  PassThrough(b, 9);
  Triangle(b, 20, 20, 0.75f);
  b.push_back(12345);  // an unknown token costs one word
  hits = Parse(b, true);
  ASSERT_EQ(hits.size(), 2u);
  EXPECT_EQ(hits[0].mTag, 4);
  EXPECT_EQ(hits[0].mMinX, 3);
  EXPECT_EQ(hits[0].mMaxY, 4);
  EXPECT_EQ(hits[0].mDepth, 0.25f);
  EXPECT_EQ(hits[1].mTag, 9);
  EXPECT_EQ(hits[1].mMinX, 20);

  // Nothing drawn, or an overflowed buffer (negative count).
  EXPECT_TRUE(Parse(b, true, 0).empty());
  std::vector<SFeedbackHit> out(4);
  EXPECT_EQ(COpenGL::ParseFeedback(b.data(), -1, true, out.data()), 0);

  // A polygon whose vertex count runs past the values read extends nothing beyond them.
  b.clear();
  PassThrough(b, 3);
  b.insert(b.end(), {static_cast<float>(GL_POLYGON_TOKEN), 1e9f, 1, 2, 0.5f});
  hits = Parse(b, true);
  ASSERT_EQ(hits.size(), 1u);
  EXPECT_EQ(hits[0].mMinX, 1);
  EXPECT_EQ(hits[0].mDepth, 0.5f);
}

// 16002 point hits give 16001 hits (indices 0 to 16000); later polygons extend the last one.
TEST(FeedbackParse, HitsAreCappedAt16001) {
  std::vector<float> b;
  for (int i = 0; i < 16002; ++i) {
    b.insert(b.end(), {static_cast<float>(GL_POINT_TOKEN), 10, 10, 0.5f});
  }
  PassThrough(b, 77);
  Triangle(b, 500, 600, 0.01f);
  ASSERT_LE(b.size(), static_cast<size_t>(COpenGL::FEEDBACK_BUFFER_SIZE));
  auto hits = Parse(b, true);
  ASSERT_EQ(hits.size(), 16001u);
  EXPECT_EQ(hits[0].mDepth, 0.01f);  // the extended hit sorts first
  EXPECT_EQ(hits[0].mMaxX, 510);
  EXPECT_EQ(hits[0].mMinX, 10);
}

TEST(FeedbackHits, CollectAppendsTheTags) {
  SFeedbackHit hits[3] = {};
  hits[0].mTag = 5;
  hits[1].mTag = 3;
  hits[2].mTag = 8;
  std::vector<int> out = {1};
  EXPECT_EQ(COpenGL::CollectFeedbackHits(hits, 2, out), 2);
  EXPECT_EQ(out, (std::vector<int>{1, 5, 3}));
}

struct OffscreenRenderer {
  COpenGL gl;
  bool ok;
  OffscreenRenderer(int w, int h) {
    ok = gl.StartRenderToBitmap(nullptr, w, h);
    gMainWindow.mClientRect = plat::RECT{0, 0, w, h};
  }
  ~OffscreenRenderer() {
    gl.ReleaseContext();
    gTestFeedbackPass = nullptr;
    gTestColourPickPass = nullptr;
  }
};

void Quad(float x0, float y0, float x1, float y1, float z) {
  glBegin(GL_QUADS);
  glVertex3f(x0, y0, z);
  glVertex3f(x1, y0, z);
  glVertex3f(x1, y1, z);
  glVertex3f(x0, y1, z);
  glEnd();
}

// Two tiles, the nearer drawn second: it comes back first, with its projected box.
TEST(Feedback, RealPassSortsNearestFirst) {
  OffscreenRenderer r(200, 100);
  ASSERT_TRUE(r.ok);
  gTestFeedbackPass = [&] {
    glDisable(GL_LIGHTING);
    r.gl.SetFeedbackPerspective();
    glTranslatef(0, 0, -10);
    glPassThrough(0);
    Quad(-2, -1, 2, 1, -5);
    glPassThrough(1);
    Quad(-1, -1, 1, 1, 0);
  };
  int count = 0;
  SFeedbackHit* hits = r.gl.CheckFeedback(&count, true);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(hits[0].mTag, 1);
  EXPECT_EQ(hits[1].mTag, 0);
  EXPECT_LT(hits[0].mDepth, hits[1].mDepth);
  EXPECT_EQ(r.gl.mGLRenderMode, static_cast<GLenum>(GL_RENDER));

  double mv[16], pr[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  double x0, y0, x1, y1, z;
  gluProject(-1, -1, 0, mv, pr, vp, &x0, &y0, &z);
  gluProject(1, 1, 0, mv, pr, vp, &x1, &y1, &z);
  EXPECT_NEAR(hits[0].mMinX, x0, 0.5);
  EXPECT_NEAR(hits[0].mMinY, y0, 0.5);
  EXPECT_NEAR(hits[0].mMaxX, x1, 0.5);
  EXPECT_NEAR(hits[0].mMaxY, y1, 0.5);
  EXPECT_NEAR(hits[0].mDepth, z, 1e-4);
}

TEST(Feedback, OverflowGivesNoHits) {
  OffscreenRenderer r(64, 64);
  ASSERT_TRUE(r.ok);
  gTestFeedbackPass = [&] {
    glDisable(GL_LIGHTING);
    r.gl.SetFeedbackPerspective();
    glTranslatef(0, 0, -10);
    for (int i = 0; i < 7000; ++i) {
      glPassThrough(static_cast<float>(i));
      Quad(-1, -1, 1, 1, 0);
    }
  };
  int count = -1;
  r.gl.CheckFeedback(&count, true);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(r.gl.mGLRenderMode, static_cast<GLenum>(GL_RENDER));
}

// Tile 5 drawn as colour 1005 (red 0xED, green 3) in the upper left corner.
TEST(ColourPick, ReadsTheCodeUnderAPointCountedFromTheTop) {
  OffscreenRenderer r(120, 80);
  ASSERT_TRUE(r.ok);
  gTestColourPickPass = [&] {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    r.gl.SetOrtho2D();
    const GLubyte code[3] = {0xED, 3, 0};
    glColor3ubv(code);
    glRecti(0, 70, 10, 80);  // the top ten rows, left ten columns
  };
  struct Case {
    int x, y;
    unsigned code;
  } cases[] = {{0, 0, 1005}, {9, 9, 1005}, {10, 0, 0}, {0, 10, 0}, {60, 40, 0}, {-1, 0, 0}, {0, 80, 0}};
  for (const Case& c : cases) EXPECT_EQ(r.gl.ReadPickColor(c.x, c.y), c.code) << c.x << "," << c.y;
}

}  // namespace
