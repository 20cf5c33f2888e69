// The pen, line, polygon and measuring tools driven by the mouse through the window's queue, on the
// off-screen context: strokes keep the longitudes and latitudes under the pointer (the scene
// format's coordinates) and are drawn where the pointer went, across the date line too.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "graphics/Host.h"
#include "interaction/Measuring.h"
#include "interaction/MessKreis.h"
#include "tests/interaction/TerraxHarness.h"
#include "tests/support/OffscreenContext.h"

using neighbours::Called;
using testui::CTerraxHarness;
using testui::Ui;

namespace {

constexpr int kSize = 400;  // the window and the frame, pixels
constexpr double kRadius = 25;
// The position reader gives a point to one step of its ramp: in degrees and in scene units.
constexpr double kDegrees = neighbours::kRampStep;
constexpr double kSceneUnits = kRadius * kDegrees * M_PI / 180 * 1.5;

// The test's view, kept apart from the GL state: the program's frames set their own camera.
struct SView {
  GLdouble modelview[16], projection[16];
  GLint viewport[4];
};
SView gView;

// Puts the test's view into the GL state, for drawing the strokes.
void ApplyView() {
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixd(gView.projection);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixd(gView.modelview);
  glViewport(gView.viewport[0], gView.viewport[1], gView.viewport[2], gView.viewport[3]);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
}

// An orthographic view of the globe, 60 units across, with the longitude at the centre of the
// window and the equator across its middle; the globe's centre at the eye's origin.
void View(double centreLon) {
  testsupport::UseTestContext(kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(-30, 30, -30, 30, -100, 100);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotated(90 - centreLon, 0, 1, 0);
  glGetDoublev(GL_MODELVIEW_MATRIX, gView.modelview);
  glGetDoublev(GL_PROJECTION_MATRIX, gView.projection);
  glGetIntegerv(GL_VIEWPORT, gView.viewport);
  ApplyView();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// The globe point under a window point (pixels from the top left), as the position reader finds
// it for the view: false beside the globe.
bool PointUnder(int x, int y, double* lon, double* lat) {
  const double wx = x + 0.5, wy = kSize - y - 0.5;
  double n[3], f[3];
  gluUnProject(wx, wy, 0, gView.modelview, gView.projection, gView.viewport, &n[0], &n[1], &n[2]);
  gluUnProject(wx, wy, 1, gView.modelview, gView.projection, gView.viewport, &f[0], &f[1], &f[2]);
  const double d[3] = {f[0] - n[0], f[1] - n[1], f[2] - n[2]};
  const double a = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  const double b = 2 * (n[0] * d[0] + n[1] * d[1] + n[2] * d[2]);
  const double c = n[0] * n[0] + n[1] * n[1] + n[2] * n[2] - kRadius * kRadius;
  const double disc = b * b - 4 * a * c;
  if (disc < 0) return false;
  const double t = (-b - std::sqrt(disc)) / (2 * a);  // the side towards the viewer
  const double p[3] = {n[0] + t * d[0], n[1] + t * d[1], n[2] + t * d[2]};
  *lat = std::asin(p[1] / kRadius) * 180 / M_PI;
  *lon = std::atan2(p[2], -p[0]) * 180 / M_PI;
  return true;
}

CVector3<double> SpherePoint(double lon, double lat) {
  const double p = lat * M_PI / 180, l = lon * M_PI / 180;
  return CVector3<double>(-kRadius * std::cos(p) * std::cos(l), kRadius * std::sin(p), kRadius * std::cos(p) * std::sin(l));
}

// The frame's pen drawings and filled polygons on black, read back (the program's frames leave
// their own clear colour).
testsupport::CPixels Draw(C3DTerrax& g) {
  ApplyView();
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  g.DrawDrawLines();
  glDisable(GL_LIGHTING);
  for (CGL_TessObject* area : g.mTessObjects) area->Draw();
  testsupport::CPixels pixels;
  pixels.Grab(kSize, kSize);
  return pixels;
}

// The user palette's colour 4, the pen's.
bool IsPenColour(uint32_t rgba) {
  float want[4];
  C3DTerrax::GetPaletteColour(4, want);
  const int r = (rgba >> 24) & 0xFF, g = (rgba >> 16) & 0xFF, b = (rgba >> 8) & 0xFF;
  return std::abs(r - std::lround(want[0] * 255)) <= 3 && std::abs(g - std::lround(want[1] * 255)) <= 3 &&
         std::abs(b - std::lround(want[2] * 255)) <= 3;
}
bool IsBackground(uint32_t rgba) { return testsupport::Rgb(rgba) == 0; }

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    SGraphicsHost host = GraphicsHost();  // with the position reader's colour pass
    host.stdColor = GetStdColor;
    SetGraphicsHost(host);
    View(10);
    neighbours::gPointUnder = PointUnder;
    gContext.gZoomDistanceKm = 6400;
  }
  void TearDown() override { SetGraphicsHost(SGraphicsHost()); }

  // The pen in one of its kinds, with palette colour 4.
  void Pen(const char* kind) {
    h.ClickElement(kind, 1);
    h.ClickElement("UsrColBt05", 1);
    neighbours::gPointUnder = PointUnder;
    Ui().hovered = 0;
    Ui().clickName.clear();
  }
  // A press, moves in steps of 4 pixels and the release, from (x0, y0) to (x1, y1).
  std::vector<std::pair<int, int>> Drag(int x0, int y0, int x1, int y1) {
    std::vector<std::pair<int, int>> at;
    h.Press(x0, y0);
    const int steps = std::max(std::abs(x1 - x0), std::abs(y1 - y0)) / 4;
    for (int i = 1; i <= steps; ++i) {
      const int x = x0 + (x1 - x0) * i / steps, y = y0 + (y1 - y0) * i / steps;
      h.Move(x, y);
      at.emplace_back(x, y);
    }
    h.Release(x1, y1);
    return at;
  }

  CTerraxHarness h{testui::RecordingSendCommand, kSize, kSize};
};

}  // namespace

