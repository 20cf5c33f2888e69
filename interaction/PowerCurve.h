// A power curve from (x0, y0) to (x1, y1): value(x) = y0 + (y1 - y0) x ((x - x0) / (x1 - x0))^exponent.
// The zoom slider turns its knob position into an altitude with it.
#pragma once
#include <cmath>

class CPowerCurve {
 public:
  CPowerCurve(int x0, int x1, double y0, double y1, double exponent)
      : mX0(x0), mX1(x1), mY0(y0), mY1(y1), mExponent(exponent) {}

  // A curve of no width gives y0 everywhere; x below x0 counts as x0 (a negative base has no real
  // power).
  double Value(double x) const {
    if (mX1 == mX0) return mY0;
    double t = (x - mX0) / static_cast<double>(mX1 - mX0);
    if (!(t > 0.0)) t = 0.0;
    return mY0 + (mY1 - mY0) * std::pow(t, mExponent);
  }

  int mX0, mX1;
  double mY0, mY1, mExponent;
};
