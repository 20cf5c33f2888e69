/*
 * Computes object matrices, camera moves and rotations of single points. Matrices are 16 values in
 * OpenGL's column order, and OpenGL multiplies them itself: the operands go through the current
 * model-view matrix and the product is read back. These methods therefore need a current context
 * in GL_MODELVIEW mode, and most leave their product loaded; the PreRotate methods save and
 * restore the caller's matrix. Matrix angles are in degrees, camera angles in radians.
 */
#include "graphics/Geometry.h"

#include <cmath>
#include <cstring>

#include "graphics/GLHeaders.h"

namespace {

// Stores left * right. Both operands are handed over before the result is read, so target may be
// the same array as either of them.
void LoadMultiplyRead(double* target, const double* left, const double* right) {
  glLoadMatrixd(left);
  glMultMatrixd(right);
  glGetDoublev(GL_MODELVIEW_MATRIX, target);
}

}  // namespace

template <class T>
void CGL_MatObject<T>::Matrix4Identity(T* m) {
  // Indices 0, 5, 10 and 15 are the diagonal.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? T(1.0) : T(0.0);
}

template <class T>
void CGL_MatObject<T>::Matrix4Translate(T* m, T x, T y, T z) {
  T t[16];
  Matrix4Identity(t);
  // In column order the last column, elements 12 to 14, holds the shift. It is multiplied on the
  // right, so it acts along the axes of m, before m itself.
  t[12] = x;
  t[13] = y;
  t[14] = z;
  LoadMultiplyRead(m, m, t);
}

template <class T>
void CGL_MatObject<T>::Matrix4Scale3(T* m, T sx, T sy, T sz) {
  T s[16];
  Matrix4Identity(s);
  s[0] = sx;
  s[5] = sy;
  s[10] = sz;
  LoadMultiplyRead(m, m, s);
}

template <class T>
void CGL_MatObject<T>::Matrix4Scale(T* m, T s) {
  Matrix4Scale3(m, s, s, s);
}

template <class T>
void CGL_MatObject<T>::MakeRotation(T* r, int axis, double angle) {
  // Turns counter-clockwise for positive angles, as glRotate does. For axis 1 and 90 degrees, r[2]
  // is -1 and r[8] is 1: x goes to -z and z to x.
  Matrix4Identity(r);
  const double a = angle * DEG_TO_RAD;
  const T c = std::cos(a);
  const T s = std::sin(a);
  switch (axis) {
    case 0:
      r[5] = c;
      r[6] = s;
      r[9] = -s;
      r[10] = c;
      break;
    case 1:
      r[0] = c;
      r[2] = -s;
      r[8] = s;
      r[10] = c;
      break;
    default:
      r[0] = c;
      r[1] = s;
      r[4] = -s;
      r[5] = c;
      break;
  }
}

template <class T>
void CGL_MatObject<T>::Matrix4RotateX(T* target, double angle) {
  T r[16];
  MakeRotation(r, 0, angle);
  LoadMultiplyRead(target, target, r);
}

template <class T>
void CGL_MatObject<T>::Matrix4RotateY(T* target, double angle) {
  T r[16];
  MakeRotation(r, 1, angle);
  LoadMultiplyRead(target, target, r);
}

template <class T>
void CGL_MatObject<T>::Matrix4RotateZ(T* target, double angle) {
  T r[16];
  MakeRotation(r, 2, angle);
  LoadMultiplyRead(target, target, r);
}

template <class T>
void CGL_MatObject<T>::Matrix4RotateXInPlace(T* m, double angle) {
  Matrix4RotateX(m, angle);
}

template <class T>
void CGL_MatObject<T>::Matrix4RotateYInPlace(T* m, double angle) {
  Matrix4RotateY(m, angle);
}

template <class T>
void CGL_MatObject<T>::Matrix4RotateZInPlace(T* m, double angle) {
  Matrix4RotateZ(m, angle);
}

template <class T>
void CGL_MatObject<T>::GetModelviewIdentity(T* m) {
  // The push and pop keep the caller's matrix. In another matrix mode the identity would be loaded
  // there and the read would return the untouched model-view matrix.
  glPushMatrix();
  glLoadIdentity();
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  glPopMatrix();
}

// Puts b on the left, so it acts after a, whereas the Matrix4 methods multiply on the right.
template <class T>
void CGL_MatObject<T>::PreMultiply(T* a, const T* b) {
  T left[16];
  std::memcpy(left, b, sizeof(left));
  LoadMultiplyRead(a, left, a);
}

