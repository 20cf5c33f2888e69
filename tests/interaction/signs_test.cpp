// Signs: the atlas cells, the rows of the two list boxes, placing, the quadrangle on the sphere,
// turning, scaling, moving, deleting, and drawing and picking on llvmpipe.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "graphics/GLHeaders.h"
#include "interaction/Signs.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/OffscreenContext.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

class Signs : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // The corner tests read cell rectangles straight from this table, and placing accepts only
    // cell numbers it contains, so it is filled before each test body runs.
    mGlobe->mSignCells = BuildSignCells();
  }
  // The longitude angle (radians) of a corner on the sphere.
  static double LonAngle(const CVector3<double>& p) { return std::atan2(p.z, p.x); }
};

TEST_F(Signs, TheAtlasHasTheGridAndTheTableCells) {
  const std::vector<CRectT<int>> cells = BuildSignCells();
  ASSERT_EQ(cells.size(), 143u);
  const struct {
    // Cells 0 to 116 form a grid of 13 columns and 9 rows, each 75 x 90 pixels. Cell 116 = 8 * 13
    // + 12 therefore starts at x = 12 * 75 = 900, y = 8 * 90 = 720. From 117 on the rectangles
    // come from a table and have sizes of their own.
    int cell, x0, y0, x1, y1;
  } cases[] = {{0, 0, 0, 75, 90},        {14, 75, 90, 150, 180},     {116, 900, 720, 975, 810},
               {117, 0, 810, 75, 900},   {130, 685, 895, 745, 990},  {142, 619, 967, 707, 1020}};
  for (const auto& c : cases) {
    EXPECT_EQ(cells[c.cell].x0, c.x0) << c.cell;
    EXPECT_EQ(cells[c.cell].y0, c.y0) << c.cell;
    EXPECT_EQ(cells[c.cell].x1, c.x1) << c.cell;
    EXPECT_EQ(cells[c.cell].y1, c.y1) << c.cell;
  }
}

TEST_F(Signs, TheListRowsAlternateFromSignlist2InTheOrderOfTheKeys) {
  const std::vector<SSignListRow> rows = BuildSignListRows();
  ASSERT_EQ(rows.size(), 142u) << "117 grid cells and 25 extra thumbnails; cell 142 has none";
  // Rows alternate by index: even ones go to list 1 (Signlist2), odd ones to list 0 (Signlist1).
  // That holds across the change from grid to extra thumbnails, so row 117 lands in list 0.
  EXPECT_EQ(rows[0].mDesc.mCell, 33);
  EXPECT_EQ(rows[0].mList, 1);
  EXPECT_EQ(rows[1].mDesc.mCell, 34);
  EXPECT_EQ(rows[1].mList, 0);
  EXPECT_EQ(rows[11].mDesc.mCell, 17) << "121 and 120 of the order table lie beyond the grid and change nothing";
  EXPECT_EQ(rows[20].mDesc.mCell, 98);
  // The order table supplies rows 0 to 20. The other 96 grid cells fill rows 21 to 116, which puts
  // cell 117 at row 117.
  EXPECT_EQ(rows[21].mDesc.mCell, 0) << "then the grid in cell order";
  EXPECT_EQ(rows[22].mDesc.mCell, 1);
  EXPECT_EQ(rows[117].mDesc.mCell, 117);
  EXPECT_EQ(rows[117].mList, 0) << "the first extra thumbnail goes to Signlist1";
  EXPECT_EQ(rows[141].mDesc.mCell, 141);
  // Thumbnails of the grid: 30 x 36 pixels from (25, 410).
  EXPECT_EQ(rows[0].mDesc.mX0, 25 + 30 * 7);
  // Cell 33 = 2 * 13 + 7 is column 7, row 2. Its thumbnail thus runs from x = 25 + 210 = 235 to
  // 265 and from y = 410 + 72 = 482 to 518.
  EXPECT_EQ(rows[0].mDesc.mY0, 410 + 36 * 2);
  EXPECT_EQ(rows[0].mDesc.mX1, 55 + 30 * 7);
  EXPECT_EQ(rows[0].mDesc.mY1, 446 + 36 * 2);
}

