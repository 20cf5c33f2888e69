#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "graphics/TessObject.h"
#include "graphics/TriangleMesh.h"
#include "tests/graphics/file_writers.h"
#include "tests/graphics/gl_helpers.h"
#include "tests/support/TempFiles.h"

namespace {

using fixtures::Mesh;

CVector3<double> Frame(double lat, double lon) {
  const double p = lat * DEG_TO_RAD, l = lon * DEG_TO_RAD;
  return CVector3<double>(-25 * std::cos(p) * std::cos(l), 25 * std::sin(p), 25 * std::cos(p) * std::sin(l));
}

// Area of the captured triangles in model units (the window has 10 pixels per unit).
double Area(const SCapture& c) {
  double area = 0;
  for (const auto& p : c.polygons) {
    if (p.size() != 3) continue;
    area += std::fabs((p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y)) / 2;
  }
  return area / 100;
}

class Meshes : public ::testing::Test {
 protected:
  std::string Write(const fixtures::Bytes& bytes, const std::string& name = "sprawls.tri") {
    const std::string path = dir.File(name);
    EXPECT_TRUE(testsupport::WriteFile(path, bytes.Data()));
    return path;
  }
  testsupport::TempDir dir;
};

TEST_F(Meshes, OneTriangleOnTheEllipsoid) {
  const Mesh one{{{0, 0}, {10, 0}, {0, 10}}, {0, 1, 2}};
  const Mesh empty{{{5, 5}}, {}};
  CGL_TriangleObject areas;
  ASSERT_TRUE(areas.InitTriangles(Write(fixtures::TriangleFile({one, empty})).c_str(), 25, 25));
  EXPECT_FLOAT_EQ(areas.mLonOffset, 180);
  ASSERT_EQ(areas.mTriList.Count(), 2);
  const CTriElem* mesh = areas.mTriList.mFirst;
  ASSERT_EQ(mesh->mVertexCount, 3u);
  EXPECT_NEAR(mesh->mVertices[0], -25, 1e-5);
  EXPECT_NEAR(mesh->mVertices[1], 0, 1e-5);
  EXPECT_NEAR(mesh->mVertices[2], 0, 1e-5);
  const CVector3<double> want[3] = {Frame(0, 0), Frame(0, 10), Frame(10, 0)};
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(mesh->mVertices[3 * k], want[k].x, 1e-4);
    EXPECT_NEAR(mesh->mVertices[3 * k + 1], want[k].y, 1e-4);
    EXPECT_NEAR(mesh->mVertices[3 * k + 2], want[k].z, 1e-4);
  }

  UseGlobeOrtho();
  areas.MakeDisplayList();
  EXPECT_EQ(areas.mTriList.Count(), 0);  // the list keeps the geometry
  const SCapture c = CaptureFeedback([&] { areas.Draw(); });
  ASSERT_EQ(c.polygons.size(), 1u);  // the mesh without triangles draws nothing
  double got[3];
  OrthoToModel(c.polygons[0][1], got);
  EXPECT_NEAR(got[0], want[1].x, 1e-3);
  EXPECT_NEAR(got[2], want[1].z, 1e-3);
  areas.DeleteList();
}

