/*
 * Implements the drawable base and simple shapes that draw through display lists. MakeDisplayList
 * compiles what the virtual MakeObject emits, and Draw replays it while the built and visible bits
 * are both set; changes to a shape therefore show only after a new compile. Moving objects keep
 * angles and per-tick steps, from which the animation methods rebuild their matrices. A current
 * OpenGL context is needed throughout, and owners release the lists.
 */
#include "graphics/GLObject.h"

#include <cmath>
#include <cstring>
#include <iostream>

void SetMaterialColor(GLenum face, GLenum pname, const GLfloat* rgba) {
  glMaterialfv(face, pname, rgba);
  // Other properties, GL_AMBIENT alone among them, leave the current colour untouched.
  if (pname == GL_DIFFUSE || pname == GL_AMBIENT_AND_DIFFUSE) glColor4fv(rgba);
}

CGL_Object::CGL_Object() : mFlags(0), mObjectId(0), mListId(0), mArrayFlags(0), mColor{0, 0, 0, 0} {
  mId = static_cast<GLuint>(-1);  // not yet created
  Matrix4Identity(mMatrix);
}

void CGL_Object::Draw() {
  if ((mFlags & OBJ_BUILT) && (mFlags & OBJ_VISIBLE)) glCallList(mListId);
}

