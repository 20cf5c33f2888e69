// The signs the pupils lay on the globe: one placed sign.
#pragma once
#include <cstdint>

#include "graphics/Geometry.h"

// One placed sign: a cell of the sign atlas at a longitude and latitude, with its own scale and
// rotation, and the corners on the sphere cached from them.
struct SSignPos {
  int32_t mNumber = 0;  // running number of the placement
  int32_t mFlags = 0;   // bit 0: selected
  int32_t mCell = 0;
  double mLatitude = 0;   // degrees
  double mLongitude = 0;  // degrees
  float mScale = 1.0f;
  float mRotation = 0.0f;     // radians
  bool mCornersValid = false;  // mCorners follow the values above
  CVector3<double> mCorners[4];
  float mTexCoords[4] = {0, 0, 0, 0};  // the cell's rectangle in the atlas: x0, y0, x1, y1
};

// The selected bit of SSignPos::mFlags.
constexpr int32_t kSignSelected = 1;
// The steps of the turn and scale buttons, and the scale's bounds.
constexpr double kSignTurnStep = 0.07853981634397;  // pi / 40
constexpr double kSignScaleUp = 1.01;
constexpr double kSignScaleDown = 0.9900990099009901;  // 1 / 1.01
constexpr float kSignScaleMin = 0.5f;
constexpr float kSignScaleMax = 100.0f;
