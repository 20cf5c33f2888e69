/*
 * Checks display-list objects, the sphere, moved objects and the circle by running them on a real
 * GL context and reading back pixels, GL state or feedback vertices. Expected rotations are
 * composed independently from single-axis matrices and MultiplyMatrices. Most tests set up the
 * shared context first, while the sphere test starts its own renderer and releases it at the end.
 */
#include "graphics/GLObject.h"

#include <gtest/gtest.h>

#include <cmath>

#include "graphics/Renderer.h"
#include "tests/graphics/gl_helpers.h"

namespace {

using Mat = CGL_MatObject<double>;

// The rectangle spans -1 to 1, which fills the whole viewport under identity matrices, so any
// pixel shows whether the quad was drawn.
class CTestQuad : public CGL_Object {
 public:
  void MakeObject() override {
    glColor3ub(200, 100, 50);
    glRectf(-1, -1, 1, 1);
  }
};

TEST(GLObject, VisibleBitGatesDrawButNotCallList) {
  UseTestContext(16, 16);
  CTestQuad quad;
  quad.mMatrix[5] = 7;  // MakeDisplayList resets the object matrix
  quad.MakeDisplayList();
  EXPECT_EQ(quad.mFlags & 3u, 3u);
  EXPECT_NE(quad.mListId, 0u);
  // Element 5 is on the diagonal, so 1 is its identity value and the 7 set above is gone.
  EXPECT_EQ(quad.mMatrix[5], 1);

  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  quad.Draw();
  EXPECT_EQ(ReadPixelRGB(8, 8), 0x3264C8u);

  // Only the visible bit is cleared and the list stays intact. Draw must leave the cleared black,
  // while CallList still paints the quad.
  quad.mFlags &= ~static_cast<unsigned>(OBJ_VISIBLE);
  glClear(GL_COLOR_BUFFER_BIT);
  quad.Draw();
  EXPECT_EQ(ReadPixelRGB(8, 8), 0u);
  quad.CallList();
  EXPECT_EQ(ReadPixelRGB(8, 8), 0x3264C8u);

  // The id is saved because DeleteList zeroes the member, and glIsList needs the old name to prove
  // that GL released the list.
  const GLuint list = quad.mListId;
  quad.DeleteList();
  EXPECT_EQ(quad.mListId, 0u);
  EXPECT_FALSE(glIsList(list));
  EXPECT_EQ(quad.mId, static_cast<GLuint>(-1));  // no texture yet
}

TEST(GLObject, SphereVertexNormalIsNormalised) {
  UseTestContext();
  const double centre[3] = {1, 2, 3};
  // The offset from the centre is (3, 4, 0) with length 5, hence the normal (0.6, 0.8, 0).
  const double point[3] = {4, 6, 3};
  glBegin(GL_POINTS);
  EmitSphereVertex(centre, point);
  glEnd();
  double n[4];
  // The current normal is GL state that outlasts glEnd, so it can be queried after the vertex was
  // emitted.
  glGetDoublev(GL_CURRENT_NORMAL, n);
  EXPECT_NEAR(n[0], 0.6, 1e-6);
  EXPECT_NEAR(n[1], 0.8, 1e-6);
  EXPECT_NEAR(n[2], 0, 1e-6);
}

// The sphere's colour shows although colour tracking overrides the material (pixel test on the
// renderer's lighting): red is twice green, no blue.
TEST(GLObject, UntexturedSphereShowsItsColour) {
  COpenGL gl;
  ASSERT_TRUE(gl.StartRenderToBitmap(nullptr, 32, 32));
  CGL_Sphere sphere;
  sphere.InitQuadric(GLU_OUTSIDE, GLU_FILL, GLU_SMOOTH, false);
  sphere.mRadius = 1;
  sphere.mSlices = 16;
  sphere.mStacks = 16;
  // Pure blue in the first colour makes a mix-up visible: the blue channel is expected to be
  // exactly 0.
  const float other[4] = {0, 0, 1, 1};
  const float colour[4] = {0.5f, 0.25f, 0, 1};
  std::copy(other, other + 4, sphere.mColor1);
  std::copy(colour, colour + 4, sphere.mColor2);
  sphere.MakeDisplayList();
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // Moves the sphere of radius 1 in front of the eye, so the centre pixel (16, 16) falls on it.
  glTranslatef(0, 0, -5);
  // With w = 0 the light is directional, so the translation above does not shift it.
  const GLfloat light[4] = {0, 0, 1, 0};  // from the viewer
  glLightfv(GL_LIGHT0, GL_POSITION, light);
  sphere.Draw();
  const unsigned rgb = ReadPixelRGB(16, 16);
  const int r = rgb & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb >> 16;
  EXPECT_GT(r, 100);
  // Lighting scales both channels alike; the margin of 3 absorbs rounding to bytes, doubled for
  // green.
  EXPECT_NEAR(r, 2 * g, 3);
  EXPECT_EQ(b, 0);
  sphere.DeleteList();
  gl.ReleaseContext();
}

// 350 + 10 would reach 360 but ends at 355, and 190 - 10 would reach 180 but ends at 185. 300 + 5
// lies between these and passes unchanged.
TEST(MovedObject, AnimateFlightHoldsTheThirdAngle) {
  UseTestContext();
  struct Case {
    double angle, step, expect;
  } cases[] = {{350, 10, 355}, {190, -10, 185}, {300, 5, 305}};
  for (const Case& c : cases) {
    CGL_MovedObject o;
    o.mAngles[2] = c.angle;
    o.mSteps[2] = c.step;
    o.AnimateFlight(true);
    EXPECT_EQ(o.mAngles[2], c.expect);
  }
  // The second angle grows by its step over |cos(third - 90)|.
  CGL_MovedObject o;
  // cos(150 - 90) is 0.5, so a step of 0.5 moves the second angle by 1.
  o.mAngles[2] = 150;
  o.mSteps[1] = 0.5;
  o.AnimateFlight(true);
  EXPECT_NEAR(o.mAngles[1], 0.5 / std::cos(60 * M_PI / 180), 1e-12);
}

TEST(MovedObject, MatricesAreZYXRotations) {
  UseTestContext();
  CGL_MovedObject o;
  o.mAngles[0] = 30;
  o.mAngles[1] = -20;
  o.mAngles[2] = 75;
  o.mSteps[0] = 1;
  o.Animate(false);  // not animated: nothing happens
  EXPECT_EQ(o.mAngles[0], 30);
  EXPECT_EQ(o.mMotionMatrix[1], 0);

  double rz[16], ry[16], rx[16], t[16], expect[16];
  // Angle 0 turns about axis 2, angle 1 about axis 1 and angle 2 about axis 0. Matrix products
  // don't commute, so the order of the two multiplications matters.
  Mat::MakeRotation(rz, 2, 30);
  Mat::MakeRotation(ry, 1, -20);
  Mat::MakeRotation(rx, 0, 75);
  MultiplyMatrices(rz, ry, t);
  MultiplyMatrices(t, rx, expect);

  o.mFlags |= OBJ_ANIMATED;
  o.Animate(false);
  EXPECT_LT(MaxMatrixDifference(o.mMotionMatrix, expect), 1e-6);
  // The matrix matched the rotation for 30 while the angle now reads 31: Animate builds the matrix
  // first and steps afterwards.
  EXPECT_EQ(o.mAngles[0], 31);

  o.mOrientation[0] = 30;
  o.mOrientation[1] = -20;
  o.mOrientation[2] = 75;
  o.UpdateOrientation(false);
  EXPECT_LT(MaxMatrixDifference(o.mOrientationMatrix, expect), 1e-6);
}

// At heading 90 the speed 0.5 goes wholly into the third step, with a negative sign, and the
// second is zero within rounding. The first step keeps the speed itself.
TEST(MovedObject, SetHeadingSplitsTheSpeed) {
  CGL_MovedObject o;
  o.mSteps[0] = 0.5;
  o.mOrientation[0] = 90;
  o.SetHeading();
  EXPECT_EQ(o.mSteps[0], 0.5);
  EXPECT_NEAR(o.mSteps[1], 0, 1e-9);
  EXPECT_NEAR(o.mSteps[2], -0.5, 1e-7);
}

TEST(Circle, ThirtySixSegmentsGiveThirtySevenVertices) {
  UseGlobeOrtho();
  CGL_Circle circle;
  EXPECT_EQ(circle.mArrayFlags, 1u);
  circle.SetCircle(36, 20, 1.5f, 2.5f, 4);
  EXPECT_EQ(circle.mKind, 4);
  EXPECT_EQ(circle.mEndAngle, 360);
  const SCapture c = CaptureFeedback([&] { circle.MakeObject(); });
  // A strip of 37 vertices reaches feedback as 36 separate lines, so the end of the last must meet
  // the start of the first for a closed circle.
  ASSERT_EQ(c.lines.size(), 36u);  // 37 vertices
  double first[3], last[3];
  OrthoToModel(c.lines.front()[0], first);
  OrthoToModel(c.lines.back()[1], last);
  EXPECT_NEAR(first[0], 20, 1e-3);
  EXPECT_NEAR(last[0], 20, 1e-3);
  EXPECT_NEAR(first[1], last[1], 1e-3);

  // At 90 degrees the point is centre plus (0, 20), so the moved centre gives (1, 20).
  circle.SetArc(0, 90);
  circle.mCenter[0] = 1;
  const CVector3<double> p = circle.GetPoint(90);
  EXPECT_NEAR(p.x, 1, 1e-12);
  EXPECT_NEAR(p.y, 20, 1e-12);
  circle.mSegments = 0;  // no segments: nothing, rather than a division by zero
  EXPECT_TRUE(CaptureFeedback([&] { circle.MakeObject(); }).lines.empty());
}

}  // namespace
