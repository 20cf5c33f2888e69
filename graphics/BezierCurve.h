// A Bezier curve of any degree over 2D control points, sampled with its arc length.
#pragma once

#include "graphics/Geometry.h"

// The first factorial argument the process-wide cache does not hold.
constexpr int SIZE_FAKULAET_CACHE = 511;

template <class T>
class CBezierCurve {
 public:
  CBezierCurve() = default;
  ~CBezierCurve() { delete[] mPoints; }
  CBezierCurve(const CBezierCurve&) = delete;
  CBezierCurve& operator=(const CBezierCurve&) = delete;

  // Room for n control points, all (0, 0); none added yet.
  void Create(int n);
  // Adds a control point while there is room; a further point is ignored.
  void AddPoint(T x, T y);
  // Fills m samples (x, y and, with mode 1 the normalised, with another mode but 0 the plain arc
  // length in z); false with nothing written when m is below 2. The curve has the degree of its
  // size: points never added count as (0, 0).
  bool Evaluate(CVector3<T>* out, int m, int mode) const;
  // k! from the cache; 1.0 for k below 2 and, with a log line, for k from SIZE_FAKULAET_CACHE on.
  static double Fakultaet(int k);

  CVector2<T>* mPoints = nullptr;
  int mCount = 0;
  int mSize = 0;
};

extern template class CBezierCurve<double>;
