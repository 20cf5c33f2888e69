#include "graphics/Geometry.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/graphics/gl_helpers.h"

namespace {

using Mat = CGL_MatObject<double>;
constexpr double kFloatTol = 1e-6;

TEST(Geometry, Vector3ArraysStartAtZero) {
  auto* points = new CVector3<double>[4];
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(points[i].x, 0);
    EXPECT_EQ(points[i].y, 0);
    EXPECT_EQ(points[i].z, 0);
  }
  points[2].Set(1, 2, 3);
  CVector3<double> copy = points[2].AddXY(0.5, -1);
  EXPECT_EQ(points[2].x, 1.5);
  EXPECT_EQ(copy.y, 1);
  EXPECT_EQ(copy.z, 3);
  delete[] points;
}

TEST(Geometry, RotateZByNinetyKeepsTheFactorsRounding) {
  UseTestContext();
  double m[16];
  Mat::Matrix4Identity(m);
  Mat::Matrix4RotateZ(m, 90);
  EXPECT_NEAR(m[1], 1, kFloatTol);
  EXPECT_NEAR(m[4], -1, kFloatTol);
  // cos(90 x factor) is -8.45e-11, not 0: the factor is a little above pi / 180.
  EXPECT_NEAR(m[0], -8.45e-11, 1e-12);
  EXPECT_NEAR(m[5], -8.45e-11, 1e-12);
}

TEST(Geometry, TranslateMultipliesOnTheRight) {
  UseTestContext();
  double m[16];
  Mat::Matrix4Identity(m);
  m[12] = 1;
  Mat::Matrix4Translate(m, 1, 2, 3);
  EXPECT_NEAR(m[12], 2, kFloatTol);
  EXPECT_NEAR(m[13], 2, kFloatTol);
  EXPECT_NEAR(m[14], 3, kFloatTol);
}

// Each rotation and scale equals the CPU product m x R (right) and R x m (pre-rotations).
TEST(Geometry, ProductsMatchTheCpuReference) {
  UseTestContext();
  double base[16];
  Mat::Matrix4Identity(base);
  base[1] = 0.25;
  base[6] = -0.5;
  base[12] = 3;
  base[14] = -2;

  struct Case {
    int axis;
    double angle;
  } cases[] = {{0, 30}, {1, -45}, {2, 123.5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    double r[16];
    Mat::MakeRotation(r, c.axis, c.angle);
    double expectRight[16];
    double expectLeft[16];
    MultiplyMatrices(base, r, expectRight);
    MultiplyMatrices(r, base, expectLeft);

    double m[16];
    std::copy(base, base + 16, m);
    if (c.axis == 0) Mat::Matrix4RotateXInPlace(m, c.angle);
    if (c.axis == 1) Mat::Matrix4RotateYInPlace(m, c.angle);
    if (c.axis == 2) Mat::Matrix4RotateZInPlace(m, c.angle);
    EXPECT_LT(MaxMatrixDifference(m, expectRight), kFloatTol);

    std::copy(base, base + 16, m);
    glLoadIdentity();
    glTranslated(7, 8, 9);
    double before[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, before);
    GLint depthBefore = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthBefore);
    if (c.axis == 0) Mat::PreRotateX(m, c.angle);
    if (c.axis == 1) Mat::PreRotateY(m, c.angle);
    if (c.axis == 2) Mat::PreRotateZ(m, c.angle);
    EXPECT_LT(MaxMatrixDifference(m, expectLeft), kFloatTol);
    double after[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, after);
    GLint depthAfter = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depthAfter);
    EXPECT_EQ(MaxMatrixDifference(before, after), 0);
    EXPECT_EQ(depthBefore, depthAfter);
  }

  double m[16];
  std::copy(base, base + 16, m);
  Mat::Matrix4Scale3(m, 2, 3, 4);
  EXPECT_NEAR(m[1], 0.5, kFloatTol);
  EXPECT_NEAR(m[6], -1.5, kFloatTol);
  EXPECT_NEAR(m[10], 4, kFloatTol);
  EXPECT_NEAR(m[12], 3, kFloatTol);
  Mat::Matrix4Scale(m, 0.5);
  EXPECT_NEAR(m[10], 2, kFloatTol);
}