template <class T>
void CGL_MatObject<T>::PreRotateX(T* m, double angle) {
  // Saves the caller's matrix, which the rotation and PreMultiply below both overwrite. The result
  // is m turned about the fixed X axis rather than its own.
  glPushMatrix();
  T r[16];
  GetModelviewIdentity(r);
  Matrix4RotateXInPlace(r, angle);
  PreMultiply(m, r);
  glPopMatrix();
}

template <class T>
void CGL_MatObject<T>::PreRotateY(T* m, double angle) {
  glPushMatrix();
  T r[16];
  GetModelviewIdentity(r);
  Matrix4RotateYInPlace(r, angle);
  PreMultiply(m, r);
  glPopMatrix();
}

template <class T>
void CGL_MatObject<T>::PreRotateZ(T* m, double angle) {
  glPushMatrix();
  T r[16];
  GetModelviewIdentity(r);
  Matrix4RotateZInPlace(r, angle);
  PreMultiply(m, r);
  glPopMatrix();
}

// The bodies are in this file, so other files can link only the types instantiated here;
// LoadMultiplyRead takes doubles only.
template class CGL_MatObject<double>;

void SCamera::Init() {
  mEye.Set(0, 0, -60);
  mCenter.Set(0, 0, 0);
  mUp.Set(0, 1, 0);
  mValue1 = 0;
  mValue2 = 0;
}

void SCamera::LookAt() const {
  // gluLookAt multiplies onto the current matrix, so the identity is normally loaded first and
  // object matrices follow.
  gluLookAt(mEye.x, mEye.y, mEye.z, mCenter.x, mCenter.y, mCenter.z, mUp.x, mUp.y, mUp.z);
}

void SCamera::Pitch(double angle) {
  // Kept from before the turn, to detect below that the line of sight has crossed to the other
  // side in z.
  const double d0 = mCenter.z - mEye.z;
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double dy = mCenter.y - mEye.y;
  const double dz = mCenter.z - mEye.z;
  // Turns the centre about the eye in the y-z plane. From the Init position, an angle of pi / 6
  // moves the centre to about (0, -30, -8).
  const float ndy = static_cast<float>(dy * c - dz * s);
  const float ndz = static_cast<float>(dy * s + dz * c);
  mCenter.y = mEye.y + ndy;
  mCenter.z = mEye.z + ndz;
  // Flipping the up vector lets the view carry on smoothly past the vertical.
  if ((mCenter.z - mEye.z) * d0 < 0) mUp.y = -mUp.y;
}

CVector3<double>& RotateVec3Y(CVector3<double>& p, const CVector3<double>& centre, double sine, double cosine) {
  const double dx = p.x - centre.x;
  const double dz = p.z - centre.z;
  // With sine 1 and cosine 0 the offset (1, 0) becomes (0, 1): x goes to z, opposite to
  // Matrix4RotateY. The height is unchanged, and p itself is altered.
  const float tx = static_cast<float>(dx * cosine - dz * sine);
  const float tz = static_cast<float>(dx * sine + dz * cosine);
  p.x = centre.x + tx;
  p.z = centre.z + tz;
  return p;
}

void SCamera::Orbit(double angle) {
  const double s = std::sin(angle);
  const double c = std::cos(angle);
  const double dx = mEye.x - mCenter.x;
  const double dz = mEye.z - mCenter.z;
  // Height and horizontal distance from the centre stay the same: from (0, 0, -60) a quarter turn
  // leads to (60, 0, 0).
  mEye.x = mCenter.x + (dx * c - dz * s);
  mEye.z = mCenter.z + (dx * s + dz * c);
}

CVector3<double>& RotateAroundY(CVector3<double>& point, const CVector3<double>& centre, double s, double c) {
  // Both offsets are taken before the point is written, since each new coordinate needs both old
  // ones.
  const double dx = point.x - centre.x, dz = point.z - centre.z;
  const float nx = static_cast<float>(dx * c - dz * s);
  const float nz = static_cast<float>(dx * s + dz * c);
  point.x = centre.x + nx;
  point.z = centre.z + nz;
  return point;
}

void RotatePoint2D(double& x, double& y, double cx, double cy, double s, double c) {
  // With s = 1 and c = 0 the offset (1, 0) becomes (0, 1), a counter-clockwise quarter turn with y
  // upwards.
  const double dx = x - cx, dy = y - cy;
  x = cx + dx * c - dy * s;
  y = cy + dx * s + dy * c;
}