// A file that does not hold its counts, or names a vertex it lacks, leaves no mesh of it behind.
TEST_F(Meshes, BadFilesLeaveNothing) {
  const Mesh good{{{0, 0}, {10, 0}, {0, 10}}, {0, 1, 2}};
  const Mesh badIndex{{{0, 0}, {10, 0}, {0, 10}}, {0, 1, 3}};
  fixtures::Bytes cut = fixtures::TriangleFile({good, good});
  cut.Data().resize(cut.Size() - 2);
  fixtures::Bytes hugeVertices;
  hugeVertices.U32(0xFFFFFFFF).F32(0).F32(0);
  fixtures::Bytes hugeTriangles = fixtures::TriangleFile({Mesh{{{0, 0}}, {}}});
  hugeTriangles.Data().resize(hugeTriangles.Size() - 4);
  hugeTriangles.U32(0x40000000).U32(0).U32(0).U32(0);
  const struct {
    const char* name;
    fixtures::Bytes bytes;
  } cases[] = {
      {"index", fixtures::TriangleFile({good, badIndex})},
      {"cut", cut},
      {"vertices", hugeVertices},
      {"triangles", hugeTriangles},
  };
  for (const auto& c : cases) {
    CGL_TriangleObject areas;
    EXPECT_FALSE(areas.InitTriangles(Write(c.bytes, c.name).c_str(), 25, 25)) << c.name;
    EXPECT_EQ(areas.mTriList.Count(), 0) << c.name;
  }
  CGL_TriangleObject areas;
  EXPECT_FALSE(areas.InitTriangles(dir.File("missing.tri").c_str(), 25, 25));
  EXPECT_FLOAT_EQ(areas.mRadiusX, 0);
  // An empty file and a trailing piece shorter than a count are the end of the meshes.
  fixtures::Bytes trailing = fixtures::TriangleFile({good});
  trailing.U8(1).U8(2);
  EXPECT_TRUE(areas.InitTriangles(Write(trailing, "trailing").c_str(), 25, 25));
  EXPECT_EQ(areas.mTriList.Count(), 1);
  EXPECT_TRUE(areas.InitTriangles(Write(fixtures::Bytes(), "empty").c_str(), 25, 25));
}

std::vector<const CVector3<double>*> Contour(const std::vector<CVector3<double>>& points) {
  std::vector<const CVector3<double>*> c;
  for (const CVector3<double>& p : points) c.push_back(&p);
  return c;
}

// A bow-tie is filled as its two triangles by the odd winding rule; their meeting point comes from
// the combine callback.
TEST(TessObject, BowTieNeedsTheCombineCallback) {
  UseGlobeOrtho();
  const std::vector<CVector3<double>> tie = {{0, 0, 0}, {4, 4, 0}, {4, 0, 0}, {0, 4, 0}};
  const float red[3] = {1, 0, 0};
  CGL_TessObject shape;
  shape.CreateTess(Contour(tie), red);
  EXPECT_EQ(shape.mFlags & (OBJ_BUILT | OBJ_VISIBLE), static_cast<unsigned>(OBJ_BUILT | OBJ_VISIBLE));
  EXPECT_GE(shape.mCombineCount, 1);
  const SCapture c = CaptureFeedback([&] { shape.Draw(); });
  EXPECT_EQ(c.polygons.size(), 2u);
  EXPECT_NEAR(Area(c), 8, 1e-3);

  // Drawn over black with alpha blending: half of the colour.
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  shape.Draw();
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  EXPECT_NEAR(static_cast<int>(ReadPixelRGB(335, 320) & 0xFF), 128, 2);  // (3.5, 2) in the right half
  EXPECT_NEAR(static_cast<int>(ReadPixelRGB(305, 320) & 0xFF), 128, 2);  // (0.5, 2) in the left half
  EXPECT_EQ(ReadPixelRGB(320, 305), 0u);                                 // (2, 0.5): the open side
}

// A concave L is covered exactly; tessellating again replaces the list.
TEST(TessObject, ConcavePolygonAndRetessellation) {
  UseGlobeOrtho();
  const std::vector<CVector3<double>> ell = {{0, 0, 0}, {6, 0, 0}, {6, 2, 0}, {2, 2, 0}, {2, 6, 0}, {0, 6, 0}};
  const float blue[3] = {0, 0, 1};
  CGL_TessObject shape;
  shape.CreateTess(Contour(ell), blue);
  EXPECT_EQ(shape.mCombineCount, 0);
  SCapture c = CaptureFeedback([&] { shape.Draw(); });
  EXPECT_EQ(c.polygons.size(), 4u);
  EXPECT_NEAR(Area(c), 20, 1e-3);
  shape.CreateTess(Contour(ell), blue);
  c = CaptureFeedback([&] { shape.Draw(); });
  EXPECT_NEAR(Area(c), 20, 1e-3);
  shape.DeleteTess();
  EXPECT_EQ(shape.mListId, 0u);
  EXPECT_EQ(shape.mTess, nullptr);
  glDisable(GL_CULL_FACE);
}

}  // namespace