namespace {

void SetClientArrays(unsigned flags, bool on) {
  auto set = [on](GLenum array) { on ? glEnableClientState(array) : glDisableClientState(array); };
  if (flags & ARRAY_VERTEX) set(GL_VERTEX_ARRAY);
  if (flags & ARRAY_NORMAL) set(GL_NORMAL_ARRAY);
  if (flags & ARRAY_TEXCOORD) set(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace

void CGL_Object::MakeDisplayList() {
  // A rebuild should be preceded by DeleteList, because the new list number replaces the old one
  // without freeing it.
  GetModelviewIdentity(mMatrix);
  // Client array state is not recorded in a list but takes effect at once, so it is needed only
  // while MakeObject runs.
  SetClientArrays(mArrayFlags, true);
  mListId = glGenLists(1);
  glNewList(mListId, GL_COMPILE);
  MakeObject();
  glEndList();
  SetClientArrays(mArrayFlags, false);
  mFlags |= OBJ_BUILT | OBJ_VISIBLE;
}

void CGL_Object::CallList() { glCallList(mListId); }

void CGL_Object::DeleteList() {
  // List 0 is never a real list, so a repeated call does nothing. The flag bits stay set, and
  // OpenGL ignores a later call of list 0.
  if (mListId != 0) {
    glDeleteLists(mListId, 1);
    mListId = 0;
  }
}

void CGL_Object::SetColor(float r, float g, float b, float a) {
  mColor[0] = r;
  mColor[1] = g;
  mColor[2] = b;
  mColor[3] = a;
}

void EmitSphereVertex(const double centre[3], const double point[3]) {
  double n[3] = {point[0] - centre[0], point[1] - centre[1], point[2] - centre[2]};
  const double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
  // A point on the centre has no direction; its normal stays zero instead of being divided by
  // zero.
  if (length > 0) {
    n[0] /= length;
    n[1] /= length;
    n[2] /= length;
  }
  glNormal3dv(n);
  glVertex3dv(point);
}

namespace {

void GLAPIENTRY QuadricError(GLenum) { std::cout << "CGL_GLU_Object Error ***" << std::endl; }

}  // namespace

CGL_GLU_Object::CGL_GLU_Object() : mQuadric(gluNewQuadric()) {}

CGL_GLU_Object::~CGL_GLU_Object() {
  if (mQuadric) gluDeleteQuadric(mQuadric);
}

void CGL_GLU_Object::InitQuadric(GLenum orientation, GLenum drawStyle, GLenum normals, bool texture) {
  // gluNewQuadric returns null when memory runs out. These settings shape what gluSphere emits, so
  // they have to be made before the list is compiled.
  if (!mQuadric) return;
  gluQuadricOrientation(mQuadric, orientation);
  gluQuadricDrawStyle(mQuadric, drawStyle);
  gluQuadricNormals(mQuadric, normals);
  gluQuadricCallback(mQuadric, GLU_ERROR, reinterpret_cast<void(GLAPIENTRY*)()>(&QuadricError));
  gluQuadricTexture(mQuadric, texture ? GL_TRUE : GL_FALSE);
}

CGL_Sphere::CGL_Sphere()
    : mRadius(0), mSlices(0), mStacks(0), mColor1{0, 0, 0, 0}, mColor2{0, 0, 0, 0}, mTextured(false) {}

void CGL_Sphere::MakeObject() {
  if (!mQuadric) return;
  if (!mTextured) {
    SetMaterialColor(GL_FRONT, GL_DIFFUSE, mColor1);
    SetMaterialColor(GL_FRONT, GL_DIFFUSE, mColor2);
    gluSphere(mQuadric, mRadius, mSlices, mStacks);
    return;
  }
  glEnable(GL_TEXTURE_2D);
  const bool blend = (mFlags & OBJ_ALPHA) != 0;
  if (blend) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  }
  // The list records the texture name as it is now; a later change of mId needs a new compile.
  glBindTexture(GL_TEXTURE_2D, mId);
  gluSphere(mQuadric, mRadius, mSlices, mStacks);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
  if (blend) glDisable(GL_BLEND);
}

CGL_MovedObject::CGL_MovedObject()
    : mOrientation{0, 0, 0}, mMotionMatrix{}, mOrientationMatrix{}, mAngles{0, 0, 0}, mSteps{0, 0, 0} {
  Matrix4Identity(mMotionMatrix);
  Matrix4Identity(mOrientationMatrix);
}

// Gives Rz * Ry * Rx, so a vertex is turned about X first and Z last. Each rotation goes through
// the current model-view matrix and overwrites it.
void CGL_MovedObject::BuildMatrix(double* m, const double* angles) {
  Matrix4Identity(m);
  Matrix4RotateZInPlace(m, angles[0]);
  Matrix4RotateYInPlace(m, angles[1]);
  Matrix4RotateXInPlace(m, angles[2]);
}

void CGL_MovedObject::Animate(bool force) {
  if (!(mFlags & OBJ_ANIMATED) && !force) return;
  // The matrix is built before the step, so the first tick shows the starting angles.
  BuildMatrix(mMotionMatrix, mAngles);
  for (int i = 0; i < 3; ++i) mAngles[i] += mSteps[i];
}

void CGL_MovedObject::AnimateFlight(bool force) {
  if (!(mFlags & OBJ_ANIMATED) && !force) return;
  BuildMatrix(mMotionMatrix, mAngles);
  mAngles[0] += mSteps[0];
  // At 270 degrees the divisor is 1, at 210 it is 0.5 and the step doubles. The limits below keep
  // the divisor at about 0.087 or more, but they act after this line, so mAngles[2] has to start
  // between 185 and 355.
  mAngles[1] += mSteps[1] / std::fabs(std::cos((mAngles[2] - 90) * M_PI / 180));
  mAngles[2] += mSteps[2];
  if (mAngles[2] < 185) mAngles[2] = 185;
  if (mAngles[2] > 355) mAngles[2] = 355;
}

void CGL_MovedObject::UpdateOrientation(bool force) {
  if (!(mFlags & OBJ_ANIMATED) && !force) return;
  BuildMatrix(mOrientationMatrix, mOrientation);
}

void CGL_MovedObject::SetHeading() {
  // The speed is taken before the steps are overwritten. Steps (0, 3, 4) have speed 5: heading 0
  // turns them into (0, 5, 0), heading 90 into (0, 0, -5). mSteps[0] is left as it is.
  const float speed =
      static_cast<float>(std::sqrt(mSteps[0] * mSteps[0] + mSteps[1] * mSteps[1] + mSteps[2] * mSteps[2]));
  const double h = mOrientation[0] * DEG_TO_RAD;
  mSteps[2] = -std::sin(h) * speed;
  mSteps[1] = std::cos(h) * speed;
}

void CGL_MovedObject::MultMotionMatrix() { glMultMatrixd(mMotionMatrix); }

CGL_Circle::CGL_Circle()
    : mRadiusX(0), mRadiusY(0), mStartAngle(0), mEndAngle(0), mCenter{0, 0, 0}, mSegments(0), mKind(0) {
  mArrayFlags = ARRAY_VERTEX;
}

// Restores the full circle and the centre at the origin, so SetArc and any change of mCenter come
// afterwards.
void CGL_Circle::SetCircle(int segments, double radius, float, float, int kind) {
  mSegments = segments;
  mRadiusX = mRadiusY = radius;
  mStartAngle = 0;
  mEndAngle = 360;
  mCenter[0] = mCenter[1] = mCenter[2] = 0;
  mKind = kind;
}

void CGL_Circle::SetArc(double start, double end) {
  mStartAngle = start;
  mEndAngle = end;
}

CVector3<double> CGL_Circle::GetPoint(double angle) const {
  const double a = angle * M_PI / 180;
  return CVector3<double>(std::cos(a) * mRadiusX + mCenter[0], std::sin(a) * mRadiusY + mCenter[1], mCenter[2]);
}

void CGL_Circle::MakeObject() {
  if (mSegments < 1) return;  // no arc of no segments
  glBegin(GL_LINE_STRIP);
  for (int i = 0; i <= mSegments; ++i) {
    // One point more than segments: 4 segments give 0, 90, 180, 270 and 360 degrees, and the last
    // point closes the circle. An end below the start runs the arc clockwise.
    const CVector3<double> p = GetPoint(mStartAngle + i * (mEndAngle - mStartAngle) / mSegments);
    const double v[3] = {p.x, p.y, p.z};
    glVertex3dv(v);
  }
  glEnd();
}
