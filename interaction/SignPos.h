// Placed signs: one record per sign that lies on the globe, in placement order. The sign tools place,
// move, turn, scale and delete them; scenes save and restore them.
#pragma once
#include <atomic>
#include <cstdint>

#include "base/List.h"
#include "graphics/Geometry.h"

// The cells of the sign atlas: 117 grid cells (9 rows of 13) and 26 further ones, 0 to 142. A sign
// whose cell is not below this number is never drawn, and a scene never brings one in.
constexpr int32_t kSignCellCount = 143;

// One placed sign.
struct SSignPos : public CListElem<SSignPos> {
  // The running number: placing a sign and reading one from a scene both take it from
  // NextSignRunningNumber, so no two signs of a run share one (deleting the selected sign removes
  // every sign of its number).
  int32_t mNumber = 0;
  int32_t mFlags = 0;  // bit 0: selected
  int32_t mCell = 0;   // the atlas cell
  double mLatitude = 0.0;   // degrees
  double mLongitude = 0.0;  // degrees
  float mScale = 1.0f;      // 1.0 for a new sign; the buttons keep it between 0.5 and 100
  float mRotation = 0.0f;   // radians
  // The four corners on the sphere and the cell's texture coordinates (x0, y0, x1, y1 of its
  // rectangle divided by the atlas size), valid while mCornersValid is set; every move, turn or
  // scale clears it.
  bool mCornersValid = false;
  CVector3<double> mCorners[4];
  float mTexCoords[4] = {0.0f, 0.0f, 0.0f, 0.0f};
};

enum : int32_t { SIGN_SELECTED = 1 };

// The globe's list of placed signs; it owns its records.
using CSignPosList = CList<SSignPos>;

// Appends a sign at the end of the list, which takes it over.
inline void InsertSignPos(CSignPosList& list, SSignPos* sign) { list.AddTail(sign); }

// The next running number of a sign: 0 for the first sign of the process, then counting up by one.
inline int32_t NextSignRunningNumber() {
  static std::atomic<int32_t> next{0};
  return next++;
}

// One entry of the sign list boxes: the atlas cell, its order key and the thumbnail's rectangle in
// the pixels of the interface tableau "TabMino".
struct SMiniSignDesc {
  int32_t mCell = 0;
  int32_t mOrderKey = 0;
  int32_t mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;
};