TEST_F(Signs, TheListBoxesGetTheThumbnailsOfTheInterfaceTableau) {
  Ui().placed.insert("Signlist1");
  Ui().placed.insert("Signlist2");
  // Width and height differ so that a coordinate divided by the wrong one shows up in the
  // fractions below.
  Ui().tabMinoSize[0] = 1024;
  Ui().tabMinoSize[1] = 2048;
  mGlobe->InitSignListbox();
  const auto added = Ui().CallsOf(EZ3DcomLBAddImage);
  ASSERT_EQ(added.size(), 142u);
  EXPECT_EQ(added[0].name, "Signlist2");
  EXPECT_EQ(added[1].name, "Signlist1");
  // Pixel edges are passed as fractions of the tableau: 235 is the left edge of cell 33, 518 its
  // larger y edge.
  EXPECT_FLOAT_EQ(added[0].floats[0], 235.0f / 1024);
  EXPECT_FLOAT_EQ(added[0].floats[3], 518.0f / 2048);
  EXPECT_EQ(mGlobe->mSignRows[0].size(), 71u);
  EXPECT_EQ(mGlobe->mSignRows[1].size(), 71u);
  // mSignRows turns a row of a list box back into a cell number. It has to be filled in the same
  // order as the images, or a chosen row would place a different sign.
  EXPECT_EQ(mGlobe->mSignRows[1][0], 33);
  EXPECT_EQ(mGlobe->mSignRows[0][0], 34);
}

TEST_F(Signs, WithoutTheTableauOrAListBoxTheListsStayEmpty) {
  Ui().placed.insert("Signlist1");
  mGlobe->InitSignListbox();  // Signlist2 is missing
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomLBAddImage).empty());
  Ui().placed.insert("Signlist2");
  // The tableau's width divides the thumbnail coordinates, so with a width of 0 no rows may be
  // built even though both list boxes are there.
  Ui().tabMinoSize[0] = 0;
  mGlobe->InitSignListbox();
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomLBAddImage).empty());
  EXPECT_TRUE(mGlobe->mSignRows[0].empty());
}

TEST_F(Signs, PlacingSelectsTheNewSignAndBlinksTheCrosshair) {
  Ui().placed = {"TrimTabDlg", "MnkMenuShadow2"};
  mGlobe->PlaceSign(5, 10, 50);
  // This pointer is read again after the second placing, so adding a sign must not move the ones
  // already in the list.
  SSignPos* first = mGlobe->mSelectedSign;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->mFlags, SIGN_SELECTED);
  EXPECT_EQ(first->mCell, 5);
  EXPECT_FLOAT_EQ(first->mScale, 1.0f);
  EXPECT_FALSE(first->mCornersValid);
  ASSERT_EQ(mGlobe->mEvents.Events().size(), 1u);
  EXPECT_STREQ(mGlobe->mEvents.Events()[0].mBlink->mName, "MnkFadenkreuz");
  EXPECT_EQ(mGlobe->mEvents.Events()[0].mBlink->mBlinks, 10);
  EXPECT_EQ(Names(EZ3DcomActivate), (std::vector<std::string>{"TrimTabDlg", "MnkMenuShadow2"}));

  // The zoom distance decides whether placing starts a blink event. The count staying at 1 shows
  // that the second sign added none.
  gContext.gZoomDistanceKm = 1.0f;
  mGlobe->PlaceSign(142, 11, 51);
  EXPECT_EQ(mGlobe->mEvents.Events().size(), 1u) << "at 1 km no blinking";
  // Only one sign carries the selected flag: placing the next one clears it on the former.
  EXPECT_EQ(first->mFlags, 0);
  EXPECT_EQ(mGlobe->mSelectedSign->mNumber, first->mNumber + 1);
  // Valid cells are 0 to 142, so -1 and 143 are the nearest numbers outside on either side.
  for (int bad : {-1, 143, 100000}) mGlobe->PlaceSign(bad, 0, 0);
  EXPECT_EQ(mGlobe->mSignList.Count(), 2) << "no cell, no sign";
}

