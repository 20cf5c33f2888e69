// Drawing strokes on the globe: free-hand strokes of 3D points, straight lines and polylines
// subdivided along longitude and latitude, arrows; and their exchange records for scenes.
//
// A stroke keeps geographic longitudes and latitudes in degrees. The tools hand a point to
// AddVertex as (longitude + 90, latitude - 90, height, limit); a point of longitude lon and latitude
// lat on the ellipsoid with radii r_x, r_y is (-r_x cos lat cos lon, r_y sin lat, r_x cos lat sin lon).
#pragma once
#include <cstdint>
#include <vector>

#include "base/List.h"
#include "graphics/GLObject.h"
#include "graphics/Geometry.h"

class CGL_TessObject;

// The kind of a stroke.
enum EDrawMode : int32_t {
  DRAWMODE_FREEHAND = 0,
  DRAWMODE_LINE = 1,
  DRAWMODE_ARROW = 2,
  DRAWMODE_FREEHAND_FILLED = 3,
  DRAWMODE_POLYLINE = 4,
  DRAWMODE_POLYGON = 5,
};

// One stroke in exchange form. A new record has both vertex vectors empty; deleting a record frees
// the vectors, not the points they point to.
struct SStdLine {
  float* mColor = nullptr;  // four floats RGBA
  float mWidth = 1;
  int32_t mDrawMode = 0;
  int32_t mColorIndex = 0;
  std::vector<CVector3<double>*> mVertices3D;  // drawmodes 0 and 3
  std::vector<CVector2<double>*> mVertices2D;  // drawmodes 4 and 5: longitude, latitude
  double mS1 = 0, mT1 = 0, mS2 = 0, mT2 = 0;   // drawmode 1: start and end longitude, latitude
  double mScale = 0;                           // subdivision step in degrees
  bool mOrient = false;
};

class CVertexElem : public CListElem<CVertexElem>, public CVector3<double> {
 public:
  CVertexElem() = default;
  explicit CVertexElem(const CVector3<double>& p) : CVector3<double>(p) {}
};

// The free-hand stroke, and the base of the other kinds.
class CVertexList : public CListElem<CVertexList>, public CList<CVertexElem>, public CGL_Object {
 public:
  // The most points a straight line or a polyline segment is cut into, whatever its step.
  static constexpr int MAX_SUBDIVISION = 10000;

  CVertexList() = default;
  ~CVertexList() override = default;

  void Init(const float* rgba, double radiusX, double radiusY);
  // (r_x cos b, r_y sin b, 0) turned about the y axis by a (degrees).
  static CVector3<double> MakeSpherePoint(double a, double b, double radiusX, double radiusY);
  CVector3<double> LonLatToVertex(double lon, double lat) const;
  // The change d = b - c reduced by one period when that way is shorter.
  static double WrapDelta(double d, double b, double c, double period);
  // The stored longitude and latitude of the tools' (longitude + 90, latitude - 90).
  static void ToLonLat(double p, double q, double& lon, double& lat);
  // The number of pieces of a length cut at a step: 0 for no length (or one that is not a number),
  // 1 for a length shorter than one step (or a step below 0 or not a number), at most
  // MAX_SUBDIVISION.
  static int Subdivisions(double length, double step);

  virtual bool AddVertex(double p, double q, double height, double limit);
  // A line strip through the points; a stroke of one point is a dot of the stroke's width.
  void Draw() override;
  // A free-hand stroke of one point that is not filled: a click without movement, kept as a dot.
  bool IsDot() const;
  virtual void ToStdLine(SStdLine& record);
  virtual void LoadStdVector(const SStdLine& record);
  virtual bool UndoPoint() { return false; }

  // The points, in order, into the shape; the shape takes the stroke's colour index and the stroke
  // becomes filled.
  void Tessellate(CGL_TessObject* shape);

  float mWidth = 1;
  double mLength = 0;
  int32_t mPointCount = 0;
  uint8_t mFilled = 0;
  uint8_t mOrientation = 0;
  int32_t mColorIndex = 0;
  uint8_t mShowVertices = 0;
  CVertexElem* mLastPoint = nullptr;
  double mRadiusX = 25;
  double mRadiusY = 25;
  double mStep = 0;

 protected:
  void DrawPointList();
  void AppendPoint(const CVector3<double>& p);
  static void DrawMarks(const std::vector<CVector3<double>>& points);
};

// A straight line between two points, cut into pieces of the step at its first drawing after its
// end was set (again).
class CVertexLine : public CVertexList {
 public:
  bool AddVertex(double p, double q, double height, double limit) override;
  void Draw() override;
  void ToStdLine(SStdLine& record) override;
  void LoadStdVector(const SStdLine& record) override;
  void DrawEndPoints();
  void CalcLength();

  double mS1 = 0, mT1 = 0, mS2 = 0, mT2 = 0;

 private:
  void KeepOnlyStart();
};

// An arrow: a straight line that draws nothing itself.
class CVertexArrow : public CVertexLine {
 public:
  void Draw() override {}
};

class CVertexPolyline : public CVertexList {
 public:
  bool AddVertex(double p, double q, double height, double limit) override;
  void Draw() override;
  void ToStdLine(SStdLine& record) override;
  void LoadStdVector(const SStdLine& record) override;
  bool UndoPoint() override;

  std::vector<CVector2<double>> mClicked;  // longitude, latitude
};
