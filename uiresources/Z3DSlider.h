// SLIDER: a button that is the knob of a track; the layout moves it to its value.
#pragma once

#include "uiresources/Z3DButton.h"

namespace z3d {

class CZ3DResourceSlider : public CZ3DResourceButton {
 public:
  CZ3DResourceSlider() : CZ3DResourceButton(EZ3DSlider) {}
  void PlaceKnob(SZ3DDrawContext& ctx);
  void RequestPos(float pixel) {
    mRequestedPos = pixel;
    mPosPending = true;
  }
  // Moves the value by that many pixels along the track, within 0 to 1; gives the new value.
  float AddValue(float pixels);
  int32_t mOrientation = 0;
  float mLength = 0;
  float mValue = 0;
  float mKnobPos = 0;
  float mRequestedPos = 0;
  bool mPosPending = false;
};

}  // namespace z3d
