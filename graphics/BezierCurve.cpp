/*
 * Samples a Bezier curve by summing its control points under Bernstein weights, whose binomials
 * come from a factorial table shared by the whole process. Create sets the size and with it the
 * degree, AddPoint fills the slots in order, and Evaluate then reads them without changing them.
 * With a nonzero mode it also adds up the straight distances between neighbouring samples into z.
 */
#include "graphics/BezierCurve.h"

#include <cmath>
#include <vector>

#include "base/Debug.h"

namespace {

// Entry k + 1 holds k! once computed; 0.0 means not yet.
double gFakultaetCache[512];

// The highest degree whose factorials stay finite doubles.
constexpr int kMaxFactorialDegree = 170;

}  // namespace

template <class T>
void CBezierCurve<T>::Create(int n) {
  delete[] mPoints;
  mPoints = nullptr;
  if (n < 0) n = 0;
  if (n > 0) {
    mPoints = new CVector2<T>[n];
    for (int i = 0; i < n; ++i) mPoints[i] = CVector2<T>(0, 0);
  }
  mCount = 0;
  mSize = n;
}

template <class T>
void CBezierCurve<T>::AddPoint(T x, T y) {
  if (mCount < mSize) mPoints[mCount++] = CVector2<T>(x, y);
}

template <class T>
double CBezierCurve<T>::Fakultaet(int k) {
  if (k < 2) return 1.0;
  if (k >= SIZE_FAKULAET_CACHE) {
    gDebug << "***** SIZE_FAKULAET_CACHE overflow in CBezierCurve::Fakultaet=" << k << DEBUG_ENDL;
    return 1.0;
  }
  // The recursion fills the lower entries on its way: 4! is 3! = 6 times 4, and 24 goes into entry
  // 5.
  if (gFakultaetCache[k + 1] == 0.0) gFakultaetCache[k + 1] = Fakultaet(k - 1) * k;
  return gFakultaetCache[k + 1];
}

template <class T>
bool CBezierCurve<T>::Evaluate(CVector3<T>* out, int m, int mode) const {
  if (m < 2 || !out) return false;
  const int n = mSize;
  const int d = n - 1;
  const float step = 1.0f / static_cast<float>(m - 1);
  float t = 0.0f;
  // One entry more than there are points, so p[0] exists even for an empty curve, whose samples
  // all become (0, 0).
  std::vector<float> p(static_cast<size_t>(n > 0 ? n : 0) + 1);
  for (int i = 0; i < m; ++i) {
    const float s = 1.0f - t;
    p[0] = 1.0f;
    for (int k = 0; k < n; ++k) p[k + 1] = p[k] * s;
    CVector3<T>& sample = out[i];
    sample.Set(0, 0, 0);
    float u = 1.0f;
    for (int j = 0; j <= d; ++j) {
      if (d <= kMaxFactorialDegree) {
        // With d = 2 and t = 0.5 the binomials 1, 2, 1 times u = t^j and p[d - j] = s^(d - j) give
        // the weights 0.25, 0.5, 0.25.
        const double b = Fakultaet(d) / (Fakultaet(d - j) * Fakultaet(j));
        const CVector2<T> term = mPoints[j].Scale(b).Scale(u).Scale(p[d - j]);
        sample.AddXY(term.x, term.y);
      } else {
        // Beyond degree 170 the factorials are no finite doubles: the Bernstein weight is formed
        // from logarithms instead, so every sample stays a number.
        double w = 0;
        // At t = 0 only the first point counts and at s = 0 only the last; the other weights stay
        // 0, which keeps log(0) out.
        if ((j == 0 || t > 0) && (j == d || s > 0)) {
          const double logB = std::lgamma(d + 1.0) - std::lgamma(j + 1.0) - std::lgamma(d - j + 1.0);
          w = std::exp(logB + (j > 0 ? j * std::log(static_cast<double>(t)) : 0.0) +
                       (d - j > 0 ? (d - j) * std::log(static_cast<double>(s)) : 0.0));
        }
        const CVector2<T> term = mPoints[j].Scale(w);
        sample.AddXY(term.x, term.y);
      }
      u = u * t;
    }
    if (mode != 0) {
      if (i == 0) {
        sample.z = 0;
      } else {
        const float dx = static_cast<float>(sample.x - out[i - 1].x);
        const float dy = static_cast<float>(sample.y - out[i - 1].y);
        sample.z = out[i - 1].z + std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      }
    }
    t = t + step;
  }
  if (mode == 1) {
    const float length = static_cast<float>(out[m - 1].z);
    // Samples that all coincide have length 0; their z stays 0 instead of becoming NaN.
    if (length != 0) {
      for (int i = 0; i < m; ++i) out[i].z /= length;
    }
  }
  return true;
}

template class CBezierCurve<double>;
