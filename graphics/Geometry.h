// Points, 4x4 matrices formed on the OpenGL matrix stack, and the view camera.
#pragma once

// Degrees to radians (a little above pi / 180, as the program has always used) and back.
constexpr double DEG_TO_RAD = 0.0174532925208822;
constexpr double RAD_TO_DEG = 57.29577951;

template <class T>
class CVector2 {
 public:
  T x, y;

  CVector2() {}  // left uninitialised
  CVector2(T ax, T ay) : x(ax), y(ay) {}

  // The point times f.
  CVector2 Scale(double f) const { return CVector2(x * f, y * f); }
};

template <class T>
class CVector3 : public CVector2<T> {
 public:
  T z;

  CVector3() : CVector2<T>(0, 0), z(0) {}
  CVector3(T ax, T ay, T az) : CVector2<T>(ax, ay), z(az) {}

  void Set(T ax, T ay, T az) {
    this->x = ax;
    this->y = ay;
    z = az;
  }

  // Adds dx and dy to x and y and returns a copy of the point.
  CVector3 AddXY(double dx, double dy) {
    this->x += dx;
    this->y += dy;
    return *this;
  }
};

// A 4x4 matrix in OpenGL column order: element 4c + r is row r of column c; 12, 13, 14 hold a
// translation. The operations take the matrix they work on; angles are in degrees. Products are
// formed on the current OpenGL matrix (load the left one, multiply by the right one, read
// GL_MODELVIEW_MATRIX back), so they need a current context with the model-view matrix selected,
// and they leave the product in the current OpenGL matrix.
template <class T>
class CGL_MatObject {
 public:
  T mMatrix[16];

  // All 0, diagonal 1.
  static void Matrix4Identity(T* m);
  // m := m x translation(x, y, z).
  static void Matrix4Translate(T* m, T x, T y, T z);
  // m := m x scale(sx, sy, sz).
  static void Matrix4Scale3(T* m, T sx, T sy, T sz);
  static void Matrix4Scale(T* m, T s);
  // target := target x R, R the rotation that glRotated gives about that axis.
  static void Matrix4RotateX(T* target, double angle);
  static void Matrix4RotateY(T* target, double angle);
  static void Matrix4RotateZ(T* target, double angle);
  static void Matrix4RotateXInPlace(T* m, double angle);
  static void Matrix4RotateYInPlace(T* m, double angle);
  static void Matrix4RotateZInPlace(T* m, double angle);
  // The identity read back from OpenGL; the OpenGL state is left unchanged.
  static void GetModelviewIdentity(T* m);
  // a := b x a.
  static void PreMultiply(T* a, const T* b);
  // m := R x m; the current OpenGL matrix is unchanged afterwards.
  static void PreRotateX(T* m, double angle);
  static void PreRotateY(T* m, double angle);
  static void PreRotateZ(T* m, double angle);

  // The rotation matrix about axis 0 (x), 1 (y) or 2 (z), built on the CPU.
  static void MakeRotation(T* r, int axis, double angle);
};

extern template class CGL_MatObject<double>;

// Turns a point about the vertical axis through centre: x' = cx + (dx cos - dz sin),
// z' = cz + (dx sin + dz cos), dx and dz the offsets from the centre; the two turned offsets are
// rounded to single precision before the centre is added back; y stays. Returns the point.
CVector3<double>& RotateVec3Y(CVector3<double>& point, const CVector3<double>& centre, double sine, double cosine);

// The view camera: a rotation matrix, eye, centre and up.
struct SCamera {
  CGL_MatObject<double> mRotation;
  CVector3<double> mEye;
  CVector3<double> mCenter;
  CVector3<double> mUp;
  int mValue1 = 0;
  int mValue2 = 0;

  // Eye (0, 0, -60), centre (0, 0, 0), up (0, 1, 0), both ints 0; the rotation is not touched.
  void Init();
  // gluLookAt with eye, centre and up, multiplied onto the current OpenGL matrix.
  void LookAt() const;
  // Turns the view direction about the eye in the y-z plane by angle radians.
  void Pitch(double angle);
  // Turns the eye about the centre in the x-z plane by angle radians.
  void Orbit(double angle);
};

// Turns the point about the vertical axis through the centre by the angle of sine s and cosine c:
// x' = cx + (dx c - dz s), z' = cz + (dx s + dz c) with dx = x - cx, dz = z - cz, each turned offset
// rounded to single precision before the centre is added back; y unchanged. Returns the point.
CVector3<double>& RotateAroundY(CVector3<double>& point, const CVector3<double>& centre, double s, double c);

// Turns the 2D point about the centre by the angle of sine s and cosine c:
// x' = cx + (x - cx) c - (y - cy) s, y' = cy + (x - cx) s + (y - cy) c.
void RotatePoint2D(double& x, double& y, double cx, double cy, double s, double c);
