#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "globe/LevelOfDetail.h"

namespace {

TEST(LevelOfDetail, GridsAndTileEdges) {
  // Level, W, H and the tile edge in degrees.
  struct Row {
    int level;
    int32_t w, h;
    double edge;
  };
  const Row rows[] = {{0, 10, 5, 36},           {1, 20, 10, 18},           {2, 50, 25, 7.2},
                      {3, 100, 50, 3.6},        {4, 200, 100, 1.8},        {5, 400, 200, 0.9},
                      {6, 800, 400, 0.45},      {7, 1600, 800, 0.225},     {8, 4800, 2400, 0.075},
                      {9, 9600, 4800, 0.0375},  {10, 15360, 7680, 0.0234375}, {11, 30720, 15360, 0.01171875},
                      {12, 61440, 30720, 0.005859375}, {13, 122880, 61440, 0.0029296875},
                      {14, 245760, 122880, 0.00146484375}};
  for (const Row& r : rows) {
    EXPECT_EQ(GetLevelWidth(r.level), r.w) << r.level;
    EXPECT_EQ(GetLevelHeight(r.level), r.h) << r.level;
    const STileBox box = GetTileBox(CSegment(0, 0, r.level));
    EXPECT_NEAR(box.east - box.west, r.edge, 1e-9) << r.level;
    EXPECT_NEAR(box.north - box.south, r.edge, 1e-9) << r.level;
  }
  for (int bad : {-1, 15, 1000}) {
    EXPECT_EQ(GetLevelWidth(bad), 0);
    EXPECT_EQ(GetLevelHeight(bad), 0);
  }
  EXPECT_EQ(gLevelDistance[6], 92.0f);
  EXPECT_FLOAT_EQ(GetLevelClipPlanes(7).nearPlane, 0.0001f);
  EXPECT_FLOAT_EQ(GetLevelClipPlanes(7).farPlane, 6.0f);
  EXPECT_FLOAT_EQ(GetLevelClipPlanes(14).farPlane, 0.03125f);
  EXPECT_FLOAT_EQ(GetLevelClipPlanes(15).farPlane, 200.0f);  // outside the table: level 0's
}

TEST(LevelOfDetail, ZoomDistanceChoosesTheLevel) {
  struct Case {
    int mapType;
    float zoomKm;
    int maxLevel;
    int expect;
  };
  const Case cases[] = {
      {0, 10000, 8, 0},   {1, 10000, 15, 0},  {0, 5000, 8, 1},   {0, 100, 8, 6},    {0, 92, 8, 7},
      {1, 92, 15, 7},     {6, 92, 8, 7},      {1, 0.3f, 15, 14}, {0, 0.3f, 8, 7},   {6, 0.3f, 8, 7},
      // A distance equal to a threshold falls to the finer level.
      {0, 6400, 8, 1},    {0, 6400.5f, 8, 0}, {1, 48, 15, 8},    {0, 48, 8, 7},     {1, 0.5f, 15, 14},
      {1, 0.51f, 15, 13}, {1, 4, 15, 11},     {1, 4.01f, 15, 10},
      // The base map's limit lowers the level; 15 never takes effect; an unset limit gives level 0.
      {1, 0.3f, 8, 8},    {1, 0.3f, 15, 14},  {0, 1, 3, 3},      {1, 0.3f, -1, 0},
      // A zoom above every threshold of the physical map still ends at its finest, 7.
      {0, 40, 8, 7},      {2, 10, 8, 7}};
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseLevel(c.mapType, c.zoomKm, c.maxLevel, -1).level, c.expect)
        << "map " << c.mapType << " zoom " << c.zoomKm << " max " << c.maxLevel;
  }
}

TEST(LevelOfDetail, ClipPlanesOnAChangeOrANegativeDistance) {
  EXPECT_TRUE(ChooseLevel(0, 5000, 8, 0).setClipPlanes);
  EXPECT_FALSE(ChooseLevel(0, 5000, 8, 1).setClipPlanes);
  const SLevelChoice negative = ChooseLevel(1, -3, 15, 14);
  EXPECT_EQ(negative.level, 14);
  EXPECT_TRUE(negative.setClipPlanes);
}

TEST(LevelOfDetail, SwitchFromSatelliteAtTenKilometres) {
  // The satellite map at 10 km is level 10; the physical map raises the distance to its minimum of
  // 40 km and ends at level 7 at most.
  EXPECT_EQ(ChooseLevel(1, 10, 15, -1).level, 10);
  const SBaseMap physical = GetBaseMap(0);
  const float zoom = std::max(10.0f, physical.zoomMin);
  EXPECT_EQ(zoom, 40.0f);
  const SLevelChoice c = ChooseLevel(0, zoom, physical.maxLevel, 10);
  EXPECT_EQ(c.level, 7);
  EXPECT_TRUE(c.setClipPlanes);
}

