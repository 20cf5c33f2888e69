/*
 * Checks the glyph atlas, a texture with one pixel rectangle per character code, and the list that
 * finds an atlas by its tab id. Rectangles come from SetRect or from a record file that LoadRects
 * reads together with the tab id; DivideRects and AdjustRects change them in place. MakeTexCoords
 * combines them with the texture size and the character map, so those are set before it, and
 * TexCoords hands out the result. Only the test that loads pictures sets up a GL context.
 */
#include <gtest/gtest.h>

#include "graphics/TextureTableau.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/TempFiles.h"

namespace {

void ExpectRect(const CRectT<int>& r, int x0, int y0, int x1, int y1) {
  EXPECT_EQ(r.x0, x0);
  EXPECT_EQ(r.y0, y0);
  EXPECT_EQ(r.x1, x1);
  EXPECT_EQ(r.y1, y1);
}

TEST(TextureTableau, FreshAtlasHasEmptyRectanglesAndNoTabId) {
  CTextureTableau t;
  EXPECT_EQ(t.mTabId, -1);
  ExpectRect(t.mRects[255], 0, 0, 0, 0);
  EXPECT_EQ(t.mTexture.mId, 0u);
  EXPECT_EQ(t.TexCoords(7), nullptr);
}

TEST(TextureTableau, ReadsAllRecordsOfAGlyphRectangleFile) {
  testsupport::TempDir dir;
  const fixtures::Bytes file = fixtures::RectFile();
  // 256 records of 16 bytes, one for each code from 0 to 255.
  ASSERT_EQ(file.Size(), 4096u);
  ASSERT_TRUE(testsupport::WriteFile(dir.File("R_test.bin"), file.Data()));
  CTextureTableau t;
  t.LoadRects(dir.File("R_test.bin").c_str(), 7);
  EXPECT_EQ(t.mTabId, 7);
  for (int i : {0, 1, 65, 255}) ExpectRect(t.mRects[i], i, 2 * i, i + 10, 2 * i + 20);
}

// A short file sets its complete records only; a missing file changes nothing.
TEST(TextureTableau, ShortAndMissingFilesKeepTheOtherRectangles) {
  testsupport::TempDir dir;
  fixtures::Bytes file = fixtures::RectFile(3);
  file.U8(0xFF).U8(0xFF);  // part of a fourth record
  ASSERT_TRUE(testsupport::WriteFile(dir.File("short.bin"), file.Data()));
  CTextureTableau t;
  // Set beforehand so that a partly read fourth record would show as a change.
  t.SetRect(3, 1, 2, 3, 4);
  t.SetRect(200, 5, 6, 7, 8);
  t.LoadRects(dir.File("short.bin").c_str(), 4);
  ExpectRect(t.mRects[2], 2, 4, 12, 24);
  ExpectRect(t.mRects[3], 1, 2, 3, 4);
  // A short file still sets the tab id; the missing file below leaves this 4 in place.
  EXPECT_EQ(t.mTabId, 4);

  t.LoadRects(dir.File("missing.bin").c_str(), 9);
  EXPECT_EQ(t.mTabId, 4);
  ExpectRect(t.mRects[200], 5, 6, 7, 8);
}

TEST(TextureTableau, DivideAndAdjust) {
  CTextureTableau t;
  t.SetRect(1, 10, 20, 31, 41);
  t.DivideRects(1);
  ExpectRect(t.mRects[1], 10, 20, 31, 41);
  t.DivideRects(2);
  // 31 / 2 = 15.5 becomes 16 at the right edge, but 41 / 2 = 20.5 becomes 20 at the bottom: the
  // halves do not go the same way.
  ExpectRect(t.mRects[1], 5, 10, 16, 20);

  CTextureTableau a;
  a.SetRect(1, 10, 20, 30, 40);
  a.SetRect(2, 5, 5, 5, 9);  // empty: no width
  a.AdjustRects(-2, -2, 2, 2, 1);
  ExpectRect(a.mRects[1], 8, 18, 32, 42);
  ExpectRect(a.mRects[2], 5, 5, 5, 9);
  // The last argument divides the offsets: -4 / 2 moves the left edge from 8 to 6, and 4 / 2 the
  // right edge from 32 to 34.
  a.AdjustRects(-4, 0, 4, 0, 2);
  ExpectRect(a.mRects[1], 6, 18, 34, 42);
}

// Extreme stored values stay defined (no overflow) in every operation.
TEST(TextureTableau, ExtremeValuesDoNotOverflow) {
  CTextureTableau t;
  t.SetRect(0, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  t.AdjustRects(-10, -10, 10, 10, 1);
  ExpectRect(t.mRects[0], INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
  // INT32_MIN / -1 would be 2147483648, one more than an int holds, so the result stops at
  // INT32_MAX.
  t.DivideRects(-1);
  EXPECT_EQ(t.mRects[0].x0, INT32_MAX);
  // The difference is about -4.29e9, beyond the range of int, so Width has to subtract in a wider
  // type.
  EXPECT_DOUBLE_EQ(CTextureTableau::Width(t.mRects[0]), -2147483646.0 - 2147483647.0);
}

TEST(TextureTableau, TexCoordsComeThroughTheCharacterMap) {
  CTextureTableau t;
  t.mTexture.mWidth = 100;
  t.mTexture.mHeight = 50;
  t.SetRect('a', 10, 5, 20, 25);
  t.SetRect('b', 50, 0, 100, 50);
  CCharMap map;
  // Code 'a' now draws the picture of 'b', whose u runs from 50 / 100 to 100 / 100; its own
  // rectangle would give 0.1 to 0.2. 'b' has no entry of its own and keeps its rectangle.
  map.Set('a', 'b');
  t.mCharMap = &map;
  t.MakeTexCoords();
  const float* a = t.TexCoords('a');
  ASSERT_NE(a, nullptr);
  EXPECT_FLOAT_EQ(a[0], 0.5f);  // left u of 'b'
  EXPECT_FLOAT_EQ(a[1], 1.0f);  // bottom v
  EXPECT_FLOAT_EQ(a[2], 1.0f);
  EXPECT_FLOAT_EQ(a[3], 0.0f);
  const float* b = t.TexCoords('b');
  EXPECT_FLOAT_EQ(b[0], 0.5f);
  // The glyph size still comes from the code's own rectangle.
  EXPECT_EQ(CTextureTableau::Width(t.mRects['a']), 10);
}

TEST(TableauList, GetTabTakesTheLow16Bits) {
  CTableauList list;
  CTextureTableau* one = list.AddTail();
  one->mTabId = 1;
  CTextureTableau* two = list.AddTail();
  two->mTabId = 2;
  // 65538 = 65536 + 2, so the low 16 bits are 2.
  EXPECT_EQ(list.GetTab(65538), two);
  EXPECT_EQ(list.GetTab(1), one);
  EXPECT_EQ(list.GetTab(3), nullptr);
}

// An uncompressed TGA of 4 x 2 pixels: 24-bit colour (type 2) or 8-bit grey (type 3).
std::vector<uint8_t> Tga(bool grey) {
  fixtures::Bytes t;
  // An 18-byte header; 0x20 says that the top row comes first. Colour pixels are stored blue,
  // green, red, so the byte that varies below is red.
  t.U8(0).U8(0).U8(grey ? 3 : 2).Zeros(5).U16(0).U16(0).U16(4).U16(2).U8(grey ? 8 : 24).U8(0x20);
  for (int i = 0; i < 8; ++i) {
    if (grey)
      t.U8(static_cast<uint8_t>(30 * i + 10));
    else
      t.U8(10).U8(20).U8(static_cast<uint8_t>(30 * i));
  }
  return t.Data();
}

TEST(TableauList, AtlasesFromPictures) {
  UseTestContext();
  testsupport::TempDir dir;
  const std::string colour = dir.File("font.tga"), alpha = dir.File("font_a.tga"), rects = dir.File("R_font.bin");
  ASSERT_TRUE(testsupport::WriteFile(colour, Tga(false)));
  ASSERT_TRUE(testsupport::WriteFile(alpha, Tga(true)));
  ASSERT_TRUE(testsupport::WriteFile(rects, fixtures::RectFile().Data()));
  // The atlas keeps the address of this map, so it is declared before the list and outlives it.
  CCharMap map;
  CTableauList list;
  CTextureTableau* plain = list.AddTab(colour.c_str(), rects.c_str(), 5, nullptr, nullptr);
  CTextureTableau* both = list.AddTransparentTab(colour.c_str(), alpha.c_str(), rects.c_str(), 6, &map, nullptr);
  // With no colour picture the alpha picture alone makes an 8-bit texture; given both, 24 + 8 bits
  // make 32.
  CTextureTableau* shadow = list.AddTransparentTab(nullptr, alpha.c_str(), nullptr, 7, nullptr, nullptr);
  // Without an alpha picture no texture is made, yet the rectangles and tab id are still read, so
  // GetTab(8) finds this atlas.
  CTextureTableau* none = list.AddTransparentTab(colour.c_str(), nullptr, rects.c_str(), 8, nullptr, nullptr);
  EXPECT_NE(plain->mTexture.mId, 0u);
  EXPECT_EQ(plain->mTexture.mWidth, 4);
  EXPECT_EQ(plain->mTexture.mBits, 24);
  EXPECT_EQ(both->mTexture.mBits, 32);
  EXPECT_EQ(both->mCharMap, &map);
  EXPECT_EQ(shadow->mTexture.mBits, 8);
  EXPECT_EQ(none->mTexture.mId, 0u);
  ExpectRect(both->mRects[3], 3, 6, 13, 26);
  EXPECT_EQ(list.GetTab(6), both);
  EXPECT_EQ(list.GetTab(8), none);
  EXPECT_EQ(list.GetTab(7), nullptr);  // no rectangle file, no tab id
  EXPECT_EQ(shadow->mTabId, -1);
  for (CTextureTableau* t = list.mFirst; t; t = t->GetNextElem()) t->mTexture.DeleteTexture();
}

TEST(RectT, Intersect) {
  struct Case {
    CRectT<float> a, b;
    bool hit;
    CRectT<float> overlap;
  };
  // Edges belong to the rectangle: the first pair shares only the line x = 10 and still hits, with
  // an overlap of no width.
  const Case cases[] = {
      {{0, 0, 10, 10}, {10, 5, 20, 20}, true, {10, 5, 10, 10}},
      {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, true, {2, 3, 4, 5}},
      {{0, 0, 10, 10}, {0, 11, 10, 20}, false, {}},
  };
  for (const Case& c : cases) {
    CRectT<float> out;
    EXPECT_EQ(c.a.Intersect(c.b, out), c.hit);
    if (c.hit) {
      EXPECT_EQ(out.x0, c.overlap.x0);
      EXPECT_EQ(out.y0, c.overlap.y0);
      EXPECT_EQ(out.x1, c.overlap.x1);
      EXPECT_EQ(out.y1, c.overlap.y1);
    }
  }
}

}  // namespace