TEST_F(Drawing, AFreeHandStrokeKeepsThePointsUnderThePointerAndIsDrawnThere) {
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftDrawBt");
  const std::vector<std::pair<int, int>> at = Drag(100, 210, 300, 170);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
  EXPECT_NE(g.mAktLine, nullptr);
  h.Move(310, 170);
  EXPECT_EQ(g.mAktLine, nullptr);  // a move with the button up ends it
  EXPECT_EQ(g.mDrawLine.mLast->mPointCount, static_cast<int>(at.size()));

  std::vector<SStdLine*> records;
  g.mDrawLine.SaveStdVector(records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->mDrawMode, DRAWMODE_FREEHAND);
  EXPECT_EQ(records[0]->mColorIndex, 4);
  EXPECT_FLOAT_EQ(records[0]->mWidth, 8);
  ASSERT_EQ(records[0]->mVertices3D.size(), at.size());
  for (size_t i = 0; i < at.size(); ++i) {
    double lon, lat;
    ASSERT_TRUE(PointUnder(at[i].first, at[i].second, &lon, &lat));
    const CVector3<double> want = SpherePoint(lon, lat);
    EXPECT_NEAR(records[0]->mVertices3D[i]->x, want.x, kSceneUnits) << i;
    EXPECT_NEAR(records[0]->mVertices3D[i]->y, want.y, kSceneUnits) << i;
    EXPECT_NEAR(records[0]->mVertices3D[i]->z, want.z, kSceneUnits) << i;
  }
  CGL_DrawLine::FreeStdVector(records);

  const testsupport::CPixels p = Draw(g);
  // (The very end of a line strip is the one pixel a line may leave out.)
  for (size_t i = 0; i + 1 < at.size(); ++i)
    EXPECT_TRUE(IsPenColour(p.At(at[i].first, at[i].second))) << at[i].first << "," << at[i].second;
  EXPECT_TRUE(IsBackground(p.At(200, 120)));
  EXPECT_TRUE(IsBackground(p.At(200, 260)));
}