TEST(Geometry, ModelviewIdentityLeavesTheStateAlone) {
  UseTestContext();
  glLoadIdentity();
  glRotated(10, 1, 0, 0);
  double before[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, before);
  double m[16];
  Mat::GetModelviewIdentity(m);
  double identity[16];
  Mat::Matrix4Identity(identity);
  EXPECT_EQ(MaxMatrixDifference(m, identity), 0);
  double after[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, after);
  EXPECT_EQ(MaxMatrixDifference(before, after), 0);
}

TEST(Camera, PitchTurnsTheCentreAboutTheEye) {
  SCamera camera;
  camera.Init();
  camera.Pitch(M_PI);
  EXPECT_NEAR(camera.mCenter.x, 0, 1e-9);
  EXPECT_NEAR(camera.mCenter.y, 0, 1e-5);
  EXPECT_NEAR(camera.mCenter.z, -120, 1e-5);
  EXPECT_EQ(camera.mUp.y, -1);

  camera.Init();
  camera.mUp.Set(0, 1, 0);
  camera.Pitch(M_PI / 2);
  EXPECT_NEAR(camera.mCenter.y, -60, 1e-5);
  EXPECT_NEAR(camera.mCenter.z, -60, 1e-5);
  EXPECT_EQ(camera.mUp.y, 1);
}

TEST(Camera, OrbitKeepsTheDistanceToTheCentre) {
  SCamera camera;
  camera.Init();
  camera.Orbit(M_PI / 2);
  EXPECT_NEAR(camera.mEye.x, 60, 1e-9);
  EXPECT_NEAR(camera.mEye.z, 0, 1e-9);
  EXPECT_EQ(camera.mEye.y, 0);
}

// The eye of the initial camera looks at the origin: the origin lands in the middle of the view
// and the eye lies 60 units from it.
TEST(Camera, LookAtPutsTheEyeWhereInitSays) {
  UseTestContext();
  SCamera camera;
  camera.Init();
  glLoadIdentity();
  camera.LookAt();
  double mv[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, mv);
  // The eye maps to the origin of eye space.
  const double ex = 0, ey = 0, ez = -60;
  const double x = mv[0] * ex + mv[4] * ey + mv[8] * ez + mv[12];
  const double y = mv[1] * ex + mv[5] * ey + mv[9] * ez + mv[13];
  const double z = mv[2] * ex + mv[6] * ey + mv[10] * ez + mv[14];
  EXPECT_NEAR(x, 0, 1e-4);
  EXPECT_NEAR(y, 0, 1e-4);
  EXPECT_NEAR(z, 0, 1e-4);
  // The centre lies 60 units straight ahead (-z in eye space).
  EXPECT_NEAR(mv[14], -60, 1e-4);

  // Read back from the view: the eye is -R^T t, 60 units out over the globe's point at longitude
  // 90 W on the equator, (-25 cos 0 cos(-90), 0, 25 cos 0 sin(-90)) = (0, 0, -25), which lands in
  // the middle of the view.
  double eye[3];
  for (int c = 0; c < 3; ++c) eye[c] = -(mv[4 * c] * mv[12] + mv[4 * c + 1] * mv[13] + mv[4 * c + 2] * mv[14]);
  const double lon = -90 * M_PI / 180;
  const double surface[3] = {-25 * std::cos(lon), 0, 25 * std::sin(lon)};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(eye[c], surface[c] * 60 / 25, 1e-4);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, 1, 1, 100);
  glMatrixMode(GL_MODELVIEW);
  double pr[16];
  glGetDoublev(GL_PROJECTION_MATRIX, pr);
  GLint vp[4];
  glGetIntegerv(GL_VIEWPORT, vp);
  double wx, wy, wz;
  ASSERT_TRUE(gluProject(surface[0], surface[1], surface[2], mv, pr, vp, &wx, &wy, &wz));
  EXPECT_NEAR(wx, vp[2] / 2.0, 1e-3);
  EXPECT_NEAR(wy, vp[3] / 2.0, 1e-3);
}

}  // namespace
