/*
 * Draws textured patches and a sphere and checks what reaches the picture or the feedback buffer,
 * along with the state the objects keep after loading. The first two tests render into a bitmap
 * context of their own, which they release at the end, and read back one pixel near the centre.
 * The last test uses the shared context and loads its patches from a document cache built on the
 * spot, through Init and then LoadLevel.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/DocumentPatch.h"
#include "graphics/GLObject.h"
#include "graphics/Patch.h"
#include "graphics/Renderer.h"
#include "content/FileCache.h"
#include "tests/graphics/cache_fixture.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace {

using picfix::Bytes;

// An uncompressed greyscale TGA; these tests use its bytes as alpha values.
Bytes Tga8(int w, int h, const Bytes& grey) {
  picfix::TgaSpec spec;
  spec.imageType = 3;
  spec.depth = 8;
  spec.width = w;
  spec.height = h;
  return picfix::TgaFile(spec, {}, grey);
}

// A texture patch shows the colour and alpha given to it: white texels under colour
// (1, 0.5, 0.25) and alpha 0.5 blend over black to half of that colour.
TEST(TexturePatch, ColourAndAlphaReachThePixels) {
  COpenGL gl;
  ASSERT_TRUE(gl.StartRenderToBitmap(nullptr, 64, 64));
  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // 60 units across 64 pixels put the origin of the view at the centre, so pixel (32, 32) lies
  // just beside the axis.
  glOrtho(-30, 30, -30, 30, -30, 30);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(90, 0, 1, 0);  // longitude 0 (at -x) faces the viewer at +z

  testsupport::TempDir dir;
  const std::string file = dir.File("white.tga");
  ASSERT_TRUE(testsupport::WriteFile(file, Tga8(2, 2, Bytes(4, 255))));
  CGL_TexturePatch patch;
  patch.Init(nullptr, file.c_str(), 25, 25, 60, 60, 4, 4);
  // Object ids are handed out in sequence from 700000 upwards, which is why the second patch below
  // has the next number. The extent is given in degrees and kept in radians: 60 becomes about
  // 1.047.
  EXPECT_GE(patch.mObjectId, 700000);
  EXPECT_NEAR(patch.mExtentLon, 60 * M_PI / 180, 1e-6);
  ASSERT_NE(patch.mId, 0u);
  patch.SetColor(1, 0.5f, 0.25f, 0.5f);
  patch.mArrayFlags = 7;
  patch.MakeDisplayList();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  patch.Draw();
  // Red is in the lowest byte and blue in the highest. Over black the blend leaves colour * 0.5 *
  // 255: about 128 for red 1, 64 for green 0.5 and 32 for blue 0.25.
  const unsigned rgb = ReadPixelRGB(32, 32);
  EXPECT_NEAR(static_cast<int>(rgb & 0xFF), 128, 2);
  EXPECT_NEAR(static_cast<int>((rgb >> 8) & 0xFF), 64, 2);
  EXPECT_NEAR(static_cast<int>(rgb >> 16), 32, 2);

  CGL_TexturePatch second;
  second.Init(nullptr, file.c_str(), 25, 25, 1, 1, 1, 1);
  EXPECT_EQ(second.mObjectId, patch.mObjectId + 1);
  patch.DeleteList();
  patch.DeleteTexture();
  second.DeleteTexture();
  gl.ReleaseContext();
}

// A sphere textured from an alpha picture blends: half alpha over a red background.
TEST(Sphere, AlphaTextureBlends) {
  COpenGL gl;
  ASSERT_TRUE(gl.StartRenderToBitmap(nullptr, 32, 32));
  glDisable(GL_LIGHTING);
  testsupport::TempDir dir;
  const std::string file = dir.File("half.tga");
  // An alpha of 128 is 128 / 255, or about 0.502. The texture holds no colour, so the blue comes
  // from glColor3f alone.
  ASSERT_TRUE(testsupport::WriteFile(file, Tga8(2, 2, Bytes(4, 128))));
  CGL_Sphere sphere;
  sphere.CreateTexturedSphere(1, 16, 16, nullptr, file.c_str());
  EXPECT_TRUE(sphere.mTextured);
  EXPECT_TRUE(sphere.mFlags & OBJ_ALPHA);
  EXPECT_EQ(sphere.mBits, 8);
  sphere.MakeDisplayList();
  glClearColor(1, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glTranslatef(0, 0, -4);
  glColor3f(0, 0, 1);
  sphere.Draw();
  // Draw must switch blending off again, or whatever is drawn next would blend too.
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  const unsigned rgb = ReadPixelRGB(16, 16);
  EXPECT_NEAR(static_cast<int>(rgb & 0xFF), 127, 3);   // half the red background
  EXPECT_NEAR(static_cast<int>(rgb >> 16), 128, 3);    // half the blue sphere
  sphere.DeleteList();
  sphere.DeleteTexture();
  gl.ReleaseContext();
}

// The cache entries below carry this folder, with backslashes, in front of their names.
const char* kFolder = "Karten\\Atlas\\D01";

// A document patch loads its JPEG and TGA mask from the cache; a PNG named as the picture, a
// missing picture and an empty mask leave it not loaded.
TEST(DocumentPatch, LoadLevelFromTheCache) {
  UseTestContext();
  const Bytes jpeg = picfix::JpegBytes(4, 4, 3, Bytes(48, 90));
  const Bytes mask = Tga8(4, 4, Bytes(16, 77));
  const Bytes empty = Tga8(4, 4, Bytes(16, 0));
  testsupport::TempDir dir;
  ASSERT_TRUE(picfix::WritePng(dir.File("p.png"), 4, 4, 2, 8, Bytes(48, 90)));
  // The PNG goes through a file to get its bytes, which are then stored as "png.jpg": the name
  // promises a JPEG and the content is none.
  const Bytes png = testsupport::ReadBytes(dir.File("p.png"));
  auto text = [](const Bytes& b) { return std::string(b.begin(), b.end()); };
  const std::string box = "north\t50\r\nsouth\t40\r\neast\t10\r\nwest\t0\r\n";
  CCacheFixture fixture;
  const std::string index = fixture.Write({
      {std::string(kFolder) + "\\a.txt", box + "file\tmap.jpg\r\nalpha\tmask.tga\r\n"},
      {std::string(kFolder) + "\\b.txt", box + "file\tpng.jpg\r\n"},
      {std::string(kFolder) + "\\c.txt", box + "file\tgone.jpg\r\n"},
      {std::string(kFolder) + "\\d.txt", box + "file\tmap.jpg\r\nalpha\tempty.tga\r\n"},
      {std::string(kFolder) + "\\e.txt", box + "file\tmap.jpg\r\n"},
      {std::string(kFolder) + "\\map.jpg", text(jpeg)},
      {std::string(kFolder) + "\\mask.tga", text(mask)},
      {std::string(kFolder) + "\\empty.tga", text(empty)},
      {std::string(kFolder) + "\\png.jpg", text(png)},
  });
  CFileCache cache;
  cache.Init(index.c_str());
  struct Case {
    const char* config;
    bool loaded;
    int bits;
  } cases[] = {{"a.txt", true, 32}, {"b.txt", false, 0}, {"c.txt", false, 0},
               {"d.txt", false, 0}, {"e.txt", true, 24}, {"none.txt", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.config);
    CGL_DocumentPatch patch;
    patch.Init(kFolder, c.config, 10, cache);
    patch.LoadLevel(nullptr, cache);
    EXPECT_EQ(patch.mLoaded, c.loaded);
    if (c.loaded) {
      EXPECT_EQ(patch.mBits, c.bits);
      ASSERT_NE(patch.mArrays, nullptr);
      // A grid of S by T cells has (S + 1) * (T + 1) vertices and two triangles per cell; 4 by 4
      // would give 25 vertices and, in the feedback below, 32 polygons.
      EXPECT_EQ(patch.mArrays->mVertexCount, (patch.mPsegS + 1) * (patch.mPsegT + 1));
      // Drawn with its arrays.
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // Feedback reports polygons after clipping, so the count below holds only while the whole
      // patch lies inside this box.
      glOrtho(-30, 30, -30, 30, -30, 30);
      glMatrixMode(GL_MODELVIEW);
      const SCapture drawn = CaptureFeedback([&] { patch.Draw(); });
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      EXPECT_EQ(drawn.polygons.size(), static_cast<size_t>(2 * patch.mPsegS * patch.mPsegT));
      GLint depthFunc = 0;
      glGetIntegerv(GL_DEPTH_FUNC, &depthFunc);
      // OpenGL starts with GL_LESS; after Draw the depth test is expected to let equal depths
      // pass.
      EXPECT_EQ(depthFunc, GL_LEQUAL);
      patch.DeleteTexture();
    }
  }
}

}  // namespace
