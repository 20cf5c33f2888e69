// The globe's label lists in a frame: labels stay upright and read left to right whichever way the
// view turns; labels hidden by their distance range or by the visible tiles of the level are not
// drawn; the visibility is recomputed only when the zoom distance changes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "globe/GlobeLabels.h"
#include "tests/globe/OverlayView.h"
#include "tests/graphics/gl_helpers.h"

namespace {

using overlay::IsColour;
using overlay::SPixels;

// An atlas of two glyphs of 2 x 2 texels: 'A' red above green, 'B' blue above yellow.
struct TwoGlyphs {
  CTextureTableau tab;
  TwoGlyphs() {
    const unsigned char texels[2][4][4] = {
        {{255, 0, 0, 255}, {255, 0, 0, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}},      // first row: the top
        {{0, 255, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {255, 255, 0, 255}},  // second row
    };
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    tab.mTexture.mId = id;
    tab.mTexture.mWidth = 4;
    tab.mTexture.mHeight = 2;
    tab.mTabId = 0;
    tab.SetRect('A', 0, 0, 2, 2);
    tab.SetRect('B', 2, 0, 4, 2);
    tab.MakeTexCoords();
  }
  ~TwoGlyphs() { glDeleteTextures(1, &tab.mTexture.mId); }
};

struct Centroid {
  double x = -1, y = -1;
  int n = 0;
};
Centroid Of(const SPixels& px, int r, int g, int b) {
  Centroid c;
  c.n = px.Count(IsColour(r, g, b, 60), &c.x, &c.y);
  return c;
}

TEST(GlobeLabels, ReadingDirectionForTheTurnOfTheView) {
  struct Case {
    double turn;
    uint8_t reversed;
  } cases[] = {{0, 0}, {90, 0}, {90.5, 1}, {180, 1}, {269.5, 1}, {270, 0}, {-180, 1}, {-45, 0}, {450, 0}, {540, 1}};
  for (const Case& c : cases) EXPECT_EQ(ReadingReversedForTurn(c.turn), c.reversed) << c.turn;
  EXPECT_EQ(ReadingReversedForTurn(NAN), 0);
  CGL_StringList list;
  EXPECT_TRUE(SetReadingDirection(list, 180));
  EXPECT_FALSE(SetReadingDirection(list, 200));
  EXPECT_TRUE(SetReadingDirection(list, 10));
}

TEST(GlobeLabels, UprightAndLeftToRightWhicheverWayTheViewTurns) {
  UseTestContext(200, 200);
  TwoGlyphs font;
  CGL_StringList placeNames, userTexts;
  placeNames.SetParams(25.001, 25.001, 100000, 0);
  userTexts.SetParams(25.0, 25.0, 200000, 0);
  userTexts.AddUserText("AB", &font.tab, 0, 0, 2.0, 0, false);  // two glyphs of 4 x 4 degrees
  for (double turn : {0.0, 45.0, 135.0, 180.0, 225.0, 315.0}) {
    SCOPED_TRACE(turn);
    overlay::LookAtGlobe(200, 200, 2, 0, 30, 0, turn);
    if (SetReadingDirection(userTexts, turn) || turn == 0)
      UpdateVisibleStrings(placeNames, userTexts, {}, 5, 1000, 1);
    ASSERT_EQ(userTexts.mVisible.size(), 1u);
    glColor4f(1, 1, 1, 1);
    placeNames.Draw(1, 1000);
    userTexts.Draw(1, 1000);
    const SPixels px = SPixels::Read(200, 200);
    const Centroid red = Of(px, 255, 0, 0), green = Of(px, 0, 255, 0), blue = Of(px, 0, 0, 255),
                   yellow = Of(px, 255, 255, 0);
    ASSERT_GT(red.n, 20);
    ASSERT_GT(green.n, 20);
    ASSERT_GT(blue.n, 20);
    ASSERT_GT(yellow.n, 20);
    // 'A' before 'B' from left to right, and the top of each glyph above its bottom.
    const double readX = (blue.x + yellow.x) - (red.x + green.x);
    EXPECT_GT(readX, 10);
    EXPECT_GT(red.y - green.y, 3);
    EXPECT_GT(blue.y - yellow.y, 3);
  }
}

// One enabled label of two glyphs at (10, 50), visible from 0 to 5000 km.
CGL_TextString* PlaceName(CGL_StringList& list, CTextureTableau* font) {
  CGL_TextString* l = list.AddUserText("AB", font, 10, 50, 0.5, 0, false);
  l->mDMax = 5000;
  return l;
}

TEST(GlobeLabels, HiddenByTheirDistanceRangeAndByTheTilesOfTheLevel) {
  UseTestContext(64, 64);
  TwoGlyphs font;
  CGL_StringList placeNames, userTexts;
  placeNames.SetParams(25.001, 25.001, 100000, 0);
  userTexts.SetParams(25.0, 25.0, 200000, 1);
  PlaceName(placeNames, &font.tab);
  PlaceName(userTexts, &font.tab);
  // The glyphs (1 degree wide) at longitudes 10 and 11: tiles 211 and 212 of level 5.
  const CSegment tile = LabelTileOf(5, 10, 50);
  const std::set<CSegment> shown = {tile}, other = {CSegment(tile.x + 5, tile.y, 5)};
  struct Case {
    const std::set<CSegment>* tiles;
    double zoom;
    size_t places, users;
  } cases[] = {
      {&shown, 1000, 1, 1},
      {&other, 1000, 0, 1},  // the place name's tile is not shown; user texts skip the tile test
      {&shown, 5000, 1, 1},  // dmax is inside the range
      {&shown, 5001, 0, 0},
  };
  for (const Case& c : cases) {
    UpdateVisibleStrings(placeNames, userTexts, *c.tiles, 5, c.zoom, 1);
    EXPECT_EQ(placeNames.mVisible.size(), c.places) << c.zoom;
    EXPECT_EQ(userTexts.mVisible.size(), c.users) << c.zoom;
  }
}

TEST(GlobeLabels, VisibilityIsRecomputedOnlyWhenTheZoomChanges) {
  UseTestContext(64, 64);
  TwoGlyphs font;
  CGL_StringList placeNames, userTexts;
  placeNames.SetParams(25.001, 25.001, 100000, 0);
  userTexts.SetParams(25.0, 25.0, 200000, 1);
  CGL_TextString* label = PlaceName(placeNames, &font.tab);
  label->mFlags &= ~LABEL_ENABLED;
  gLastLabelZoom = 0;  // program start
  const std::set<CSegment> tiles = {LabelTileOf(5, 10, 50)};
  DrawStringLists(placeNames, userTexts, tiles, 5, 3000, 1);
  EXPECT_EQ(gLastLabelZoom, 3000);
  EXPECT_TRUE(placeNames.mVisible.empty());
  label->mFlags |= LABEL_ENABLED;
  DrawStringLists(placeNames, userTexts, tiles, 5, 3000, 1);  // same zoom: not recomputed
  EXPECT_TRUE(placeNames.mVisible.empty());
  DrawStringLists(placeNames, userTexts, tiles, 5, 2999, 1);
  EXPECT_EQ(placeNames.mVisible.size(), 1u);
  gLastLabelZoom = 0;
}

}  // namespace
