#include "globe/LevelOfDetail.h"

#include <cmath>
#include <limits>

const int32_t gLevelWidth[kLevelCount] = {10,   20,    50,    100,   200,   400,    800,   1600,
                                          4800, 9600, 15360, 30720, 61440, 122880, 245760};

const float gLevelDistance[kLevelCount - 1] = {6400, 3072, 1536, 768, 384, 192, 92, 48, 24, 12, 4, 2, 1, 0.5f};

const SClipPlanes gLevelClipPlanes[kLevelCount] = {
    {0.08f, 200},         {0.04f, 100},        {0.02f, 50},          {0.01f, 10},       {0.005f, 50},
    {0.005f, 25},         {0.0003f, 12},       {0.0001f, 6},         {0.0001f, 3},      {0.001f, 1},
    {0.0005f, 0.5f},      {0.00025f, 0.25f},   {0.000125f, 0.125f},  {0.0000625f, 0.0625f},
    {0.00003125f, 0.03125f}};

namespace {

// trunc toward zero, kept inside int32 (the cast of a value beyond it would be undefined).
int32_t TruncToInt32(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// Adds step while v is below low and subtracts it while v is above high. An angle far outside is
// first reduced by whole turns, which gives the same result without stepping for ever; a value that
// is not finite gives 0.
float WrapBySteps(float v, float low, float high, float step) {
  if (!std::isfinite(v)) return 0;
  if (v < low - 16 * step || v > high + 16 * step) v = std::fmod(v, step);
  while (v < low) v += step;
  while (v > high) v -= step;
  return v;
}

}  // namespace

int32_t GetLevelWidth(int level) { return IsValidLevel(level) ? gLevelWidth[level] : 0; }

int32_t GetLevelHeight(int level) { return GetLevelWidth(level) / 2; }

SClipPlanes GetLevelClipPlanes(int level) { return gLevelClipPlanes[IsValidLevel(level) ? level : 0]; }

void LonLatToSegment(int level, float lon, float lat, int32_t* x, int32_t* y) {
  const double w = GetLevelWidth(level);
  const double h = GetLevelHeight(level);
  if (x) *x = TruncToInt32((static_cast<double>(lon) + 180.0) / 360.0 * w);
  if (y) *y = TruncToInt32((90.0 - static_cast<double>(lat)) / 180.0 * h);
}

void SetLonLat(CSegment& tile, int level, float lon, float lat) {
  LonLatToSegment(level, lon, lat, &tile.x, &tile.y);
  tile.level = level;
}

STileBox GetTileBox(const CSegment& tile) {
  const double w = GetLevelWidth(tile.level);
  const double h = GetLevelHeight(tile.level);
  if (w <= 0) return STileBox{0, 0, 0, 0};
  return STileBox{-180.0 + tile.x * 360.0 / w, -180.0 + (tile.x + 1.0) * 360.0 / w, 90.0 - tile.y * 180.0 / h,
                  90.0 - (tile.y + 1.0) * 180.0 / h};
}

int LevelCountOfMap(int mapType) { return mapType == 1 ? 15 : 8; }

SLevelChoice ChooseLevel(int mapType, float zoomKm, int maxLevel, int previousLevel) {
  const int n = LevelCountOfMap(mapType);
  int level = n - 1;
  for (int i = 0; i <= n - 2; ++i) {
    if (zoomKm > gLevelDistance[i]) {
      level = i;
      break;
    }
  }
  if (maxLevel < level) level = maxLevel;
  // A limit below 0 (not set yet) must not give a level that indexes the tables before their start.
  if (level < 0) level = 0;
  return SLevelChoice{level, level != previousLevel || zoomKm < 0};
}

SBaseMap GetBaseMap(int mapType) {
  switch (mapType) {
    case 0: return SBaseMap{"Level1phy.jpg", true, 8, 40};
    case 1: return SBaseMap{"Level1sat.jpg", true, 15, 0};
    case 6: return SBaseMap{"Level1pol.jpg", true, 8, 40};
    default: return SBaseMap{"Level1phy.jpg", false, 0, 0};
  }
}

void CenterLonLat(float rotX, float rotY, float* lon, float* lat) {
  if (lon) *lon = WrapBySteps(-(rotY + 90), -180, 180, 360);
  if (lat) *lat = WrapBySteps(-rotX, -90, 90, 180);
}
