/*
 * Measures the legs of a path over the globe as great-circle arcs and draws them with OpenGL.
 * SetStart and SetEnd fix a leg's points; Draw measures it anew, turns the circle into place and
 * keeps a label point and matrix of the kind AddProjectedPoint takes. The list's sums read the
 * lengths stored by the latest measurement, so a leg has to be measured before its length counts.
 */
#include "interaction/MessKreis.h"

#include <algorithm>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "graphics/GreatCircle.h"

namespace {

constexpr double kRadToDeg = 57.29577951;
constexpr int kLegSegments = 100;

}  // namespace

CMessKreis::CMessKreis() {
  SetCircle(kLegSegments, 25.0, 0, 0, -1);
  CGL_MatObject<double>::GetModelviewIdentity(mLastModelview);
}

void CMessKreis::SetStart(double lon, double lat) {
  mStart = LegPointOfDrawing(lon, lat);
  mEnd = mStart;
  mStartTurnY = lon + 90.0;
  mStartTurnZ = lat + 90.0;
  mEndSet = true;
}

void CMessKreis::SetEnd(double lon, double lat) { mEnd = LegPointOfDrawing(lon, lat); }

// Also stores the course, which Draw needs for its last turn, so Draw measures before it touches
// the matrix.
double CMessKreis::Measure() {
  const double theta = LegCentralAngle(mStart, mEnd, &mCourse);
  mDistanceKm = std::max(0.0, theta * EARTH_RADIUS_KM);
  return theta;
}

void CMessKreis::Draw(bool legFlag, bool circleFlag) {
  if (!mEndSet) return;
  const double theta = Measure();
  // An angle of 0.5 radians is about 28.65 degrees, so the measured arc runs from 331.35 to 360
  // and the rest from 0 to 331.35.
  const double thetaDeg = theta * kRadToDeg;
  const bool high = gContext.gZoomDistanceKm > 10.0f;
  // SetArc changes both angles for the passes; they are put back at the end.
  const double startAngle = mStartAngle, endAngle = mEndAngle;

  glPushMatrix();
  glRotated(mStartTurnY, 0, 1, 0);
  glRotated(mStartTurnZ, 0, 0, 1);
  glRotated(mCourse * kRadToDeg, 1, 0, 0);

  // Pass 1: the measured arc.
  SetArc(360.0 - thetaDeg, 360.0);
  glColor4f(0, 1, 0, 1);
  if (legFlag && high) MakeObject();
  mLabelPoint = GetPoint(mEndAngle);
  glGetDoublev(GL_MODELVIEW_MATRIX, mLastModelview);

  // Pass 2: the rest of the great circle, or all of it.
  if (legFlag)
    SetArc(0.0, 360.0 - thetaDeg);
  else
    SetArc(0.0, 360.0);
  glColor4f(1, 0, 0, 1);
  if (circleFlag && high) MakeObject();
  glGetDoublev(GL_MODELVIEW_MATRIX, mLastModelview);

  glPopMatrix();
  SetArc(startAngle, endAngle);
}

CMessKreis* CMessKreisList::NewCircle() {
  CMessKreis* leg = AddTail();
  leg->SetCircle(kLegSegments, mRadius1, 0, 0, -1);
  leg->mRadiusY = mRadius2;
  return leg;
}

// Legs of 100, 50 and 7 km give 150 here and 50 in LastDistance; an empty list or a single leg
// gives 0 in both.
double CMessKreisList::TotalDistance() {
  double total = 0.0;
  int i = 0;
  for (CMessKreis* leg = mFirst; leg && leg != mLast; leg = leg->mNextElem, ++i) {
    gDebug << "CMessKreisList::TotalDistance i=" << i << " d=" << leg->mDistanceKm << DEBUG_ENDL;
    total += leg->mDistanceKm;
  }
  return total;
}

double CMessKreisList::LastDistance() {
  if (!mLast || !mLast->mPrevElem) return 0.0;
  return mLast->mPrevElem->mDistanceKm;
}

void CMessKreisList::Clear() {
  RemoveAll();
  ClearPoints();
}

void CMessKreisList::AddProjectedPoint(const CVector3<double>& point, const double modelview[16]) {
  double projection[16];
  GLint viewport[4];
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  GLdouble x = 0, y = 0, z = 0;
  if (gluProject(point.x, point.y, point.z, modelview, projection, viewport, &x, &y, &z) == GL_TRUE)
    mPoints.emplace_back(x, y);
}
