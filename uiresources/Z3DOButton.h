// OBUTTON: an option button that opens its choices when pressed and shows the chosen one.
#pragma once

#include "uiresources/Z3DButton.h"

namespace z3d {

class CZ3DResourceOButton : public CZ3DResourceButton {
 public:
  CZ3DResourceOButton();
  void SetState(int32_t state) override;
  void AddResRef(CZ3DResource* res) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  // The choice becomes the content and is switched on.
  void SelectOption(CZ3DResChild& choice) {
    mContent = &choice;
    choice.mFlags |= EZ3DActive;
  }
  CZ3DResourceImage* mMarkerImage = nullptr;
  CZ3DResChild mContentPlacement{"_OC_"};
};

}  // namespace z3d
