/*
 * Checks how a document patch picks its grid, reads its configuration out of a file cache and lies
 * on the globe. The tests write configuration text into a temporary cache, open it and call Init,
 * which sets the box and the grid; MakeArrays then turns these into vertices, and DrawArrays draws
 * them. Drawn triangles are caught with OpenGL feedback and turned back into model coordinates, so
 * that longitude, latitude and radius can be compared with the box.
 */
#include "graphics/DocumentPatch.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/DocumentInfo.h"
#include "content/FileCache.h"
#include "tests/graphics/cache_fixture.h"
#include "tests/graphics/gl_helpers.h"

namespace {

TEST(DocumentPatch, GridRule) {
  // For the 5 x 3 box a larger size gives a coarser grid: 128 cells a side at size 3, 48 at 12, 4
  // at 100 and 1 at 300. The box shape counts too, as 50 x 2 gives 16 columns but 2 rows. Negative
  // extents still have to give positive counts.
  struct Case {
    double ew, ns;
    int size, columns, rows;
  } cases[] = {
      {30, 15, 10, 8, 4},  {5, 3, 12, 48, 48},  {5, 3, 3, 128, 128}, {5, 3, 100, 4, 4},
      {5, 3, 300, 1, 1},   {50, 2, 10, 16, 2},  {-45, -25, 1, 16, 8}, {5, 3, 17, 32, 32},
      {5, 3, 5, 64, 64},   {41, 11, 250, 1, 1},
  };
  for (const Case& c : cases) {
    int columns = 0, rows = 0;
    CGL_DocumentPatch::ChooseGrid(c.ew, c.ns, c.size, columns, rows);
    EXPECT_EQ(columns, c.columns) << c.ew << "x" << c.ns << " size " << c.size;
    EXPECT_EQ(rows, c.rows) << c.ew << "x" << c.ns << " size " << c.size;
  }
}

// The level is the number behind the first "_L", so "a_L0_L5.txt" gives 0 and not 5. Without a
// digit there the result is -1, which keeps it apart from level 0.
TEST(DocumentPatch, LevelFromTheName) {
  struct Case {
    const char* name;
    int level;
  } cases[] = {{"karte_L3.txt", 3}, {"karte.txt", -1}, {"a_L0_L5.txt", 0}, {"karte_L", -1}, {"karte_Lx.txt", -1}};
  for (const Case& c : cases) EXPECT_EQ(CGL_DocumentPatch::LevelOfName(c.name), c.level) << c.name;
}

// The index holds folder and file name joined by a backslash, while Init gets the two separately.
const char* kFolder = "Karten\\Atlas\\D01";

// A configuration with CR LF and TAB bytes; box 0 to 10 E, 40 to 50 N.
std::string Config(const std::string& box) { return box + "file\tmap.jpg\r\nalpha\tmask.tga\r\n"; }

TEST(DocumentPatch, InitReadsTheConfigurationFromTheCache) {
  CCacheFixture fixture;
  const std::string index = fixture.Write({
      {"Karten\\Atlas\\other.txt", "north\t1\r\n"},
      {std::string(kFolder) + "\\map_L2.txt", Config("north\t50\r\nsouth\t40\r\neast\t10\r\nwest\t0\r\nrotation\t5\r\n")},
  });
  CFileCache cache;
  cache.Init(index.c_str());
  CGL_DocumentPatch patch;
  patch.Init(kFolder, "map_L2.txt", 10, cache);
  // The file gives degrees and the box keeps radians, but the rotation stays the number that was
  // read.
  EXPECT_NEAR(patch.mLatLonBox.mNorth, 50 * M_PI / 180, 1e-12);
  EXPECT_NEAR(patch.mLatLonBox.mWest, 0, 1e-12);
  EXPECT_EQ(patch.mRotation, 5);
  ASSERT_NE(patch.mFile, nullptr);
  EXPECT_STREQ(patch.mFile, "map.jpg");
  EXPECT_STREQ(patch.mAlpha, "mask.tga");
  EXPECT_EQ(patch.mLevel, 2);
  EXPECT_EQ(patch.mPsegS, 2);  // 10 degrees: 2
  EXPECT_EQ(patch.mPsegT, 2);
  EXPECT_FALSE(patch.mUseProfiles);
  EXPECT_EQ(patch.mRadiusA, 25.0f);

  // Degrees, longitude first: north goes from 50 to 48 and east from 10 to 11.
  const double shift[2] = {1, -2};
  patch.Offset(shift);
  EXPECT_NEAR(patch.mLatLonBox.mNorth, 48 * M_PI / 180, 1e-12);
  EXPECT_NEAR(patch.mLatLonBox.mEast, 11 * M_PI / 180, 1e-12);

  // A configuration missing from the cache keeps the box as it was.
  CGL_DocumentPatch missing;
  missing.Init(kFolder, "none.txt", 10, cache);
  EXPECT_EQ(missing.mFile, nullptr);
  EXPECT_EQ(missing.mLatLonBox.mNorth, 0);
  EXPECT_EQ(missing.mPsegS, 48);  // a box of no size with size 10
}

TEST(DocumentPatch, BoxThatIsNoNumberLoadsNothing) {
  CCacheFixture fixture;
  // "-1e999" is beyond the range of a double, and "N50" has its digits behind a letter.
  for (const char* bad : {"nan", "inf", "-1e999", "abc", "", "N50"}) {
    const std::string index = fixture.Write({
        {std::string(kFolder) + "\\map.txt",
         Config(std::string("north\t") + bad + "\r\nsouth\t40\r\neast\t10\r\nwest\t0\r\n")},
    });
    CFileCache cache;
    cache.Init(index.c_str());
    CGL_DocumentPatch patch;
    patch.Init(kFolder, "map.txt", 10, cache);
    // The other three edges and the file name are good, so the null name shows that one bad edge
    // drops the whole configuration. The box must stay finite and the grid above zero even then.
    EXPECT_EQ(patch.mFile, nullptr) << bad;
    EXPECT_TRUE(std::isfinite(patch.mLatLonBox.mNorth)) << bad;
    EXPECT_GT(patch.mPsegS, 0);
  }
}

// The patch of a known box covers that box on the globe's frame, with s = 1 at the east and t = 0
// at the north; a rotation turns it about the box centre.
TEST(DocumentPatch, LiesWhereItsBoxSays) {
  UseGlobeOrtho();
  CCacheFixture fixture;
  const std::string index = fixture.Write({
      {std::string(kFolder) + "\\map.txt", Config("north\t50\r\nsouth\t40\r\neast\t10\r\nwest\t-20\r\n")},
  });
  CFileCache cache;
  cache.Init(index.c_str());
  CGL_DocumentPatch patch;
  patch.Init(kFolder, "map.txt", 10, cache);
  patch.MakeArrays(nullptr, 1);
  ASSERT_NE(patch.mArrays, nullptr);
  const CVertexArrays<double>& a = *patch.mArrays;
  // A grid has one more line of points than it has cells in both directions, so 2 x 2 cells need 9
  // points.
  ASSERT_EQ(a.mVertexCount, (patch.mPsegS + 1) * (patch.mPsegT + 1));
  // Inverts the globe's frame, where y points north and longitude 0 lies on the negative x axis:
  // (-25, 0, 0) gives longitude 0 and latitude 0. Dividing by r makes the result independent of
  // the height.
  auto lonLat = [](const double* v, double& lon, double& lat) {
    const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    lat = std::asin(v[1] / r) * 180 / M_PI;
    lon = std::atan2(v[2], -v[0]) * 180 / M_PI;
  };
  double lon, lat;
  lonLat(a.mVertices, lon, lat);  // point (0, 0): north-east corner
  EXPECT_NEAR(lon, 10, 1e-9);
  EXPECT_NEAR(lat, 50, 1e-9);
  EXPECT_EQ(a.mTexCoords[0], 1.0f);
  EXPECT_EQ(a.mTexCoords[1], 0.0f);
  // Vertices are three doubles in a row, hence the factor 3 to reach the last point.
  lonLat(a.mVertices + 3 * (a.mVertexCount - 1), lon, lat);  // south-west corner
  EXPECT_NEAR(lon, -20, 1e-9);
  EXPECT_NEAR(lat, 40, 1e-9);

  // Drawn: every triangle lies inside the box, seen through OpenGL.
  glEnableClientState(GL_VERTEX_ARRAY);
  // DrawArrays is called directly here, so the test switches the client arrays on and off itself.
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  const SCapture c = CaptureFeedback([&] { patch.DrawArrays(a, false); });
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  // Two triangles for a grid cell; a smaller count would mean that some were clipped or not drawn,
  // and the checks below would miss them.
  EXPECT_EQ(c.polygons.size(), static_cast<size_t>(patch.mPsegS * patch.mPsegT * 2));
  for (const auto& poly : c.polygons)
    for (const auto& w : poly) {
      double v[3];
      OrthoToModel(w, v);
      lonLat(v, lon, lat);
      // Feedback returns floats, so the box gets a margin of 0.05 degrees, about 0.02 units at
      // radius 25.
      EXPECT_GE(lon, -20.05);
      EXPECT_LE(lon, 10.05);
      EXPECT_GE(lat, 39.95);
      EXPECT_LE(lat, 50.05);
    }

  // Turned by 90 degrees about the centre, the north-east corner moves off its place but keeps
  // its distance from the centre point.
  patch.mRotation = 90;
  // Setting mRotation does not move vertices already made, so the arrays are built again. They are
  // read through the patch afterwards, because the reference a belongs to the earlier build.
  patch.MakeArrays(nullptr, 1);
  double turnedLon, turnedLat;
  lonLat(patch.mArrays->mVertices, turnedLon, turnedLat);
  EXPECT_GT(std::fabs(turnedLon - 10) + std::fabs(turnedLat - 50), 1);
}

// Heights raise the patch by the factor given times the height factor of its document record; the
// raised patch still lies over its box.
TEST(DocumentPatch, ProfileSourceScalesTheHeights) {
  UseGlobeOrtho();
  CCacheFixture fixture;
  const std::string index = fixture.Write({
      {std::string(kFolder) + "\\map.txt", Config("north\t50\r\nsouth\t40\r\neast\t10\r\nwest\t-20\r\n")},
  });
  CFileCache cache;
  cache.Init(index.c_str());
  CGL_DocumentPatch patch;
  patch.Init(kFolder, "map.txt", 10, cache);
  const int points = (patch.mPsegS + 1) * (patch.mPsegT + 1);
  // One height for the whole grid gives one expected radius for every vertex; 30000 is close to
  // the limit of a short, which makes the raise large enough to measure.
  std::vector<short> heights(static_cast<size_t>(points), 30000);
  const short* grid = heights.data();

  CDocumentInfo document;
  document.mHeightFactor = 2.5f;
  struct Case {
    // Without a source the record's factor counts as 1. With one the two factors multiply, so 2 *
    // 2.5 raises by 5, and a factor of 0 leaves the patch at radius 25.
    const SDocumentProfileSource* source;
    float factor;
    double raise;  // in heights x HEIGHT_UNITS_PER_METRE
  } cases[] = {{nullptr, 1, 1}, {&document, 1, 2.5}, {&document, 2, 5}, {nullptr, 0, 0}};
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  for (const Case& c : cases) {
    // Set before MakeArrays, which works the heights into the vertices.
    patch.mProfileSource = c.source;
    patch.MakeArrays(&grid, c.factor);
    ASSERT_NE(patch.mArrays, nullptr);
    const double radius = 25.0 + 30000 * HEIGHT_UNITS_PER_METRE * c.raise;
    const SCapture capture = CaptureFeedback([&] { patch.DrawArrays(*patch.mArrays, false); });
    ASSERT_EQ(capture.polygons.size(), static_cast<size_t>(patch.mPsegS * patch.mPsegT * 2));
    for (const auto& poly : capture.polygons)
      for (const auto& w : poly) {
        double v[3];
        OrthoToModel(w, v);
        const double r = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // Feedback gives the corners of the triangles, so the flat faces between them, which dip
        // below the sphere, do not lower r.
        EXPECT_NEAR(r, radius, 2e-3) << "raise " << c.raise;
        const double lat = std::asin(v[1] / r) * 180 / M_PI;
        const double lon = std::atan2(v[2], -v[0]) * 180 / M_PI;
        EXPECT_GE(lon, -20.05);
        EXPECT_LE(lon, 10.05);
        EXPECT_GE(lat, 39.95);
        EXPECT_LE(lat, 50.05);
      }
  }
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

}  // namespace
