// The user legend: one row per pen colour in the order of first use, against the strokes drawn;
// deleting a colour's row with its texts moving up; the filled polygons of a colour.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "graphics/GLHeaders.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/OffscreenContext.h"

namespace {

// Each test starts with the legend box and the sixteen row boxes and texts registered as placed in
// the UI double. The tests then draw through Stroke or fill the globe's lists directly, and read
// the result from two sides: the globe's own row list and the calls the UI double recorded.
class UserLegend : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    Ui().placed.insert("UsrLegend");
    for (int r = 1; r <= 16; ++r) {
      // Builds the two-digit, zero-terminated suffix by hand: row 7 gives "07", row 16 gives "16".
      // The names count from 01, while the row indices passed to the globe count from 0.
      char n[3] = {static_cast<char>('0' + r / 10), static_cast<char>('0' + r % 10), 0};
      Ui().placed.insert(std::string("UsrLegBox") + n);
      Ui().placed.insert(std::string("UsrLegTxt") + n);
    }
  }
  // A finished pen stroke in the palette colour, as the release adds its legend row.
  void Stroke(int colour) {
    auto* s = new CVertexList;
    float rgba[4];
    // A failed assertion in this helper leaves only Stroke, not the test, so for a colour outside
    // the palette neither a stroke nor a row is added.
    ASSERT_TRUE(C3DTerrax::GetPaletteColour(colour, rgba));
    s->Init(rgba, 25.0, 25.0);
    s->mColorIndex = colour;
    s->AddVertex(90, -40, 0, 0);
    s->AddVertex(91, -41, 0, 0);
    // The stroke enters the drawing before its colour is offered to the legend, so the rows can
    // later be compared with the stroke list. Every stroke offers its colour, also a repeated one;
    // dropping duplicates is left to AddUserLegendColour.
    mGlobe->mDrawLine.AppendVertexList(s);
    mGlobe->AddUserLegendColour(colour);
  }
  std::vector<int> RowColours() const {
    std::vector<int> out;
    // Follows the links from mFirst, so the result keeps the list's order and is empty for an
    // empty list.
    for (const CUserLegendInfo* r = mGlobe->mUserLegendList.mFirst; r; r = r->mNextElem) out.push_back(r->mColorIndex);
    return out;
  }
  // The colour each description colour was set to last.
  std::map<std::string, std::vector<float>> Colours() {
    std::map<std::string, std::vector<float>> out;
    // A later call overwrites an earlier one of the same name. A name that was never set reads as
    // an empty vector through operator[], so a comparison fails instead of crashing.
    for (const testui::SCall& c : Ui().CallsOf(EZ3DcomSetColor)) out[c.name] = c.floats;
    return out;
  }
  float BoxHeight() {
    const auto& edges = Ui().boxEdges["UsrLegend"];
    // The height is the fourth edge. Without a complete set of four edges the result is -1, which
    // matches none of the expected heights.
    return edges.size() == 4 ? edges[3] : -1;
  }
};

TEST_F(UserLegend, EachColourDrawnGetsOneRowInTheOrderOfFirstUse) {
  Stroke(2);
  Stroke(2);
  Stroke(9);
  EXPECT_EQ(RowColours(), (std::vector<int>{2, 9}));
  auto colours = Colours();
  EXPECT_EQ(colours["CUSRCOLOR01"], (std::vector<float>{1, 0, 0, 1}));
  // The number in the description colour is the row, not the palette index: palette colour 9 is
  // the second one used, so it lands in slot 02.
  EXPECT_EQ(colours["CUSRCOLOR02"], (std::vector<float>{0, 1, 0, 1}));
  EXPECT_EQ(Names(EZ3DcomActivate), (std::vector<std::string>{"UsrLegBox01", "UsrLegBox02"}));
  // Two rows of 30 plus a fixed 50 give 110.
  EXPECT_FLOAT_EQ(BoxHeight(), 110.0f);
  const auto box = Ui().CallsOf(EZ3DcomSetBoxRect);
  // Must stop the test when no call was recorded, because back() on an empty vector is undefined.
  ASSERT_FALSE(box.empty());
  EXPECT_EQ(box.back().flags, 8) << "only the bottom edge";
  EXPECT_EQ(Ui().texts["UsrLegTxt02"], "");

  // The rows follow the strokes: every colour of the drawing once, in the order it first appears.
  const int more[] = {4, 2, 15, 9, 0, 4, 12};
  for (int c : more) Stroke(c);
  std::vector<int> expected;
  // Works out the expected order from the strokes alone, without looking at the legend. The ten
  // strokes 2 2 9 4 2 15 9 0 4 12 leave 2 9 4 15 0 12, so the box height becomes 30 * 6 + 50 =
  // 230.
  for (const CVertexList* s = mGlobe->mDrawLine.mFirst; s; s = s->mNextElem)
    if (std::find(expected.begin(), expected.end(), s->mColorIndex) == expected.end()) expected.push_back(s->mColorIndex);
  EXPECT_EQ(RowColours(), expected);
  EXPECT_FLOAT_EQ(BoxHeight(), 30.0f * expected.size() + 50);
}

