// Levels of detail and tile addresses: the fifteen tile grids, the level that a zoom distance
// selects with its clip planes, the base maps' level limits, a longitude and latitude as a tile and
// a tile as a geographic box.
//
// These are the rules behind C3DTerrax::GetLevelParams, SetMapType and UpdateLonLat; the object
// keeps the state (mLevel, mMaxLevel, mZoomMin, mMapType) and passes it in.
#pragma once
#include <cstdint>

#include "graphics/Segment.h"

// Levels 0 to 14.
constexpr int kLevelCount = 15;

// W, the tiles of one row of each level's grid; the grid has H = W / 2 rows.
extern const int32_t gLevelWidth[kLevelCount];
// Zoom distances in km: a distance above gLevelDistance[i] selects level i (the first that it
// exceeds); the seventh is 92.
extern const float gLevelDistance[kLevelCount - 1];

struct SClipPlanes {
  float nearPlane;
  float farPlane;
};
// The near and far clip planes of each level, in globe units (the globe's radius is 25).
extern const SClipPlanes gLevelClipPlanes[kLevelCount];

inline bool IsValidLevel(int level) { return level >= 0 && level < kLevelCount; }
// W and H of a level; 0 for a level outside 0 to 14, so that nothing indexes or divides with it.
int32_t GetLevelWidth(int level);
int32_t GetLevelHeight(int level);
// The clip planes of a level; those of level 0 for a level outside 0 to 14.
SClipPlanes GetLevelClipPlanes(int level);

// The tile of a longitude and a latitude in degrees at a level: x = trunc((lon + 180) / 360 * W),
// y = trunc((90 - lat) / 180 * H), truncated toward zero. Longitude 180 gives x = W and latitude -90
// gives y = H, one past the grid: callers that index with the result clamp it. A result beyond the
// range of int32 (a huge or non-finite angle) is clamped to it, a NaN gives 0.
void LonLatToSegment(int level, float lon, float lat, int32_t* x, int32_t* y);
// The same into a tile address, with the level stored (CSegment::SetLonLat).
void SetLonLat(CSegment& tile, int level, float lon, float lat);

// A tile's geographic box in degrees: longitudes -180 + x * 360 / W to -180 + (x + 1) * 360 / W,
// latitudes 90 - y * 180 / H down to 90 - (y + 1) * 180 / H. All 0 for an invalid level.
struct STileBox {
  double west;
  double east;
  double north;
  double south;
};
STileBox GetTileBox(const CSegment& tile);

// The number of levels a base map uses: 15 for the satellite map (type 1), else 8.
int LevelCountOfMap(int mapType);

// The level for a zoom distance (C3DTerrax::GetLevelParams): the first level i whose threshold
// gLevelDistance[i] the distance exceeds, among the map's levels, else the map's finest; a distance
// equal to a threshold falls to the finer level. maxLevel lowers the result (never below 0).
// setClipPlanes: the level differs from previousLevel or the distance is negative.
struct SLevelChoice {
  int level;
  bool setClipPlanes;
};
SLevelChoice ChooseLevel(int mapType, float zoomKm, int maxLevel, int previousLevel);

// The base map of a map type and its limits (C3DTerrax::GetBaseTextureFile): type 0 "Level1phy.jpg"
// with levels up to 8 and a zoom of at least 40 km, type 1 "Level1sat.jpg" with 15 and 0, type 6
// "Level1pol.jpg" with 8 and 40; any other type "Level1phy.jpg" with the limits left as they were
// (hasLimits false).
struct SBaseMap {
  const char* file;
  bool hasLimits;
  int maxLevel;
  float zoomMin;
};
SBaseMap GetBaseMap(int mapType);

// Longitude and latitude under the view centre from the view's rotations in degrees
// (C3DTerrax::UpdateLonLat): lon = -(rotY + 90), brought into -180..180 by steps of 360;
// lat = -rotX, brought into -90..90 by steps of 180 (so 95 becomes -85).
void CenterLonLat(float rotX, float rotY, float* lon, float* lat);
