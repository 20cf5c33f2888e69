#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "graphics/DrawLine.h"
#include "tests/graphics/gl_helpers.h"

namespace {

const float kBlue[4] = {0, 0, 1, 1};

CVector3<double> Frame(double lat, double lon, double r = 25) {
  const double p = lat * DEG_TO_RAD, l = lon * DEG_TO_RAD;
  return CVector3<double>(-r * std::cos(p) * std::cos(l), r * std::sin(p), r * std::cos(p) * std::sin(l));
}

void ExpectNear(const CVector3<double>& a, const CVector3<double>& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

void LonLat(const CVector3<double>& v, double& lon, double& lat) {
  lat = std::asin(v.y / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z)) * RAD_TO_DEG;
  lon = std::atan2(v.z, -v.x) * RAD_TO_DEG;
}

// The tools hand a point of longitude lon and latitude lat over as (lon + 90, lat - 90).
void Add(CVertexList& s, double lon, double lat, double limit = 1, double height = 0) {
  s.AddVertex(lon + 90, lat - 90, height, limit);
}

std::vector<CVector3<double>> Points(const CVertexList& s) {
  std::vector<CVector3<double>> p;
  for (const CVertexElem* e = s.mFirst; e; e = e->GetNextElem()) p.push_back(*e);
  return p;
}

// Counts of what a drawing emits, read in feedback mode.
struct Emitted {
  int points = 0;
  int lines = 0;
};

template <class F>
Emitted Emit(F draw) {
  UseGlobeOrtho();
  std::vector<float> b(1 << 20);
  glFeedbackBuffer(static_cast<GLsizei>(b.size()), GL_3D, b.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const int n = glRenderMode(GL_RENDER);
  Emitted e;
  for (int i = 0; i < n;) {
    const int token = static_cast<int>(b[i]);
    if (token == GL_POINT_TOKEN) {
      ++e.points;
      i += 4;
    } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
      ++e.lines;
      i += 7;
    } else if (token == GL_PASS_THROUGH_TOKEN) {
      i += 2;
    } else {
      i += 2 + 3 * static_cast<int>(b[i + 1]);
    }
  }
  return e;
}

TEST(Strokes, WrapDeltaTakesTheShorterWay) {
  const struct {
    double b, c, period, want;
  } cases[] = {
      {-170, 170, 360, 20},
      {170, -170, 360, -20},
      {350, 10, 360, -20},
      {90, 0, 360, 90},
      {-60, 60, 180, 60},
      {10, 5, 180, 5},
      // e and g are single precision: 360 - 359.95 + 0.1 is not 0.15 exactly.
      {0.1, 359.95, 360, static_cast<float>(360 - 359.95 + 0.1)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CVertexList::WrapDelta(c.b - c.c, c.b, c.c, c.period), c.want) << c.b << " " << c.c;
  }
}

TEST(Strokes, SubdivisionsAreBounded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double length, step;
    int want;
  } cases[] = {{10, 1, 10},
               {10.5, 1, 10},
               {0.5, 1, 1},  // shorter than one step: still one piece
               {10, 0, CVertexList::MAX_SUBDIVISION},
               {10, 1e-12, CVertexList::MAX_SUBDIVISION},
               {10, -1, 1},
               {10, nan, 1},
               {nan, 1, 0},
               {0, 1, 0},
               {0, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(CVertexList::Subdivisions(c.length, c.step), c.want) << c.step;
}

// Free-hand points lie on the sphere of the stroke's radii plus the height, with the longitudes and
// latitudes the tools gave, across the date line and up to the pole.
TEST(Strokes, FreeHandPointsAndTheirLimit) {
  CVertexList s;
  s.Init(kBlue, 25, 25);
  EXPECT_EQ(s.mFlags & OBJ_BUILT, static_cast<unsigned>(OBJ_BUILT));
  const double points[][2] = {{179.5, 10}, {-179.5, 10}, {-170, 89.5}, {10, 89.9}};
  for (const auto& p : points) Add(s, p[0], p[1], 1, 0.5);
  ASSERT_EQ(s.mPointCount, 4);
  const std::vector<CVector3<double>> got = Points(s);
  for (int i = 0; i < 4; ++i) ExpectNear(got[i], Frame(points[i][1], points[i][0], 25.5), 1e-5);

  // A point closer than limit x 0.001 to the last one is refused; the first one needs less than 1.
  EXPECT_FALSE(s.AddVertex(10 + 90, 89.9 - 90, 0.5, 1000));
  EXPECT_EQ(s.mPointCount, 4);
  CVertexList first;
  first.Init(kBlue, 25, 25);
  EXPECT_FALSE(first.AddVertex(90, -90, 0, 1000));
  EXPECT_TRUE(first.AddVertex(90, -90, 0, 999));

  SStdLine record;
  s.mColorIndex = 3;
  s.mOrientation = 1;
  s.mFilled = 1;
  s.ToStdLine(record);
  EXPECT_EQ(record.mDrawMode, DRAWMODE_FREEHAND_FILLED);
  EXPECT_EQ(record.mColor, s.mColor);
  EXPECT_EQ(record.mColorIndex, 3);
  EXPECT_TRUE(record.mOrient);
  ASSERT_EQ(record.mVertices3D.size(), 4u);
  ExpectNear(*record.mVertices3D[2], Frame(89.5, -170, 25.5), 1e-5);
}

// A straight line from 170 to -170 runs 20 degrees east across the date line; its stored ends are
// the longitudes and latitudes the tools gave.
TEST(Strokes, StraightLineAcrossTheDateLine) {
  CVertexLine line;
  line.Init(kBlue, 25, 25);
  Add(line, 170, 10);
  Add(line, -170, 10);
  EXPECT_EQ(line.mPointCount, 2);
  EXPECT_EQ(line.Count(), 1);  // the start until the first drawing
  SStdLine record;
  line.ToStdLine(record);
  EXPECT_EQ(record.mDrawMode, DRAWMODE_LINE);
  EXPECT_DOUBLE_EQ(record.mS1, 170);
  EXPECT_DOUBLE_EQ(record.mT1, 10);
  EXPECT_DOUBLE_EQ(record.mS2, -170);
  EXPECT_DOUBLE_EQ(record.mT2, 10);
  EXPECT_DOUBLE_EQ(record.mScale, 1);

  const Emitted e = Emit([&] { line.Draw(); });
  EXPECT_NEAR(line.mLength, 20, 1e-6);
  const std::vector<CVector3<double>> p = Points(line);
  ASSERT_EQ(p.size(), 21u);
  for (size_t i = 0; i < p.size(); ++i) {
    double lon, lat;
    LonLat(p[i], lon, lat);
    EXPECT_NEAR(std::remainder(lon - (170 + static_cast<double>(i)), 360), 0, 1e-4);
    EXPECT_NEAR(lat, 10, 1e-4);
  }
  EXPECT_EQ(e.points, 2);  // the two red end marks
  EXPECT_GE(e.lines, 20);
  line.CalcLength();
  EXPECT_NEAR(line.mLength, 20 * std::cos(10 * DEG_TO_RAD), 0.01);
}

// A line drawn while its end is dragged (every frame draws it) runs to the newest end, also when
// the end comes back nearer; an end given again unchanged keeps the points made.
TEST(Strokes, StraightLineFollowsItsDraggedEnd) {
  CVertexLine line;
  line.Init(kBlue, 25, 25);
  Add(line, 0, 0);
  for (double endLon : {2.0, 12.0, 5.0}) {
    SCOPED_TRACE(endLon);
    Add(line, endLon, 0);
    Emit([&] { line.Draw(); });
    const std::vector<CVector3<double>> p = Points(line);
    ASSERT_EQ(p.size(), static_cast<size_t>(endLon) + 1);
    ExpectNear(p.front(), Frame(0, 0), 1e-4);
    ExpectNear(p.back(), Frame(0, endLon), 1e-4);
  }
  const CVertexElem* made = line.mLast;
  Add(line, 5, 0);
  Emit([&] { line.Draw(); });
  EXPECT_EQ(line.mLast, made);
  EXPECT_EQ(line.Count(), 6);
  EXPECT_EQ(line.mPointCount, 5);
  SStdLine record;
  line.ToStdLine(record);
  EXPECT_DOUBLE_EQ(record.mS2, 5);
}

// A line from 80 north to 80 south keeps to its meridian and ends at its end point.
TEST(Strokes, StraightLineBetweenTheHemispheres) {
  CVertexLine line;
  line.Init(kBlue, 25, 25);
  Add(line, 30, 80, 10);
  Add(line, 30, -80, 10);
  Emit([&] { line.Draw(); });
  const std::vector<CVector3<double>> p = Points(line);
  ASSERT_EQ(p.size(), 17u);
  ExpectNear(p.back(), Frame(-80, 30), 1e-4);
  ExpectNear(p[8], Frame(0, 30), 1e-4);
  line.CalcLength();
  EXPECT_NEAR(line.mLength, 160, 1e-9);
}

// A straight line from a scene has only its ends; its first drawing makes all its points, the start
// among them.
TEST(Strokes, LoadedLineMakesItsPointsFromItsStart) {
  float colour[4] = {1, 1, 1, 1};
  SStdLine record;
  record.mColor = colour;
  record.mDrawMode = DRAWMODE_LINE;
  record.mS1 = -175;
  record.mT1 = 60;
  record.mS2 = 175;
  record.mT2 = 50;
  record.mScale = 1;
  CVertexLine line;
  line.LoadStdVector(record);
  EXPECT_EQ(line.mPointCount, 2);
  EXPECT_EQ(line.Count(), 0);
  Emit([&] { line.Draw(); });
  const std::vector<CVector3<double>> p = Points(line);
  ASSERT_EQ(p.size(), 15u);  // sqrt(10^2 + 10^2) = 14.1 degrees: 14 pieces, westward over the date line
  ExpectNear(p.front(), Frame(60, -175), 1e-4);
  ExpectNear(p.back(), Frame(50, 175), 1e-4);
}

// A line shorter than one step is drawn as one piece, with its end marks; one of no length shows
// its start mark. Both also when they come from a scene.
TEST(Strokes, ShortLineShowsWithItsStartMark) {
  CVertexLine line;
  line.Init(kBlue, 25, 25);
  Add(line, 0, 0, 1);
  const Emitted one = Emit([&] { line.Draw(); });
  EXPECT_EQ(one.lines, 0);
  EXPECT_EQ(one.points, 2);
  Add(line, 0.5, 0, 1);
  const Emitted e = Emit([&] { line.Draw(); });
  EXPECT_GE(e.lines, 1);
  EXPECT_EQ(e.points, 2);
  ASSERT_EQ(line.Count(), 2);
  ExpectNear(Points(line).front(), Frame(0, 0), 1e-4);
  ExpectNear(Points(line).back(), Frame(0, 0.5), 1e-4);
  GLfloat colour[4];
  glGetFloatv(GL_CURRENT_COLOR, colour);
  EXPECT_EQ(colour[0], 1);
  EXPECT_EQ(colour[2], 0);

  float white[4] = {1, 1, 1, 1};
  for (double endLon : {0.25, 0.0}) {
    SCOPED_TRACE(endLon);
    SStdLine record;
    record.mColor = white;
    record.mDrawMode = DRAWMODE_LINE;
    record.mS1 = 0;
    record.mT1 = 0;
    record.mS2 = endLon;
    record.mT2 = 0;
    record.mScale = 1;
    CVertexLine loaded;
    loaded.LoadStdVector(record);
    const Emitted l = Emit([&] { loaded.Draw(); });
    EXPECT_EQ(l.lines >= 1, endLon != 0);
    EXPECT_EQ(l.points, 2);  // the start (and the end) marked
    ASSERT_GE(loaded.Count(), 1);
    ExpectNear(Points(loaded).front(), Frame(0, 0), 1e-4);
  }

  CVertexArrow arrow;
  arrow.Init(kBlue, 25, 25);
  Add(arrow, 0, 0);
  Add(arrow, 10, 0);
  const Emitted none = Emit([&] { arrow.Draw(); });
  EXPECT_EQ(none.lines + none.points, 0);
  SStdLine record;
  arrow.ToStdLine(record);
  EXPECT_EQ(record.mDrawMode, DRAWMODE_LINE);
}

// Steps from a scene that are 0, tiny, negative or not a number neither hang nor grow without bound.
TEST(Strokes, BadStepsAreBounded) {
  for (double step :
       {0.0, 1e-300, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    SStdLine record;
    float colour[4] = {1, 1, 1, 1};
    record.mColor = colour;
    record.mDrawMode = DRAWMODE_LINE;
    record.mS1 = 0;
    record.mS2 = 90;
    record.mT1 = -40;
    record.mT2 = 40;
    record.mScale = step;
    CVertexLine line;
    line.LoadStdVector(record);
    Emit([&] { line.Draw(); });
    EXPECT_LE(line.Count(), CVertexList::MAX_SUBDIVISION + 1) << step;

    CVertexPolyline poly;
    CVector2<double> a(0, 0), b(120, 60);
    record.mDrawMode = DRAWMODE_POLYLINE;
    record.mVertices2D = {&a, &b};
    poly.LoadStdVector(record);
    const Emitted e = Emit([&] { poly.Draw(); });
    EXPECT_LE(e.lines, CVertexList::MAX_SUBDIVISION) << step;
  }
}

TEST(Strokes, PolylineKeepsItsClickedPoints) {
  CVertexPolyline poly;
  poly.Init(kBlue, 25, 25);
  Add(poly, 175, 0, 1);
  const Emitted single = Emit([&] { poly.Draw(); });
  EXPECT_EQ(single.lines, 0);
  EXPECT_EQ(single.points, 1);
  Add(poly, -175, 5, 1);
  Add(poly, -160, 89, 1);
  EXPECT_EQ(poly.mShowVertices, 1);
  ASSERT_EQ(poly.mClicked.size(), 3u);
  SStdLine record;
  poly.ToStdLine(record);
  EXPECT_EQ(record.mDrawMode, DRAWMODE_POLYLINE);
  ASSERT_EQ(record.mVertices2D.size(), 3u);
  const double want[3][2] = {{175, 0}, {-175, 5}, {-160, 89}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_DOUBLE_EQ(record.mVertices2D[i]->x, want[i][0]);
    EXPECT_DOUBLE_EQ(record.mVertices2D[i]->y, want[i][1]);
  }
  const Emitted e = Emit([&] { poly.Draw(); });
  EXPECT_EQ(e.points, 3);
  EXPECT_GE(e.lines, 10 + 84);  // 10 degrees east across the date line, then 84 to the north
  poly.mFilled = 1;
  poly.ToStdLine(record);
  EXPECT_EQ(record.mDrawMode, DRAWMODE_POLYGON);

  EXPECT_TRUE(poly.UndoPoint());
  EXPECT_EQ(poly.mClicked.size(), 2u);
  EXPECT_EQ(poly.Count(), 2);
  EXPECT_EQ(poly.mPointCount, 3);
  poly.mClicked.clear();
  EXPECT_FALSE(poly.UndoPoint());
  EXPECT_EQ(poly.Count(), 1);
  CVertexList freeHand;
  EXPECT_FALSE(freeHand.UndoPoint());
}

}  // namespace
