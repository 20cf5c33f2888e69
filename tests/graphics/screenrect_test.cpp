/*
 * Checks hit testing, placement, texture windows and drawing of textured screen rectangles.
 * MakeQuadrants gives each quarter of a texture its own colour, so one pixel read back tells which
 * part landed there and which way up. UseWindowPixels makes one unit one pixel with y upwards, and
 * sets up the context that textures need, so it runs first in the drawing tests. CGL_PatchChild
 * takes y from the top of gMainWindow.mClientRect, so its tests set that global before SetPos.
 */
#include <gtest/gtest.h>

#include <vector>

#include "globe/Program.h"
#include "graphics/ScreenRect.h"
#include "tests/graphics/gl_helpers.h"

namespace {

// Red sits in the low byte, the same packing that ReadPixelRGB returns.
const unsigned kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;

// A size x size texture whose lower rows (t below 0.5) are red | green and upper rows blue | white.
void MakeQuadrants(CGL_Texture& t, int size) {
  std::vector<unsigned char> rgb;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const unsigned c = y < size / 2 ? (x < size / 2 ? kRed : kGreen) : (x < size / 2 ? kBlue : kWhite);
      rgb.push_back(c & 0xFF);
      rgb.push_back((c >> 8) & 0xFF);
      rgb.push_back((c >> 16) & 0xFF);
    }
  }
  // Nearest filtering keeps the borders between quadrants sharp; blended texels would break the
  // exact colour checks.
  const STextureParams nearest = {GL_NEAREST, GL_NEAREST, false, false};
  // A failed ASSERT leaves only this helper; the calling test still goes on.
  ASSERT_TRUE(t.CreateFromRGB(rgb.data(), size, size, &nearest));
}

// Window coordinates of a 64 x 64 frame, cleared to black.
void UseWindowPixels() {
  UseTestContext(64, 64);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 64, 0, 64, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
}

TEST(RectPatch, HitTestWithZoom) {
  CGL_RectPatch p;
  p.Init(10, 10, 20, 30);
  // The 10 x 20 rectangle grows from its first corner to 20 x 40, so it ends at (30, 50), and
  // points on the edge count as hits. MoveTo shifts the unzoomed corners.
  p.mZoomX = p.mZoomY = 2;
  const struct {
    float x, y;
    bool hit;
  } cases[] = {{29, 49, true}, {31, 20, false}, {10, 10, true}, {30, 50, true}, {9.9f, 20, false}, {20, 50.1f, false}};
  for (const auto& c : cases) EXPECT_EQ(p.HitTest(c.x, c.y), c.hit) << c.x << ", " << c.y;
  p.MoveTo(100, 200);
  EXPECT_FLOAT_EQ(p.mX1, 110);
  EXPECT_FLOAT_EQ(p.mY1, 220);
  EXPECT_TRUE(p.HitTest(119, 239));
  EXPECT_FALSE(p.HitTest(121, 239));
}

TEST(RectPatch, DrawsItsTextureUprightAndFlipped) {
  UseWindowPixels();
  CGL_RectPatch p;
  MakeQuadrants(p, 2);
  p.Init(10, 10, 30, 30);
  p.Draw();
  EXPECT_EQ(ReadPixelRGB(15, 15), kRed);
  EXPECT_EQ(ReadPixelRGB(25, 15), kGreen);
  EXPECT_EQ(ReadPixelRGB(15, 25), kBlue);
  EXPECT_EQ(ReadPixelRGB(25, 25), kWhite);
  EXPECT_EQ(ReadPixelRGB(35, 15), 0u);

  p.FlipV();
  p.Draw();
  EXPECT_EQ(ReadPixelRGB(15, 15), kBlue);
  EXPECT_EQ(ReadPixelRGB(25, 25), kGreen);

  p.SetTexRect(1, 0, 2, 1);  // the texel of green: u 0.5 to 1, v 0.5 down to 0
  EXPECT_FLOAT_EQ(p.mLeftU, 0.5f);
  EXPECT_FLOAT_EQ(p.mV1, 0.5f);
  EXPECT_FLOAT_EQ(p.mV2, 0.0f);
  // Width 20 x 1.5 = 30 stretches the patch to x = 40, so pixel 38 is covered only through the
  // zoom.
  p.mZoomX = 1.5f;
  p.Draw();
  EXPECT_EQ(ReadPixelRGB(38, 28), kGreen);
  p.DeleteTexture();
}

TEST(PatchChild, WindowOfATexture) {
  gMainWindow.mClientRect = {0, 0, 800, 600};
  CGL_Texture t;
  t.mWidth = 128;
  t.mHeight = 64;
  t.mId = 5;
  CGL_PatchChild c;
  EXPECT_EQ(c.mFlags & OBJ_BUILT, 0u);
  c.SetTexture(&t, 0, 0, 64, 32);
  EXPECT_EQ(c.mId, 5u);
  EXPECT_FLOAT_EQ(c.x0, 0);
  EXPECT_FLOAT_EQ(c.x1, 0.5f);
  EXPECT_FLOAT_EQ(c.y0, 0.5f);
  EXPECT_FLOAT_EQ(c.y1, 1.0f);
  EXPECT_EQ(c.mPatchWidth, 64);
  EXPECT_EQ(c.mPatchHeight, 32);
  c.SetPos(7, 0);
  // 600 - 0 - 32 = 568 from the bottom, while the hit rectangle keeps counting from the top: 7 +
  // 64 = 71 and 0 + 32 = 32.
  EXPECT_EQ(c.mY, 568);
  EXPECT_EQ(c.mHitRect[2], 71);
  EXPECT_EQ(c.mHitRect[3], 32);

  CGL_RectPatch r;
  r.mWidth = 128;
  r.mHeight = 64;
  c.SetTextureFromRectPatch(&r, 0, 16, 32, 48);
  // 1 - 16 / 64 = 0.75 and 1 - 48 / 64 = 0.25: here y0 belongs to the window's top row, whereas
  // SetTexture gave y0 the bottom one.
  EXPECT_FLOAT_EQ(c.y0, 0.75f);
  EXPECT_FLOAT_EQ(c.y1, 0.25f);
  EXPECT_EQ(c.mSource, &r);
}

// A child drawn after its parent covers it; the parent shows its window upright.
TEST(PatchChild, ChildrenAreDrawnOnTopOfTheirParent) {
  UseWindowPixels();
  gMainWindow.mClientRect = {0, 0, 64, 64};
  CGL_Texture t;
  MakeQuadrants(t, 8);
  CGL_PatchChild parent;
  parent.SetTexture(&t, 0, 0, 8, 8);
  parent.SetPos(10, 10);  // x 10 to 18, y 46 to 54
  CGL_PatchChild* child = parent.mChildren->AddTail();
  child->SetTexture(&t, 4, 0, 8, 4);  // the upper right quadrant of the picture: white
  child->SetPos(10, 14);              // over the parent's lower left quadrant
  parent.Draw();
  // The parent is red here, so white proves that the child, at x 10 to 14 and y 46 to 50, was
  // drawn later.
  EXPECT_EQ(ReadPixelRGB(11, 47), kWhite);
  EXPECT_EQ(ReadPixelRGB(16, 47), kGreen);
  EXPECT_EQ(ReadPixelRGB(11, 52), kBlue);
  EXPECT_EQ(ReadPixelRGB(16, 52), kWhite);
  EXPECT_EQ(ReadPixelRGB(20, 47), 0u);
  t.DeleteTexture();
}

}  // namespace
