/*
 * Records strokes drawn on the globe, turns them into GL lines and exchanges them with scene
 * records. Tool coordinates pass through ToLonLat and MakeSpherePoint; free-hand strokes keep the
 * resulting 3D points, while lines and polylines keep longitude and latitude and subdivide them
 * when drawn. The point list and mPointCount are maintained separately and can differ. Records
 * filled by ToStdLine borrow pointers into the stroke, so it must stay alive and unchanged while
 * they are in use.
 */
#include "graphics/VertexList.h"

#include <cmath>
#include <typeinfo>

#include "base/Debug.h"
#include "graphics/Host.h"
#include "graphics/TessObject.h"

namespace {

// Turns a point about the vertical axis through the origin; the two turned offsets are rounded to
// single precision.
CVector3<double> TurnAboutY(const CVector3<double>& p, double sine, double cosine) {
  const float x = static_cast<float>(p.x * cosine - p.z * sine);
  const float z = static_cast<float>(p.x * sine + p.z * cosine);
  return CVector3<double>(x, p.y, z);
}

double Distance(const CVector3<double>& a, const CVector3<double>& b) {
  const double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

void Vertex(const CVector3<double>& v) { glVertex3d(v.x, v.y, v.z); }

// Adding 360 does not move the point, since sine and cosine repeat: latitude -10 becomes 350 and
// gives the same vertex.
void StepOn(double& lon, double& lat, double dlon, double dlat) {
  lon += dlon;
  lat += dlat;
  if (lon < 0) lon += 360;
  if (lat < 0) lat += 360;
}

}  // namespace

// ---- the free-hand stroke and the common parts

void CVertexList::Init(const float* rgba, double radiusX, double radiusY) {
  // A null rgba keeps the present colour. Points already in the list are not removed here.
  if (rgba) SetColor(rgba[0], rgba[1], rgba[2], rgba[3]);
  mRadiusX = radiusX;
  mRadiusY = radiusY;
  mWidth = 1;
  mPointCount = 0;
  mArrayFlags = 0;
  mFlags |= OBJ_BUILT;
}

// Builds the point in the x-y plane first and then turns it: a = 90, b = 0 with radius 25 goes
// from (25, 0, 0) to about (0, 0, 25).
CVector3<double> CVertexList::MakeSpherePoint(double a, double b, double radiusX, double radiusY) {
  const double br = b * DEG_TO_RAD;
  const double ar = a * DEG_TO_RAD;
  const CVector3<double> p(radiusX * std::cos(br), radiusY * std::sin(br), 0);
  return TurnAboutY(p, std::sin(ar), std::cos(ar));
}

CVector3<double> CVertexList::LonLatToVertex(double lon, double lat) const {
  // The angle 180 - lon puts longitude 0 on the negative x axis: with radius 25, longitude 0 and
  // latitude 0 give (-25, 0, 0).
  return MakeSpherePoint(180 - lon, lat, mRadiusX, mRadiusY);
}

// Here e and g are the lengths of the way round through the period end, one for each direction.
// From c = 10 to b = 350, d = 340 exceeds e = 20 and becomes -20; from 350 to 10, d = -340 exceeds
// g = 20 and becomes 20. A difference of exactly 180 stays as it is.
double CVertexList::WrapDelta(double d, double b, double c, double period) {
  const float e = static_cast<float>(period - b + c);
  if (std::fabs(d) > std::fabs(e)) d = -e;
  const float g = static_cast<float>(period - c + b);
  if (std::fabs(d) > std::fabs(g)) d = g;
  return d;
}

void CVertexList::ToLonLat(double p, double q, double& lon, double& lat) {
  lon = p - 90;
  // The remainder brings any number of turns back into -180 to 180: p = 300 gives 210, then -150.
  if (lon > 180 || lon < -180) lon = std::remainder(lon, 360.0);
  lat = q + 90;
}

int CVertexList::Subdivisions(double length, double step) {
  if (!(length > 0) || !std::isfinite(length)) return 0;
  const double pieces = length / step;
  // A piece shorter than one step (or a step that is no use) is still drawn, as one piece.
  if (!(pieces >= 1)) return 1;
  // The cap must come before the cast, because a double too large for int has no defined
  // conversion; step 0 gives infinity and ends here. Otherwise the fraction is dropped, so length
  // 45 at step 2 gives 22 pieces slightly longer than the step.
  if (pieces > MAX_SUBDIVISION) return MAX_SUBDIVISION;
  return static_cast<int>(pieces);
}

// Leaves mPointCount alone, because CVertexLine also stores subdivision points that are not
// counted. Callers that add a counted point increment it themselves.
void CVertexList::AppendPoint(const CVector3<double>& p) { mLastPoint = AddTail(new CVertexElem(p)); }

bool CVertexList::AddVertex(double p, double q, double height, double limit) {
  double lon, lat;
  ToLonLat(p, q, lon, lat);
  const CVector3<double> point = MakeSpherePoint(180 - lon, lat, mRadiusX + height, mRadiusY + height);
  // The first point has no predecessor and gets distance 1.0, which passes for limits below 1000.
  // After that a limit of 10 demands more than 0.01 units between neighbours; the negated test
  // below also rejects a distance that is not a number.
  const double distance = mLastPoint ? Distance(point, *mLastPoint) : 1.0;
  if (!(distance > limit * 0.001)) return false;
  AppendPoint(point);
  ++mPointCount;
  return true;
}

void CVertexList::DrawPointList() {
  glBegin(GL_LINE_STRIP);
  for (CVertexElem* e = mFirst; e; e = e->GetNextElem()) Vertex(*e);
  glEnd();
}

void CVertexList::Draw() {
  // After Tessellate has handed on the outline, the stroke draws nothing itself.
  if (mFilled) return;
  if (mPointCount >= 2) {
    DrawPointList();
  } else if (mPointCount == 1 && mFirst) {
    // A click without movement leaves a dot as wide as the stroke.
    glPointSize(mWidth);
    glBegin(GL_POINTS);
    Vertex(*mFirst);
    glEnd();
    glPointSize(1);
  }
}

bool CVertexList::IsDot() const {
  // The exact type test excludes lines and polylines, where a count of 1 means a first click and
  // not a finished dot.
  return mPointCount == 1 && !mFilled && typeid(*this) == typeid(CVertexList);
}

// Leaves the GL colour changed, so marks must be drawn after the line strip they belong to.
void CVertexList::DrawMarks(const std::vector<CVector3<double>>& points) {
  glColor4fv(GraphicsHost().stdColor(2));
  glPointSize(4);
  glBegin(GL_POINTS);
  for (const CVector3<double>& p : points) Vertex(p);
  glEnd();
  glPointSize(1);
}

void CVertexList::ToStdLine(SStdLine& record) {
  record.mColor = mColor;
  record.mWidth = mWidth;
  record.mDrawMode = mFilled ? DRAWMODE_FREEHAND_FILLED : DRAWMODE_FREEHAND;
  record.mColorIndex = mColorIndex;
  record.mOrient = mOrientation != 0;
  record.mVertices3D.clear();
  // The record receives pointers to the list elements themselves; deleting points leaves them
  // dangling.
  for (CVertexElem* e = mFirst; e; e = e->GetNextElem()) record.mVertices3D.push_back(e);
}

void CVertexList::LoadStdVector(const SStdLine& record) {
  if (record.mColor) SetColor(record.mColor[0], record.mColor[1], record.mColor[2], record.mColor[3]);
  mColorIndex = record.mColorIndex;
  mWidth = record.mWidth;
  mOrientation = record.mOrient ? 1 : 0;
  mRadiusX = 25.0;
  mRadiusY = 25.0;
  // The record must not borrow its points from this same stroke, since they are deleted here
  // before the loop copies them. mLastPoint is cleared because it would point to a deleted
  // element.
  RemoveAll();
  mLastPoint = nullptr;
  mPointCount = 0;
  for (const CVector3<double>* v : record.mVertices3D) {
    if (!v) continue;
    AppendPoint(*v);
    ++mPointCount;
  }
  mFlags |= OBJ_BUILT;
}

void CVertexList::Tessellate(CGL_TessObject* shape) {
  if (!shape) return;
  std::vector<const CVector3<double>*> contour;
  for (CVertexElem* e = mFirst; e; e = e->GetNextElem()) contour.push_back(e);
  shape->CreateTess(contour, mColor);
  shape->mColorIndex = mColorIndex;
  // From now on Draw returns early and ToStdLine writes the filled kind of the stroke.
  mFilled = 1;
}

// ---- the straight line

bool CVertexLine::AddVertex(double p, double q, double height, double limit) {
  double lon, lat;
  ToLonLat(p, q, lon, lat);
  // The first call sets start and end to the same place, and later ones move only the end.
  // mPointCount therefore counts calls, not vertices, and anything above 1 means that the line has
  // an end.
  if (mPointCount == 0) {
    mS1 = lon;
    mT1 = lat;
    if (Count() == 0) AppendPoint(LonLatToVertex(lon, lat));
  } else if (lon != mS2 || lat != mT2) {
    // The frames draw the line while its end is still being dragged: the points made for the old
    // end go, so that the next drawing runs to the new one.
    KeepOnlyStart();
  }
  mS2 = lon;
  mT2 = lat;
  ++mPointCount;
  mStep = limit;
  return true;
}

void CVertexLine::KeepOnlyStart() {
  while (Count() > 1) Delete(mLast);
  // The tail may just have been deleted, so mLastPoint moves back to the start, or to null when
  // the list is empty.
  mLastPoint = mFirst;
}

void CVertexLine::DrawEndPoints() {
  if (!mFirst) return;
  DrawMarks({*mFirst, *mLast});
}

void CVertexLine::Draw() {
  if (mPointCount == 0) return;
  if (mPointCount == 1) {
    DrawEndPoints();
    return;
  }
  // Fewer than two stored points means that the line has not been subdivided since its end was
  // last moved or loaded.
  if (Count() < 2) {
    // Latitudes are not wrapped: a line between the hemispheres keeps to its meridians.
    double dlon = WrapDelta(mS2 - mS1, mS2, mS1, 360);
    double dlat = mT2 - mT1;
    mLength = std::sqrt(dlon * dlon + dlat * dlat);
    const int n = Subdivisions(mLength, mStep);
    // A line of no length (or one loaded from a scene before its first drawing) keeps its start,
    // so that its mark shows.
    if (n == 0 && Count() == 0) AppendPoint(LonLatToVertex(mS1, mT1));
    if (n > 0) {
      dlon /= n;
      dlat /= n;
      double lon = mS1, lat = mT1;
      // A line loaded from a scene has no start point yet: it is kept as well.
      const bool withStart = Count() == 0;
      glBegin(GL_LINE_STRIP);
      // n pieces need n + 1 points. From (0, 0) to (3, 4) at step 1 the length is 5, so six points
      // follow at intervals of 0.6 and 0.8.
      for (int i = 0; i <= n; ++i) {
        const CVector3<double> v = LonLatToVertex(lon, lat);
        Vertex(v);
        // Point 0 is skipped when AddVertex has already stored the start, which would otherwise be
        // in the list twice.
        if (i > 0 || withStart) AppendPoint(v);
        StepOn(lon, lat, dlon, dlat);
      }
      glEnd();
    }
  }
  if (Count() >= 2) CVertexList::Draw();
  DrawEndPoints();
}

// Sums 128 pieces in degrees of arc, shrinking each longitude step by the cosine of its latitude:
// 90 degrees of longitude along latitude 60 give about 45. Draw writes an unweighted length into
// the same field when it subdivides.
void CVertexLine::CalcLength() {
  mLength = 0;
  if (mPointCount < 2) return;
  const double dlon = WrapDelta(mS2 - mS1, mS2, mS1, 360) / 128;
  const double dlat = (mT2 - mT1) / 128;
  double lon = mS1, lat = mT1;
  for (int i = 0; i < 128; ++i) {
    const double x = std::fabs(std::cos(lat * DEG_TO_RAD)) * dlon;
    mLength += std::sqrt(x * x + dlat * dlat);
    StepOn(lon, lat, dlon, dlat);
  }
}

void CVertexLine::ToStdLine(SStdLine& record) {
  record.mColor = mColor;
  record.mColorIndex = mColorIndex;
  record.mWidth = mWidth;
  record.mDrawMode = DRAWMODE_LINE;
  record.mS1 = mS1;
  record.mT1 = mT1;
  record.mS2 = mS2;
  record.mT2 = mT2;
  record.mScale = mStep;
}

void CVertexLine::LoadStdVector(const SStdLine& record) {
  if (record.mColor) SetColor(record.mColor[0], record.mColor[1], record.mColor[2], record.mColor[3]);
  mWidth = record.mWidth;
  mColorIndex = record.mColorIndex;
  mRadiusX = 25.0;
  mRadiusY = 25.0;
  // Count 2 with an empty list makes the next Draw create all points, the start included. Points
  // already in the list are not removed, so the stroke should have none.
  mPointCount = 2;
  mS1 = record.mS1;
  mT1 = record.mT1;
  mS2 = record.mS2;
  mT2 = record.mT2;
  mStep = record.mScale;
  mFlags |= OBJ_BUILT;
}

// ---- the polyline

bool CVertexPolyline::AddVertex(double p, double q, double height, double limit) {
  double lon, lat;
  ToLonLat(p, q, lon, lat);
  // Each click is kept twice: longitude and latitude for Draw and the records, and a 3D vertex in
  // the list, from which Tessellate takes its contour.
  mClicked.emplace_back(lon, lat);
  AppendPoint(LonLatToVertex(lon, lat));
  mShowVertices = 1;
  ++mPointCount;
  mStep = limit;
  return true;
}

void CVertexPolyline::Draw() {
  glBegin(GL_LINE_STRIP);
  for (size_t k = 1; k < mClicked.size() && mPointCount >= 2; ++k) {
    const CVector2<double>& a = mClicked[k - 1];
    const CVector2<double>& b = mClicked[k];
    // Crossing the 180 degree meridian takes the short way: from 170 to -170 the difference -340
    // becomes 20, and the segment runs on to 190.
    double dlon = WrapDelta(b.x - a.x, b.x, a.x, 360);
    double dlat = b.y - a.y;  // not wrapped, as for straight lines
    mLength = std::sqrt(dlon * dlon + dlat * dlat);
    const int n = Subdivisions(mLength, mStep);
    // Two equal clicks give no pieces, and the divisions below need n to be at least 1.
    if (n == 0) continue;
    dlon /= n;
    dlat /= n;
    double lon = a.x, lat = a.y;
    for (int i = 0; i <= n; ++i) {
      Vertex(LonLatToVertex(lon, lat));
      StepOn(lon, lat, dlon, dlat);
    }
  }
  glEnd();
  if (mShowVertices) {
    std::vector<CVector3<double>> marks;
    for (const CVector2<double>& c : mClicked) marks.push_back(LonLatToVertex(c.x, c.y));
    DrawMarks(marks);
  }
}

// Takes the latest click out of both stores, mClicked and the vertex list; false means that there
// was no click left.
bool CVertexPolyline::UndoPoint() {
  bool result = false;
  if (!mClicked.empty()) {
    mClicked.pop_back();
    result = true;
  }
  if (mLast) {
    Delete(mLast);
    mLastPoint = mLast;
  }
  return result;
}

void CVertexPolyline::ToStdLine(SStdLine& record) {
  record.mColor = mColor;
  record.mColorIndex = mColorIndex;
  record.mWidth = mWidth;
  record.mOrient = mOrientation != 0;
  record.mScale = mStep;
  record.mDrawMode = mFilled ? DRAWMODE_POLYGON : DRAWMODE_POLYLINE;
  record.mVertices2D.clear();
  // These pointers lead into mClicked, so another AddVertex may reallocate the vector and
  // invalidate the record.
  for (CVector2<double>& c : mClicked) record.mVertices2D.push_back(&c);
}

void CVertexPolyline::LoadStdVector(const SStdLine& record) {
  if (record.mColor) SetColor(record.mColor[0], record.mColor[1], record.mColor[2], record.mColor[3]);
  mColorIndex = record.mColorIndex;
  mWidth = record.mWidth;
  mOrientation = record.mOrient ? 1 : 0;
  mStep = record.mScale;
  mRadiusX = 25.0;
  mRadiusY = 25.0;
  mPointCount = 0;
  // As with free-hand strokes, the record must not point into this stroke's own clicks, which are
  // discarded before the copy.
  mClicked.clear();
  RemoveAll();
  mLastPoint = nullptr;
  for (const CVector2<double>* v : record.mVertices2D) {
    if (!v) continue;
    mClicked.push_back(*v);
    AppendPoint(LonLatToVertex(v->x, v->y));
    ++mPointCount;
    gDebug << "CVertexPolyline::LoadStdVector AddVertex x=" << v->x << " y=" << v->y << DEBUG_ENDL;
  }
  // A polygon comes back without click marks. mFilled is not set here; that happens in Tessellate.
  mShowVertices = record.mDrawMode != DRAWMODE_POLYGON ? 1 : 0;
  mFlags |= OBJ_BUILT;
}