TEST_F(Drawing, AClickWithoutMovementLeavesADot) {
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftDrawBt");
  h.Click(250, 150);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
  EXPECT_TRUE(g.mDrawLine.mLast->IsDot());
  ASSERT_NE(g.mUserLegendList.mFirst, nullptr);
  EXPECT_EQ(g.mUserLegendList.mFirst->mColorIndex, 4) << "the pen's colour joins the user legend";
  const testsupport::CPixels p = Draw(g);
  EXPECT_TRUE(IsPenColour(p.At(250, 150)));
  EXPECT_TRUE(IsPenColour(p.At(252, 148)));  // as wide as the stroke
  EXPECT_TRUE(IsBackground(p.At(260, 150)));
  // A click beside the globe leaves nothing.
  h.Click(5, 5);
  EXPECT_EQ(g.mDrawLine.GetLineCount(), 1);
}

TEST_F(Drawing, APolylineAcrossTheDateLineRunsTheShortWay) {
  View(180);
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftLineBt");
  h.Click(170, 200);
  h.Click(230, 200);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);  // every click a point of the one polyline
  std::vector<SStdLine*> records;
  g.mDrawLine.SaveStdVector(records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->mDrawMode, DRAWMODE_POLYLINE);
  ASSERT_EQ(records[0]->mVertices2D.size(), 2u);
  double lon, lat;
  ASSERT_TRUE(PointUnder(170, 200, &lon, &lat));
  EXPECT_NEAR(records[0]->mVertices2D[0]->x, lon, kDegrees);
  EXPECT_GT(records[0]->mVertices2D[0]->x, 160);
  ASSERT_TRUE(PointUnder(230, 200, &lon, &lat));
  EXPECT_NEAR(records[0]->mVertices2D[1]->x, lon, kDegrees);
  EXPECT_LT(records[0]->mVertices2D[1]->x, -160);  // a geographic longitude, west of the date line
  EXPECT_NEAR(records[0]->mVertices2D[1]->y, lat, kDegrees);
  CGL_DrawLine::FreeStdVector(records);

  const testsupport::CPixels p = Draw(g);
  for (int x : {175, 190, 200, 210, 225}) EXPECT_TRUE(IsPenColour(p.At(x, 200))) << x;
  EXPECT_TRUE(IsBackground(p.At(200, 190)));
}

TEST_F(Drawing, AStraightLineRunsFromTheFirstPointToTheLastAndAShortOneShows) {
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftDrawBt");
  g.mDrawLine.mKind = DRAWMODE_LINE;  // as the control codes choose it
  Drag(150, 250, 250, 250);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
  std::vector<SStdLine*> records;
  g.mDrawLine.SaveStdVector(records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->mDrawMode, DRAWMODE_LINE);
  double lon, lat;
  ASSERT_TRUE(PointUnder(154, 250, &lon, &lat));
  EXPECT_NEAR(records[0]->mS1, lon, kDegrees);
  EXPECT_NEAR(records[0]->mT1, lat, kDegrees);
  ASSERT_TRUE(PointUnder(250, 250, &lon, &lat));
  EXPECT_NEAR(records[0]->mS2, lon, kDegrees);
  EXPECT_NEAR(records[0]->mT2, lat, kDegrees);
  EXPECT_FLOAT_EQ(records[0]->mScale, 0.5f);  // the pen model's height
  CGL_DrawLine::FreeStdVector(records);
  testsupport::CPixels p = Draw(g);
  for (int x : {170, 200, 245}) EXPECT_TRUE(IsPenColour(p.At(x, 250))) << x;

  // A line shorter than one step (here 2 degrees, about 6 pixels) still shows, its ends marked.
  g.mDrawLine.RemoveAll();
  g.mPenModelHeight = 2;
  h.Press(200, 320);
  h.Move(201, 320);
  h.Move(205, 320);
  h.Release(205, 320);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
  p = Draw(g);
  EXPECT_EQ(testsupport::Rgb(p.At(201, 320)), 0xFF0000u);  // the red marks
  EXPECT_EQ(testsupport::Rgb(p.At(205, 320)), 0xFF0000u);
  EXPECT_TRUE(IsPenColour(p.At(203, 323)));  // the line, wider than the marks
}

