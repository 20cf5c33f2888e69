#include "uiresources/Z3DSlider.h"

namespace z3d {

float CZ3DResourceSlider::AddValue(float pixels) {
  float v = mValue + pixels / mLength;
  if (!(v >= 0.0f)) v = 0.0f;  // below 0, or no number for a track without length
  if (v > 1.0f) v = 1.0f;
  mValue = v;
  return v;
}

void CZ3DResourceSlider::PlaceKnob(SZ3DDrawContext& ctx) {
  float& axis = mOrientation == 1 ? ctx.y : ctx.x;
  if (mPosPending) {
    float v = (mRequestedPos - axis) / mLength;
    if (!(v >= 0.0f)) v = 0.0f;  // below 0 or not a number
    if (v > 1.0f) v = 1.0f;
    mValue = v;
    mPosPending = false;
  }
  axis += mValue * mLength;
  mKnobPos = axis;
}

}  // namespace z3d