TEST_F(Signs, TheQuadrangleSpansItsCellWidenedByTheLatitude) {
  SSignPos sign;
  sign.mLongitude = 10;
  sign.mLatitude = 60;
  CVector3<double> c[4];
  SignCorners(sign, mGlobe->mSignCells[0], c);
  // One pixel of the atlas is 0.000003 degrees at scale 1, so a cell 75 pixels wide spans 0.000225
  // degrees before widening.
  const double w = 0.000225 * kPi / 180;  // 75 pixels of 0.000003 degrees
  // The cosine of 60 degrees is 0.5 and the expected factor is 1.5, not the 2 that dividing by the
  // cosine would give.
  EXPECT_NEAR(std::fabs(LonAngle(c[0]) - LonAngle(c[1])), w * 1.5, 1e-12) << "widened by cos 60";
  for (const CVector3<double>& p : c) EXPECT_NEAR(std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z), 25.0, 1e-9);
  // Corners 0 and 2 lie on opposite edges in latitude. The height is the plain 90 pixels *
  // 0.000003 degrees, as only the width is widened.
  EXPECT_NEAR(std::asin(c[2].y / 25.0) - std::asin(c[0].y / 25.0), 90 * 0.000003 * kPi / 180, 1e-12);
  sign.mScale = 100;
  CVector3<double> big[4];
  SignCorners(sign, mGlobe->mSignCells[0], big);
  // Scale multiplies the widened width: 100 * 1.5 = 150 times the base width.
  EXPECT_NEAR(std::fabs(LonAngle(big[0]) - LonAngle(big[1])), w * 150, 1e-10);
}

TEST_F(Signs, TurningScalingAndMovingTheSelectedSign) {
  mGlobe->ScaleSelectedSign(true);  // none selected: nothing
  mGlobe->PlaceSign(0, 10, 50);
  SSignPos& s = *mGlobe->mSelectedSign;
  s.mScale = 99.5f;
  mGlobe->ScaleSelectedSign(true);
  // A step is one percent and the limit is checked before it: 99.5 is below 100, so it grows to
  // 99.5 * 1.01 = 100.495. The next call finds the scale above 100 and leaves it.
  EXPECT_NEAR(s.mScale, 100.495, 1e-3);
  mGlobe->ScaleSelectedSign(true);
  EXPECT_NEAR(s.mScale, 100.495, 1e-3) << "not above 100";
  // 0.5 is the lower limit, and a sign already there is not shrunk further.
  s.mScale = 0.5f;
  mGlobe->ScaleSelectedSign(false);
  EXPECT_FLOAT_EQ(s.mScale, 0.5f);
  mGlobe->RotateSelectedSign(0.07853981634397f);
  EXPECT_FLOAT_EQ(s.mRotation, 0.07853981634397f);

  mGlobe->mRotZ = 90;
  // The move is turned by the heading in degrees before it is applied: at 90, (2, 0) becomes (0,
  // 2) and latitude 50 goes to 52. At heading 0 the two numbers go to longitude and latitude
  // unchanged.
  mGlobe->MoveSign(2, 0);
  EXPECT_NEAR(s.mLongitude, 10, 1e-12);
  EXPECT_NEAR(s.mLatitude, 52, 1e-12) << "with heading 90 a horizontal move changes the latitude";
  mGlobe->mRotZ = 0;
  mGlobe->MoveSign(-1, 3);
  EXPECT_NEAR(s.mLongitude, 9, 1e-12);
  EXPECT_NEAR(s.mLatitude, 55, 1e-12);
  EXPECT_FALSE(s.mCornersValid);
}

TEST_F(Signs, DeletingTakesTheSelectedSignOnly) {
  mGlobe->DeleteSelectedSign();
  mGlobe->PlaceSign(1, 0, 0);
  mGlobe->PlaceSign(2, 0, 0);
  mGlobe->mSelectedSign = nullptr;
  mGlobe->DeleteSelectedSign();
  EXPECT_EQ(mGlobe->mSignList.Count(), 2);
  // Taking the head of the list also checks that mFirst moves on to the second sign.
  mGlobe->mSelectedSign = mGlobe->mSignList.mFirst;
  mGlobe->DeleteSelectedSign();
  ASSERT_EQ(mGlobe->mSignList.Count(), 1);
  EXPECT_EQ(mGlobe->mSignList.mFirst->mCell, 2);
  // The selection must be cleared with the sign, or it would point to a deleted one.
  EXPECT_EQ(mGlobe->mSelectedSign, nullptr);
}

