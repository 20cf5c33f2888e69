// The legs of the measuring tool: each leg is a great circle through its start and end point, drawn
// as the measured arc and the rest of the circle, and knows its length in km.
#pragma once
#include <cstdint>
#include <vector>

#include "base/List.h"
#include "graphics/GLObject.h"
#include "interaction/Measuring.h"

// One leg. Its points come as the measuring drawing holds them (longitude + 90, latitude - 90,
// degrees) and are kept in the forms the distance and the drawing use.
class CMessKreis : public CGL_Circle, public CListElem<CMessKreis> {
 public:
  CMessKreis();

  // Start and end at the point; the end counts as set.
  void SetStart(double lon, double lat);
  // The end alone.
  void SetEnd(double lon, double lat);

  // The frame's drawing of the leg, nothing until its end is set: the length is measured (and kept
  // in mDistanceKm); with legFlag the measured arc is drawn green, with circleFlag the rest of the
  // great circle (without legFlag the whole circle) red, both only above 10 km of altitude. The
  // label point and the model view of the drawing are kept for the readout's points.
  void Draw(bool legFlag, bool circleFlag);
  using CGL_Circle::Draw;  // the drawable's own Draw (the display list) stays callable
  // Only the measurement of Draw, no drawing.
  double Measure();

  SLegPoint mStart;
  SLegPoint mEnd;
  double mStartTurnY = 0.0;  // start longitude + 90: the turn about y that puts the circle in place
  double mStartTurnZ = 0.0;  // start latitude + 90: the turn about z
  double mCourse = 0.0;      // radians, from the last measurement
  bool mEndSet = false;
  double mDistanceKm = 0.0;
  CVector3<double> mLabelPoint;
  double mLastModelview[16];
};

// The legs in order of creation, and the window points of their labels from the last frame.
class CMessKreisList : public CList<CMessKreis> {
 public:
  void SetRadius(double r1, double r2) {
    mRadius1 = r1;
    mRadius2 = r2;
  }
  // A new leg at the end: 100 segments, the list's radii, kind -1.
  CMessKreis* NewCircle();
  // The sum over every leg but the newest (which follows the pointer).
  double TotalDistance();
  // The leg before the newest; 0 without one.
  double LastDistance();
  // Deletes every leg and empties the point list.
  void Clear();
  int32_t GetCount() const { return Count(); }

  // The point projected with the matrix and the current projection and viewport.
  void AddProjectedPoint(const CVector3<double>& point, const double modelview[16]);
  void ClearPoints() { mPoints.clear(); }

  double mRadius1 = 25.0;
  double mRadius2 = 25.0;
  std::vector<CVector2<double>> mPoints;
};
