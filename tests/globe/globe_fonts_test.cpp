// The globe's fonts from generated files in a program folder: which atlas each table row makes,
// the adjustments of the first font of each shared rectangle file only, the symbol rectangles and
// the texture coordinates.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "globe/GlobeFonts.h"
#include "tests/globe/OverlayView.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/PictureFixtures.h"
#include "tests/support/TempFiles.h"

namespace {

// Runs in a program folder holding every font file; rectangle i of every file is
// (i, 2i, i + 10, 2i + 20).
class GlobeFonts : public ::testing::Test {
 protected:
  void SetUp() override {
    UseTestContext(64, 64);
    ASSERT_EQ(getcwd(oldDir, sizeof oldDir), oldDir);
    ASSERT_EQ(chdir(dir.Path().c_str()), 0);
    ASSERT_TRUE(overlay::WriteGlobeFontFiles());
  }
  void TearDown() override { ASSERT_EQ(chdir(oldDir), 0); }

  static void ExpectRect(const CTextureTableau* tab, int code, int x0, int y0, int x1, int y1) {
    const CRectT<int>& r = tab->mRects[code];
    EXPECT_EQ(r.x0, x0) << code;
    EXPECT_EQ(r.y0, y0) << code;
    EXPECT_EQ(r.x1, x1) << code;
    EXPECT_EQ(r.y1, y1) << code;
  }

  testsupport::TempDir dir;
  char oldDir[4096];
  CCharMap map;
};

TEST(GetFontPath, FontsFolderPrefixCutToTheBuffer) {
  char buffer[256];
  EXPECT_STREQ(GetFontPath("arial.tga", buffer), "fonts\\arial.tga");
  char small[10];
  EXPECT_STREQ(GetFontPath("A_Font-Rivers2.tga", small, sizeof small), "fonts\\A_F");
}

TEST_F(GlobeFonts, LabelFontsWithTheirAdjustmentsAndSymbols) {
  CTableauList tableaus;
  SLabelFonts fonts;
  LoadStringListFonts(tableaus, &map, nullptr, fonts);
  EXPECT_EQ(tableaus.Count(), 6);
  const CTextureTableau* tabs[6] = {fonts.mUserTextFont, fonts.mItalicFont, fonts.mItalicFont2,
                                    fonts.mRiverFont,    fonts.mRiverFont2, fonts.mSymbolFont};
  const int ids[6] = {0, 1, 7, 2, 8, -1};  // the symbol atlas has no rectangle file, so no tab id
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(tabs[i], nullptr) << i;
    EXPECT_EQ(tabs[i]->mTabId, ids[i]) << i;
    EXPECT_NE(tabs[i]->mTexture.mId, 0u) << i;
    EXPECT_NE(tabs[i]->mTexCoords, nullptr) << i;
    EXPECT_EQ(tabs[i]->mCharMap, &map) << i;
  }
  EXPECT_EQ(tableaus.GetTab(4), nullptr);
  // Glyph 65 of the file is (65, 130, 75, 150): adjusted for 0, 1 and 2, as read for 7 and 8.
  ExpectRect(fonts.mUserTextFont, 65, 63, 128, 77, 152);
  ExpectRect(fonts.mItalicFont, 65, 64, 129, 83, 151);
  ExpectRect(fonts.mItalicFont2, 65, 65, 130, 75, 150);
  ExpectRect(fonts.mRiverFont, 65, 64, 129, 83, 151);
  ExpectRect(fonts.mRiverFont2, 65, 65, 130, 75, 150);
  // Set after the adjustment.
  ExpectRect(fonts.mUserTextFont, 158, 390, 460, 430, 500);
  ExpectRect(fonts.mRiverFont, 159, 417, 450, 457, 500);
  ExpectRect(fonts.mSymbolFont, 147, 19, 58, 66, 105);
  ExpectRect(fonts.mSymbolFont, 157, 304, 35, 364, 97);
  ExpectRect(fonts.mSymbolFont, 161, 299, 116, 368, 209);
  ExpectRect(fonts.mSymbolFont, 65, 0, 0, 0, 0);  // no rectangle file: empty glyphs
  // Texture coordinates from the final rectangles: 158 of font 0 on its 8-pixel texture.
  EXPECT_FLOAT_EQ(fonts.mUserTextFont->TexCoords(158)[0], 390.0f / 8);
}

TEST_F(GlobeFonts, SmallFontsWithTheTownSymbols) {
  CTableauList tableaus;
  CTextureTableau* town = LoadSmallFont(9, tableaus, &map, nullptr);
  CTextureTableau* selected = LoadSmallFont(10, tableaus, &map, nullptr);
  CTextureTableau* grid = LoadSmallFont(11, tableaus, &map, nullptr);
  EXPECT_EQ(LoadSmallFont(12, tableaus, &map, nullptr), nullptr);
  EXPECT_EQ(tableaus.Count(), 3);
  ASSERT_TRUE(town && selected && grid);
  EXPECT_EQ(town->mTabId, 9);
  EXPECT_EQ(selected->mTabId, 10);
  EXPECT_EQ(grid->mTabId, 11);
  EXPECT_NE(town->mTexture.mId, 0u);
  ExpectRect(town, 163, 51, 224, 68, 240);
  ExpectRect(town, 168, 130, 224, 140, 240);
  ExpectRect(town, 169, 143, 218, 170, 244);
  ExpectRect(selected, 163, 10, 230, 29, 247);
  ExpectRect(selected, 169, 133, 228, 156, 250);
  ExpectRect(grid, 163, 163, 326, 173, 346);  // the graticule font keeps its file's rectangles
  ExpectRect(town, 65, 65, 130, 75, 150);
}

}  // namespace
