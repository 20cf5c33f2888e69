// TOOLTIPP: a text in the host's tooltip colours, shown while its element stays hovered.
#pragma once

#include "uiresources/Z3DBox.h"
#include "uiresources/Z3DString.h"

namespace z3d {

class CZ3DResourceTooltipp : public CZ3DResourceBox {
 public:
  CZ3DResourceTooltipp();
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  int32_t UnscaledWidth() override { return mTooltipText ? mTooltipText->UnscaledWidth() : 0; }
  int32_t UnscaledHeight() override { return mTooltipText ? mTooltipText->UnscaledHeight() : 0; }
  CZ3DResourceString* mTooltipText = nullptr;
};

}  // namespace z3d
