/*
 * Checks the drawing tool's strokes: how they are drawn, measured, removed, filled and exchanged
 * with scene records. Stroke builds one, hands it to a CGL_DrawLine and returns a pointer for the
 * test to look at, while the deletion is left to the drawing. Filled areas go into a separate list
 * that the caller owns. What is drawn is read back through OpenGL feedback, which needs
 * UseGlobeOrtho first and mode 2 on the drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "graphics/DrawLine.h"
#include "tests/graphics/gl_helpers.h"

namespace {

const float kRed[4] = {1, 0, 0, 1};

// Tests speak in plain degrees, but AddVertex expects them shifted: longitude 20, latitude 30 goes
// in as 110, -60. Scene records hold plain degrees again.
void Add(CVertexList* s, double lon, double lat, double limit = 1) { s->AddVertex(lon + 90, lat - 90, 0, limit); }

// A stroke of the kind with the points, appended to the drawing.
template <class T>
T* Stroke(CGL_DrawLine& d, std::vector<std::pair<double, double>> points, int colourIndex = 0) {
  // The colour index is set after Init, so nothing Init does can replace it. The returned pointer
  // is valid until the drawing deletes the stroke.
  T* s = new T;
  s->Init(kRed, 25, 25);
  s->mColorIndex = colourIndex;
  d.AppendVertexList(s);
  for (const auto& p : points) Add(s, p.first, p.second);
  return s;
}

// The list holds plain pointers; freeing them in a destructor also covers a test that an ASSERT
// leaves early.
struct Areas {
  ~Areas() {
    for (CGL_TessObject* a : list) delete a;
  }
  CTessObjectList list;
};

TEST(DrawLine, StartsEmptyAndDrawsNothingInMode3) {
  CGL_DrawLine d;
  EXPECT_EQ(d.mMode, 3);
  EXPECT_EQ(d.mKind, 0);
  EXPECT_FLOAT_EQ(d.mWidth, 1);
  EXPECT_FLOAT_EQ(d.mColor[2], 1);  // base colour (0, 0, 1, 1)
  Stroke<CVertexLine>(d, {{0, 0}, {10, 0}});
  UseGlobeOrtho();
  SCapture c = CaptureFeedback([&] { d.Draw(); });
  EXPECT_TRUE(c.lines.empty());
  d.mMode = 2;
  // Switched on beforehand so that the check below proves Draw turns it off.
  glEnable(GL_BLEND);
  c = CaptureFeedback([&] { d.Draw(); });
  EXPECT_FALSE(c.lines.empty());
  // The state the frame expects afterwards: lit, no blending, black.
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 0);
  EXPECT_EQ(colour[3], 1);
  // GL state outlives the test, so lighting is put back for the next one.
  glDisable(GL_LIGHTING);
}

TEST(DrawLine, RemoveLastLineTakesASingleClickAlong) {
  CGL_DrawLine d;
  CVertexList* kept = Stroke<CVertexList>(d, {{0, 0}, {1, 1}});
  CVertexList* five = Stroke<CVertexList>(d, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}});
  five->mFilled = 1;
  Stroke<CVertexList>(d, {{9, 9}});
  // One call removes the single point and the stroke before it, taking the count from 3 to 1. The
  // result is true for the filled stroke, and false for the unfilled one and for an empty drawing.
  EXPECT_TRUE(d.RemoveLastLine());
  ASSERT_EQ(d.GetLineCount(), 1);
  EXPECT_EQ(d.GetLast(), kept);
  EXPECT_FALSE(d.RemoveLastLine());
  EXPECT_FALSE(d.RemoveLastLine());
  EXPECT_EQ(d.GetLineCount(), 0);
}

// A free-hand stroke of one point (a click without movement) is a dot of the stroke's width, and
// a scene keeps it.
TEST(DrawLine, AClickLeavesADotThatScenesKeep) {
  CGL_DrawLine d;
  d.mMode = 2;
  CVertexList* dot = Stroke<CVertexList>(d, {{20, 30}}, 4);
  dot->mWidth = 8;
  UseGlobeOrtho();
  SCapture c = CaptureFeedback([&] { d.Draw(); });
  ASSERT_EQ(c.points.size(), 1u);
  EXPECT_TRUE(c.lines.empty());
  double at[3];
  OrthoToModel(c.points[0], at);
  const double lat = 30 * DEG_TO_RAD, lon = 20 * DEG_TO_RAD;
  // Longitude 20, latitude 30 at radius 25 gives x of about -20.3 and y of 12.5.
  EXPECT_NEAR(at[0], -25 * std::cos(lat) * std::cos(lon), 0.01);
  EXPECT_NEAR(at[1], 25 * std::sin(lat), 0.01);
  GLfloat size = 0;
  glGetFloatv(GL_POINT_SIZE, &size);
  EXPECT_EQ(size, 1);  // back to 1 after the dot

  std::vector<SStdLine*> records;
  d.SaveStdVector(records);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0]->mDrawMode, DRAWMODE_FREEHAND);
  ASSERT_EQ(records[0]->mVertices3D.size(), 1u);
  CGL_DrawLine loaded;
  loaded.LoadStdVector(records, nullptr);
  // Freed before the loaded drawing is used, so its strokes must have copies of the points and not
  // pointers into the records.
  CGL_DrawLine::FreeStdVector(records);
  ASSERT_EQ(loaded.GetLineCount(), 1);
  EXPECT_TRUE(loaded.GetLast()->IsDot());
  EXPECT_EQ(CaptureFeedback([&] { loaded.Draw(); }).points.size(), 1u);
  glDisable(GL_LIGHTING);
}

TEST(DrawLine, TotalLengthInKilometres) {
  CGL_DrawLine d;
  d.mMode = 2;
  Stroke<CVertexLine>(d, {{0, 0}, {1, 0}}, 0);
  UseGlobeOrtho();
  // Lengths are set while drawing, so this capture is needed although its result is not looked at.
  CaptureFeedback([&] { d.Draw(); });
  EXPECT_DOUBLE_EQ(d.GetTotalLength(), 111.2262638888889);
  // With lengths shown, straight lines measure along the ground: cos(60) of a degree of longitude.
  // (The first drawing of a line sets its plain length once more while it makes its points.)
  d.mShowLengths = 1;
  Stroke<CVertexLine>(d, {{0, 60}, {2, 60}}, 0);
  CaptureFeedback([&] { d.Draw(); });
  CaptureFeedback([&] { d.Draw(); });
  // cos(60) is 0.5, so 2 degrees at latitude 60 count as 1, and the total is 2 equatorial degrees,
  // about 222.45 km.
  EXPECT_NEAR(d.GetTotalLength(), (1 + 2 * std::cos(60 * DEG_TO_RAD)) * 111.2262638888889, 1e-6);
  glDisable(GL_LIGHTING);
}

TEST(DrawLine, RemoveByColourAndTheWalkFromTheNewest) {
  CGL_DrawLine d;
  CVertexList* a = Stroke<CVertexList>(d, {{0, 0}, {1, 1}}, 1);
  Stroke<CVertexList>(d, {{0, 0}, {1, 1}}, 2);
  CVertexList* c = Stroke<CVertexList>(d, {{0, 0}, {1, 1}}, 1);
  // Index 0 is the oldest stroke, -1 the newest, and an index past the end gives null.
  EXPECT_EQ(d.GetVertexList(0), a);
  EXPECT_EQ(d.GetVertexList(-1), c);
  EXPECT_EQ(d.GetVertexList(3), nullptr);
  // GetLast also starts the walk: GetPrevLine then steps to the middle stroke, to the oldest and
  // finally to null.
  EXPECT_EQ(d.GetLast(), c);
  EXPECT_NE(d.GetPrevLine(), nullptr);
  EXPECT_EQ(d.GetPrevLine(), a);
  EXPECT_EQ(d.GetPrevLine(), nullptr);
  d.mCurrentLine = c;
  d.RemoveByColorIndex(1);
  EXPECT_EQ(d.GetLineCount(), 1);
  EXPECT_EQ(d.GetLast()->mColorIndex, 2);
  EXPECT_EQ(d.mCurrentLine, nullptr);  // a deleted stroke is no longer current
  // A null stroke is accepted and changes nothing.
  d.DeleteVertexList(nullptr);
  d.DeleteVertexList(d.GetLast());
  EXPECT_EQ(d.GetLineCount(), 0);
  EXPECT_FALSE(d.UndoLastPoint());
}

TEST(DrawLine, FilledAreasFromTheNewestLongStroke) {
  UseGlobeOrtho();
  CGL_DrawLine d;
  Areas areas;
  d.CreateTessObject(&areas.list);
  EXPECT_TRUE(areas.list.empty());
  // Four points make an area; the newer stroke of two points is passed over.
  CVertexList* big = Stroke<CVertexList>(d, {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 4);
  Stroke<CVertexList>(d, {{0, 0}, {1, 1}}, 5);
  // Differs from the stroke's index 4, so the check below can tell which of the two the area
  // takes.
  d.mColorIndex = 7;
  d.CreateTessObject(&areas.list);
  ASSERT_EQ(areas.list.size(), 1u);
  EXPECT_EQ(big->mFilled, 1);
  EXPECT_EQ(areas.list[0]->mColorIndex, 4);  // the stroke's colour index
  d.CreateTessObject(&areas.list);           // filled strokes are not filled again
  EXPECT_EQ(areas.list.size(), 1u);

  // The polygon tool's current line is tessellated into one shape, which is reused.
  CVertexPolyline* poly = Stroke<CVertexPolyline>(d, {{20, 0}, {30, 0}, {30, 10}}, 6);
  d.mCurrentLine = poly;
  d.CreateTessObject2(&areas.list);
  ASSERT_EQ(areas.list.size(), 2u);
  CGL_TessObject* shape = d.mCurrentShape;
  EXPECT_EQ(shape, areas.list[1]);
  // The shape is made again from four points, yet the list must not grow and the pointer must stay
  // the same.
  Add(poly, 20, 10);
  d.CreateTessObject2(&areas.list);
  d.RetessCurrent();
  EXPECT_EQ(areas.list.size(), 2u);
  EXPECT_EQ(d.mCurrentShape, shape);
  EXPECT_EQ(shape->mColorIndex, 6);
  // Lets go of the line and the shape without deleting them: poly is still read below, and the
  // shape stays in the list.
  d.ClearCurrent();
  EXPECT_EQ(d.mCurrentShape, nullptr);
  EXPECT_EQ(d.mCurrentLine, nullptr);
  EXPECT_EQ(poly->mShowVertices, 0);
  d.RetessCurrent();  // nothing current: nothing happens

  CGL_DrawLine shortOnes;
  Stroke<CVertexList>(shortOnes, {{0, 0}, {1, 1}});
  Stroke<CVertexLine>(shortOnes, {{0, 0}, {5, 5}});
  // Two points enclose nothing, so neither stroke adds an area.
  shortOnes.CreateTessObject(&areas.list);
  EXPECT_EQ(areas.list.size(), 2u);
}

// Saving and loading every kind gives the same strokes back; an arrow comes back as a straight line
// and an unknown drawmode is skipped.
TEST(DrawLine, SceneRecordsRoundTrip) {
  UseGlobeOrtho();
  CGL_DrawLine d;
  // Awkward places on purpose: this stroke crosses the 180 degree meridian, and the next one runs
  // round the north pole.
  Stroke<CVertexList>(d, {{170, 10}, {-175, 12}, {-160, 14}}, 1);
  CVertexList* filled = Stroke<CVertexList>(d, {{0, 80}, {120, 85}, {-120, 85}}, 2);
  filled->mFilled = 1;
  Stroke<CVertexLine>(d, {{170, -30}, {-170, -40}}, 3);
  Stroke<CVertexArrow>(d, {{0, 0}, {5, 5}}, 4);
  Stroke<CVertexPolyline>(d, {{10, 10}, {20, 20}, {30, 10}}, 5);
  CVertexPolyline* polygon = Stroke<CVertexPolyline>(d, {{-10, -10}, {-20, -20}, {-30, -10}}, 6);
  polygon->mFilled = 1;
  Stroke<CVertexPolyline>(d, {{1, 1}}, 7);  // one click of a polyline: not saved

  std::vector<SStdLine*> records;
  d.SaveStdVector(records);
  ASSERT_EQ(records.size(), 6u);
  // Free-hand is 0 and becomes 3 when filled, a polyline is 4 and becomes 5; the arrow is saved as
  // 1 like the straight line.
  const int modes[] = {0, 3, 1, 1, 4, 5};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(records[i]->mDrawMode, modes[i]) << i;
  EXPECT_DOUBLE_EQ(records[2]->mS2, -170);
  EXPECT_DOUBLE_EQ(records[2]->mT2, -40);
  EXPECT_DOUBLE_EQ(records[5]->mVertices2D[1]->x, -20);

  // Copies of what a scene file would carry, plus a record of drawmode 2.
  struct Owned {
    float colour[4] = {0.5f, 0.25f, 1, 1};
    std::vector<CVector3<double>> v3;
    std::vector<CVector2<double>> v2;
    SStdLine line;
  };
  // The records point into their Owned, so these sit behind unique_ptr: a growing vector moves the
  // pointers and not the objects.
  std::vector<std::unique_ptr<Owned>> owned;
  std::vector<SStdLine*> scene;
  for (const SStdLine* r : records) {
    auto o = std::make_unique<Owned>();
    o->line = *r;
    o->line.mColor = o->colour;
    o->line.mWidth = 3;
    for (const CVector3<double>* p : r->mVertices3D) o->v3.push_back(*p);
    for (const CVector2<double>* p : r->mVertices2D) o->v2.push_back(*p);
    // The assignment above copied pointers to points that FreeStdVector is about to release, so
    // they are dropped here.
    o->line.mVertices3D.clear();
    o->line.mVertices2D.clear();
    // Addresses are taken once v3 is complete, since a later push_back could move its elements.
    for (CVector3<double>& p : o->v3) o->line.mVertices3D.push_back(&p);
    for (CVector2<double>& p : o->v2) o->line.mVertices2D.push_back(&p);
    scene.push_back(&o->line);
    owned.push_back(std::move(o));
  }
  CGL_DrawLine::FreeStdVector(records);
  SStdLine arrow;
  arrow.mDrawMode = DRAWMODE_ARROW;
  // The scene now has 7 records while owned still has 6, so the indices of owned match the strokes
  // that are loaded.
  scene.insert(scene.begin() + 1, &arrow);

  CGL_DrawLine loaded;
  // Set to 5 to show that loading puts the drawing's own width back to 1; the strokes keep the 3
  // of their records.
  loaded.mWidth = 5;
  Areas areas;
  loaded.LoadStdVector(scene, &areas.list);
  EXPECT_EQ(loaded.mMode, 2);
  EXPECT_FLOAT_EQ(loaded.mWidth, 1);
  ASSERT_EQ(loaded.GetLineCount(), 6);
  EXPECT_EQ(areas.list.size(), 2u);  // the two filled strokes
  EXPECT_EQ(areas.list[0]->mColorIndex, 2);
  std::vector<SStdLine*> again;
  loaded.SaveStdVector(again);
  ASSERT_EQ(again.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    const SStdLine& a = *again[i];
    const SStdLine& b = owned[i]->line;
    EXPECT_EQ(a.mDrawMode, b.mDrawMode) << i;
    EXPECT_EQ(a.mColorIndex, b.mColorIndex) << i;
    EXPECT_FLOAT_EQ(a.mWidth, 3) << i;
    EXPECT_FLOAT_EQ(a.mColor[1], 0.25f) << i;
    ASSERT_EQ(a.mVertices3D.size(), b.mVertices3D.size()) << i;
    ASSERT_EQ(a.mVertices2D.size(), b.mVertices2D.size()) << i;
    for (size_t k = 0; k < a.mVertices3D.size(); ++k) EXPECT_DOUBLE_EQ(a.mVertices3D[k]->y, b.mVertices3D[k]->y);
    for (size_t k = 0; k < a.mVertices2D.size(); ++k) EXPECT_DOUBLE_EQ(a.mVertices2D[k]->x, b.mVertices2D[k]->x);
    EXPECT_DOUBLE_EQ(a.mS1, b.mS1);
    EXPECT_DOUBLE_EQ(a.mT2, b.mT2);
    EXPECT_DOUBLE_EQ(a.mScale, b.mScale);
  }
  CGL_DrawLine::FreeStdVector(again);

  // Without a list of areas nothing is tessellated.
  CGL_DrawLine plain;
  plain.LoadStdVector(scene, nullptr);
  EXPECT_EQ(plain.GetLineCount(), 6);
}

}  // namespace