TEST_F(UserLegend, DeletingARowMovesTheLaterRowsUpWithTheirTexts) {
  Stroke(2);
  Stroke(9);
  Stroke(14);
  Ui().texts["UsrLegTxt01"] = "Autobahn";
  Ui().texts["UsrLegTxt02"] = "Wald";
  Ui().texts["UsrLegTxt03"] = "Fluss";
  // Forgets the calls made while drawing, so the hide and show calls checked below come from the
  // deletion alone.
  Ui().ClearCalls();
  // Row 0 is the one shown in UsrLegBox01 and UsrLegTxt01.
  mGlobe->DeleteUserLegendRow(0);
  EXPECT_EQ(RowColours(), (std::vector<int>{9, 14}));
  EXPECT_EQ(Ui().texts["UsrLegTxt01"], "Wald");
  EXPECT_EQ(Ui().texts["UsrLegTxt02"], "Fluss");
  EXPECT_EQ(Ui().texts["UsrLegTxt03"], "");
  // Colour 9 moves from slot 02 to slot 01 and takes its green along.
  EXPECT_EQ(Colours()["CUSRCOLOR01"], (std::vector<float>{0, 1, 0, 1}));
  const auto hidden = Names(EZ3DcomDeactivate);
  // Fatal on purpose: the loop below indexes the first sixteen names.
  ASSERT_GE(hidden.size(), 16u) << "all boxes hidden first";
  for (int r = 0; r < 16; ++r) EXPECT_EQ(hidden[r].substr(0, 9), "UsrLegBox") << r;
  EXPECT_EQ(Names(EZ3DcomActivate), (std::vector<std::string>{"UsrLegBox01", "UsrLegBox02"}));
  EXPECT_FLOAT_EQ(BoxHeight(), 110.0f);

  // A row beyond the list: the texts are read back and the rows rebuilt, nothing goes.
  Ui().texts["UsrLegTxt02"] = "Meer";
  // With two rows left only 0 and 1 are valid, so both 7 and -1 miss the list, one past each end.
  mGlobe->DeleteUserLegendRow(7);
  mGlobe->DeleteUserLegendRow(-1);
  EXPECT_EQ(RowColours(), (std::vector<int>{9, 14}));
  // The text typed into the field has reached the row itself, so rebuilding the rows shows it
  // again rather than an older one.
  EXPECT_EQ(mGlobe->mUserLegendList.mLast->mText, "Meer");
  EXPECT_EQ(Ui().texts["UsrLegTxt02"], "Meer");
}