TEST(LevelOfDetail, BaseMaps) {
  struct Case {
    int type;
    const char* file;
    bool hasLimits;
    int maxLevel;
    float zoomMin;
  };
  const Case cases[] = {{0, "Level1phy.jpg", true, 8, 40},
                        {1, "Level1sat.jpg", true, 15, 0},
                        {6, "Level1pol.jpg", true, 8, 40},
                        {2, "Level1phy.jpg", false, 0, 0},
                        {-1, "Level1phy.jpg", false, 0, 0}};
  for (const Case& c : cases) {
    const SBaseMap m = GetBaseMap(c.type);
    EXPECT_STREQ(m.file, c.file) << c.type;
    EXPECT_EQ(m.hasLimits, c.hasLimits) << c.type;
    if (c.hasLimits) {
      EXPECT_EQ(m.maxLevel, c.maxLevel) << c.type;
      EXPECT_EQ(m.zoomMin, c.zoomMin) << c.type;
    }
  }
}

TEST(LevelOfDetail, LongitudeAndLatitudeToTile) {
  struct Case {
    int level;
    float lon, lat;
    int32_t x, y;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0, -180, 90, 0, 0},      {14, -180, 90, 0, 0},       {0, 180, -90, 10, 5},  // one past the grid
      {14, 180, -90, 245760, 122880},
      {12, 0, 0, 30720, 15360}, {11, 0, 0, 15360, 7680},    // 2 x 15360: the level-11 tile's first child
      {3, 10, 50, 52, 11},      {0, -179, 89.9f, 0, 0},     {8, 0.074f, -0.074f, 2400, 1200},
      {1, -0.5f, 0.5f, 9, 4},   {2, 179.99f, -89.99f, 49, 24},
      // Truncation toward zero: just west of -180 is still column 0, north of the pole row 0.
      {5, -180.5f, 90.5f, 0, 0},
      // An invalid level has no grid; huge and undefined angles stay inside int32.
      {15, 10, 10, 0, 0},       {-1, 10, 10, 0, 0},         {14, 1e30f, -1e30f, 2147483647, 2147483647},
      {14, -1e30f, 1e30f, -2147483647 - 1, -2147483647 - 1}, {3, nan, nan, 0, 0}};
  for (const Case& c : cases) {
    int32_t x = -99, y = -99;
    LonLatToSegment(c.level, c.lon, c.lat, &x, &y);
    EXPECT_EQ(x, c.x) << "level " << c.level << " lon " << c.lon;
    EXPECT_EQ(y, c.y) << "level " << c.level << " lat " << c.lat;
    CSegment tile;
    SetLonLat(tile, c.level, c.lon, c.lat);
    EXPECT_EQ(tile, CSegment(c.x, c.y, c.level));
  }
}

TEST(LevelOfDetail, TileBoxCentreGivesTheTileBack) {
  for (int level = 0; level < kLevelCount; ++level) {
    const int32_t w = GetLevelWidth(level), h = GetLevelHeight(level);
    for (const CSegment& t : {CSegment(0, 0, level), CSegment(w - 1, h - 1, level), CSegment(w / 3, h / 2, level),
                              CSegment(w / 2 + 1, h / 5, level)}) {
      const STileBox box = GetTileBox(t);
      EXPECT_LT(box.west, box.east);
      EXPECT_GT(box.north, box.south);
      int32_t x, y;
      LonLatToSegment(level, static_cast<float>((box.west + box.east) / 2),
                      static_cast<float>((box.north + box.south) / 2), &x, &y);
      EXPECT_EQ(x, t.x) << "level " << level;
      EXPECT_EQ(y, t.y) << "level " << level;
    }
  }
  const STileBox box = GetTileBox(CSegment(2400, 1200, 8));
  EXPECT_NEAR(box.west, 0, 1e-12);
  EXPECT_NEAR(box.east, 0.075, 1e-12);
  EXPECT_NEAR(box.north, 0, 1e-12);
  EXPECT_NEAR(box.south, -0.075, 1e-12);
}

TEST(LevelOfDetail, ViewCentre) {
  struct Case {
    float rotX, rotY;
    float lon, lat;
  };
  const Case cases[] = {
      {0, 270, 0, 0},      // -(270 + 90) = -360, brought up to 0
      {0, 90, -180, 0},    // -180 stays: only values below it are moved
      {0, -270, 180, 0},   // 180 stays too
      {0, -90, 0, 0},      {0, 0, -90, 0},     {0, 350, -80, 0},   {-30, 10, -100, 30},
      {-95, 0, -90, -85},  // the latitude is not mirrored: 95 - 180
      {95, 0, -90, 85},    {85, 0, -90, -85},  {0, 3600 + 270, 0, 0}};
  for (const Case& c : cases) {
    float lon = 99, lat = 99;
    CenterLonLat(c.rotX, c.rotY, &lon, &lat);
    EXPECT_FLOAT_EQ(lon, c.lon) << c.rotX << " " << c.rotY;
    EXPECT_FLOAT_EQ(lat, c.lat) << c.rotX << " " << c.rotY;
  }
  // Far outside and undefined rotations end in range without stepping for ever.
  for (float r : {1e9f, -3e12f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    float lon = 0, lat = 0;
    CenterLonLat(r, r, &lon, &lat);
    EXPECT_TRUE(lon >= -180 && lon <= 180) << r;
    EXPECT_TRUE(lat >= -90 && lat <= 90) << r;
  }
}

}  // namespace