// The globe's camera 35 units in front of the sphere; a sign at longitude 90 faces it.
class SignPixels : public Signs {
 protected:
  void SetUp() override {
    Signs::SetUp();
    // With every texel the same colour, the pixel checks don't depend on which part of the texture
    // a cell maps to.
    const unsigned char magenta[4 * 4 * 3] = {255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255,
                                              255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255,
                                              255, 0, 255, 255, 0, 255, 255, 0, 255, 255, 0, 255};
    ASSERT_TRUE(mGlobe->mSignTexture.CreateFromRGB(magenta, 4, 4, nullptr));
  }
  void TearDown() override {
    mGlobe->mSignTexture.DeleteTexture();
    Signs::TearDown();
  }
  // Draws the signs, grabs the picture and then replaces both matrices. A pick that read the
  // current GL matrices would miss, so picking after this has to rely on what was kept from the
  // drawing.
  testsupport::CPixels Frame() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, static_cast<double>(kWidth) / kHeight, 1, 100);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(0, 0, 60, 0, 0, 0, 0, 1, 0);
    glDisable(GL_LIGHTING);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mGlobe->DrawSigns();
    testsupport::CPixels p;
    p.Grab(kWidth, kHeight);
    // The interface's 2D pass comes after the globe: the press sees its matrices.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    return p;
  }
};

TEST_F(SignPixels, ADrawnSignIsPickedWhereItLiesAndShowsItsSelection) {
  mGlobe->PlaceSign(0, 90, 0);
  SSignPos* sign = mGlobe->mSelectedSign;
  // Set directly, as scaling by steps stops near 100. The height becomes 90 * 0.000003 * 20000 =
  // 5.4 degrees, about 65 rows above the equator, so row 415 is inside and row 380 outside.
  sign->mScale = 20000;  // about 75 pixels wide at this distance
  EXPECT_FALSE(mGlobe->PickSign(640, 400)) << "a sign never drawn cannot be picked";
  // Clearing the flag by hand keeps the outline out of the first frame and proves that the flag
  // seen later was set by PickSign.
  mGlobe->mSignList.mFirst->mFlags = 0;
  testsupport::CPixels p = Frame();
  ASSERT_TRUE(sign->mCornersValid);
  // The quadrangle's lower edge lies on the equator, at the window's middle row.
  const int inside = 400 + 15;
  EXPECT_EQ(testsupport::Rgb(p.AtGL(640, inside)), 0xFF00FFu);
  EXPECT_EQ(testsupport::Rgb(p.AtGL(640, 400 - 20)), 0u);
  EXPECT_EQ(testsupport::Rgb(p.AtGL(640 + 150, inside)), 0u);
  EXPECT_TRUE(mGlobe->PickSign(640, inside));
  EXPECT_EQ(mGlobe->mSelectedSign, sign);
  EXPECT_EQ(sign->mFlags, SIGN_SELECTED);
  // A miss is not neutral: it also drops the current selection.
  EXPECT_FALSE(mGlobe->PickSign(640 + 150, inside));
  EXPECT_EQ(mGlobe->mSelectedSign, nullptr);
  EXPECT_EQ(sign->mFlags, 0);

  // Selected, it is outlined in green.
  ASSERT_TRUE(mGlobe->PickSign(640, inside));
  p = Frame();
  int green = 0;
  for (int x = 560; x < 720; ++x)
    for (int y = 395; y < 500; ++y)
      if (testsupport::Rgb(p.AtGL(x, y)) == 0x00FF00u) ++green;
  // A lower bound is enough, since the exact number of outline pixels depends on how the lines are
  // rasterised.
  EXPECT_GT(green, 100);
}

TEST_F(SignPixels, SignsOfCellsOutsideTheAtlasAreNeverDrawn) {
  mGlobe->PlaceSign(0, 90, 0);
  mGlobe->mSelectedSign->mScale = 20000;
  for (int bad : {-1, 143}) {
    // PlaceSign refuses such cells, so the number is written into a sign that already exists.
    mGlobe->mSelectedSign->mCell = bad;  // as a scene might bring it
    const testsupport::CPixels p = Frame();
    // Without valid corners the sign can't be picked either.
    EXPECT_FALSE(mGlobe->mSelectedSign->mCornersValid);
    EXPECT_EQ(testsupport::Rgb(p.AtGL(640, 415)), 0u);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