TEST_F(Drawing, APolygonGrowsWithEveryClickAndKeepsOneFilledShape) {
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftPolyBt");
  h.Click(150, 150);
  h.Click(250, 150);
  // A click on the interface between two points does not start a second shape.
  h.ClickElement("LexikonBt", 1);
  Ui().hovered = 0;
  Ui().clickName.clear();
  h.Click(200, 250);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
  auto* polygon = dynamic_cast<CVertexPolyline*>(g.mDrawLine.mLast);
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->mClicked.size(), 3u);
  EXPECT_TRUE(polygon->mFilled);
  EXPECT_EQ(g.mCurrentFilledPolyline, polygon);
  ASSERT_EQ(g.mTessObjects.size(), 1u);
  testsupport::CPixels p = Draw(g);
  EXPECT_FALSE(IsBackground(p.At(200, 180)));  // inside the triangle

  // A new kind ends the polygon: the next clicks make a second one, the first keeps its fill.
  h.ClickElement("MnkStiftPolyBt", 1);
  Ui().hovered = 0;
  Ui().clickName.clear();
  h.Click(100, 300);
  h.Click(140, 300);
  h.Click(120, 340);
  EXPECT_EQ(g.mDrawLine.GetLineCount(), 2);
  EXPECT_EQ(g.mTessObjects.size(), 2u);
  p = Draw(g);
  EXPECT_FALSE(IsBackground(p.At(200, 180)));
  EXPECT_FALSE(IsBackground(p.At(120, 312)));

  std::vector<SStdLine*> records;
  g.mDrawLine.SaveStdVector(records);
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0]->mDrawMode, DRAWMODE_POLYGON);
  CGL_DrawLine::FreeStdVector(records);
}

TEST_F(Drawing, FreeHandFilledFillsOnlyTheStrokeOfThePress) {
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftDrawBt");
  Drag(120, 120, 200, 160);  // an outline drawn unfilled
  Pen("MnkStiftFillBt");
  h.Click(300, 300);  // a dot: nothing to fill, and the older outline stays as it is
  EXPECT_TRUE(g.mTessObjects.empty());
  EXPECT_FALSE(g.mDrawLine.mFirst->mFilled);
  Drag(150, 250, 250, 280);
  EXPECT_EQ(g.mTessObjects.size(), 1u);
  EXPECT_TRUE(g.mDrawLine.mLast->mFilled);
}

TEST_F(Drawing, TheMiddleButtonOnThePenModelStartsAPlainPolyline) {
  CTestGlobe& g = h.Globe();
  Pen("MnkStiftPolyBt");
  h.Click(150, 150);
  CVertexList* polygon = g.mAktLine;
  ASSERT_NE(polygon, nullptr);
  C3DObjectListElem pen;
  gPenObject = &pen;
  g.mHoveredObject = &pen;
  g.mDrawLine.mWidth = 3;
  h.MiddlePress(200, 200);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 2);
  auto* stroke = dynamic_cast<CVertexPolyline*>(g.mAktLine);
  ASSERT_NE(stroke, nullptr);
  EXPECT_NE(stroke, polygon);
  EXPECT_FALSE(stroke->mFilled);
  EXPECT_EQ(stroke->mPointCount, 0);
  EXPECT_DOUBLE_EQ(stroke->mRadiusX, 25.05);
  EXPECT_FLOAT_EQ(stroke->mWidth, 3);
  EXPECT_FLOAT_EQ(stroke->mColor[2], 1);  // the drawing's base colour, blue
  EXPECT_FLOAT_EQ(stroke->mColor[0], 0);
  h.MiddleRelease(200, 200);
  // Without the pen model under the pointer the middle button draws nothing.
  g.mHoveredObject = nullptr;
  h.MiddlePress(210, 210);
  h.MiddleRelease(210, 210);
  EXPECT_EQ(g.mDrawLine.GetLineCount(), 2);
  gPenObject = nullptr;
}

