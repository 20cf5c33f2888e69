// DIALOG: a panel drawn from its image or its box, with its children on top.
#pragma once

#include "uiresources/Z3DImage.h"

namespace z3d {

class CZ3DResourceBox;

class CZ3DResourceDialog : public CZ3DResourceImgRef {
 public:
  CZ3DResourceDialog() : CZ3DResourceImgRef(EZ3DDialog) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  CZ3DResourceBox* mBox = nullptr;
};

}  // namespace z3d