TEST_F(UserLegend, ColourIndicesOutsideThePaletteMakeNoRow) {
  float rgba[4] = {7, 7, 7, 7};
  // The palette has the indices 0 to 15, so 16 is the first one past its end.
  for (int bad : {-1, 16, 1000}) {
    EXPECT_FALSE(C3DTerrax::GetPaletteColour(bad, rgba));
    mGlobe->AddUserLegendColour(bad);
  }
  // The 7 put in beforehand is still there: a refused lookup leaves the caller's colour untouched.
  EXPECT_EQ(rgba[0], 7);
  EXPECT_TRUE(RowColours().empty());
  // A refused colour does not even redraw the legend.
  EXPECT_TRUE(Ui().calls.empty());
  EXPECT_EQ(C3DTerrax::GetUserLegendFieldName(0), "UsrLegTxt01");
  EXPECT_EQ(C3DTerrax::GetUserLegendFieldName(15), "UsrLegTxt16");
  EXPECT_EQ(C3DTerrax::GetUserLegendFieldName(16), "");

  // Rows a scene brought: a bad colour and a 17th row are not shown.
  InsertUserLegendInfo(mGlobe->mUserLegendList, new CUserLegendInfo(99, "kaputt"));
  // Together with the bad colour in front this makes 17 rows: row 1 has colour 99, rows 2 to 16
  // have colours 0 to 14, and colour 15 falls on row 17.
  for (int i = 0; i < 16; ++i) InsertUserLegendInfo(mGlobe->mUserLegendList, new CUserLegendInfo(i, "r"));
  mGlobe->ShowUserLegend();
  EXPECT_EQ(Names(EZ3DcomActivate).size(), 15u) << "rows 2 to 16 (row 1's colour is no palette colour)";
  EXPECT_EQ(Ui().texts.count("UsrLegTxt17"), 0u);
}

TEST_F(UserLegend, DeletingAColourTakesItsFilledPolygonsOnly) {
  for (int colour : {2, 9, 2, 4}) {
    auto* p = new CGL_TessObject;
    p->mColorIndex = colour;
    mGlobe->mTessObjects.push_back(p);
  }
  // Makes the second polygon of colour 2 the current shape, so that the deletion below has a
  // pointer to clear.
  mGlobe->mDrawLine.mCurrentShape = mGlobe->mTessObjects[2];
  mGlobe->DeleteTessObjectsOfColour(2);
  ASSERT_EQ(mGlobe->mTessObjects.size(), 2u);
  // The survivors keep their relative order: 2 9 2 4 becomes 9 4.
  EXPECT_EQ(mGlobe->mTessObjects[0]->mColorIndex, 9);
  EXPECT_EQ(mGlobe->mTessObjects[1]->mColorIndex, 4);
  EXPECT_EQ(mGlobe->mDrawLine.mCurrentShape, nullptr) << "a deleted shape is not kept current";
  mGlobe->ClearTessObjects();
  EXPECT_TRUE(mGlobe->mTessObjects.empty());
}

TEST_F(UserLegend, FilledPolygonsAreDrawnInFrontOfTheGlobeOnly) {
  glViewport(0, 0, kWidth, kHeight);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The view spans 80 units across, so on a viewport 1280 pixels wide one unit is 16 pixels. The
  // front square is centred at x = 0, pixel 640, and the back one at x = 20, pixel 640 + 20 * 16 =
  // 960.
  glOrtho(-40, 40, -25, 25, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  mGlobe->DrawTessObjects();  // no polygon: nothing, no state touched
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  const CVector3<double> front[4] = {{-5, -5, 20}, {5, -5, 20}, {5, 5, 20}, {-5, 5, 20}};
  const CVector3<double> back[4] = {{15, -5, -20}, {25, -5, -20}, {25, 5, -20}, {15, 5, -20}};
  const float red[4] = {1, 0, 0, 1};
  // The two squares lie side by side on the screen, so the front one cannot cover the back one and
  // hide a missing cut.
  for (const CVector3<double>* quad : {front, back}) {
    auto* p = new CGL_TessObject;
    p->CreateTess({&quad[0], &quad[1], &quad[2], &quad[3]}, red);
    mGlobe->mTessObjects.push_back(p);
  }
  // Switched on only so that the last check can tell whether drawing puts the lighting state back.
  glEnable(GL_LIGHTING);
  mGlobe->DrawTessObjects();
  testsupport::CPixels p;
  p.Grab(kWidth, kHeight);
  // Half transparent red over black gives a red of about 127, well above the limit of 0x60 = 96.
  EXPECT_GT(p.AtGL(640, 400) >> 24, 0x60u) << "the front polygon, half transparent red";
  EXPECT_EQ(testsupport::Rgb(p.AtGL(640 + 320, 400)), 0u) << "the polygon behind the globe is cut";
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

}  // namespace