TEST_F(Drawing, ThePointerAddsNoPointAndRemovedStrokesAreForgotten) {
  CTestGlobe& g = h.Globe();
  g.SetStiftVertex();  // the pointer tool
  EXPECT_EQ(g.mDrawLine.GetLineCount(), 0);

  // The polyline being drawn is removed (undo, a control code): the next click starts a new one.
  Pen("MnkStiftLineBt");
  h.Click(150, 150);
  h.Click(200, 150);
  ASSERT_NE(g.mAktLine, nullptr);
  g.mDrawLine.RemoveLastLine();
  h.Click(250, 150);
  ASSERT_EQ(g.mDrawLine.GetLineCount(), 1);
  EXPECT_EQ(g.mDrawLine.mLast->mPointCount, 1);
  EXPECT_EQ(g.mAktLine, g.mDrawLine.mLast);

  // So are a removed polygon and a removed measuring leg.
  Pen("MnkStiftPolyBt");
  h.Click(150, 250);
  g.mDrawLine.RemoveAll();
  h.Click(160, 250);
  EXPECT_EQ(g.mDrawLine.GetLineCount(), 1);
  EXPECT_EQ(g.mCurrentFilledPolyline, g.mDrawLine.mLast);
  g.InitMessmodus();
  h.Click(200, 200);
  g.mMessKreisList.Clear();
  g.SetStiftVertex();
  EXPECT_EQ(g.mAktMessKreis, g.mMessKreisList.mFirst);
}

TEST_F(Drawing, MeasuringLegsFollowOneAnother) {
  CTestGlobe& g = h.Globe();
  g.InitMessmodus();
  for (const auto& xy : {std::make_pair(150, 200), std::make_pair(250, 200), std::make_pair(250, 100)}) {
    h.Move(xy.first, xy.second);  // the measuring point follows the pointer
    h.Click(xy.first, xy.second);
  }
  ASSERT_EQ(g.mMessKreisList.GetCount(), 3);
  ASSERT_EQ(g.mMeasureDrawing.GetLineCount(), 3);
  double a[2], b[2], c[2];
  ASSERT_TRUE(PointUnder(150, 200, &a[0], &a[1]));
  ASSERT_TRUE(PointUnder(250, 200, &b[0], &b[1]));
  ASSERT_TRUE(PointUnder(250, 100, &c[0], &c[1]));
  const CMessKreis* first = g.mMessKreisList.mFirst;
  const CMessKreis* second = first->GetNextElem();
  // The legs keep their points as the measuring tools set them (the drawing's coordinates).
  const SLegPoint pa = LegPointOfDrawing(a[0] + 90, a[1] - 90), pb = LegPointOfDrawing(b[0] + 90, b[1] - 90),
                  pc = LegPointOfDrawing(c[0] + 90, c[1] - 90);
  EXPECT_NEAR(first->mStart.mLon, pa.mLon, kDegrees);
  EXPECT_NEAR(first->mEnd.mLon, pb.mLon, kDegrees);  // the next click ends the leg before
  EXPECT_NEAR(second->mStart.mLon, pb.mLon, kDegrees);
  EXPECT_NEAR(second->mEnd.mLat, pc.mLat, kDegrees);
  EXPECT_EQ(g.mAktMessKreis, g.mMessKreisList.mLast);
  // The measuring lines keep the clicked points, in the scene format's degrees.
  auto* line = dynamic_cast<CVertexLine*>(g.mMeasureDrawing.mFirst);
  ASSERT_NE(line, nullptr);
  EXPECT_NEAR(line->mS1, a[0], kDegrees);
  EXPECT_NEAR(line->mT1, a[1], kDegrees);
  EXPECT_EQ(gPenObject, nullptr);
}
