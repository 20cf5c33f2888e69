// FRAME: a rectangle that only places its children; CLIPFRAME: one that also clips them.
#pragma once

#include "uiresources/Z3DResource.h"

namespace z3d {

class CZ3DResourceFrame : public CZ3DResource {
 public:
  CZ3DResourceFrame() : CZ3DResource(EZ3DFrame) {}
  explicit CZ3DResourceFrame(int32_t type) : CZ3DResource(type) {}
  int32_t UnscaledWidth() override { return TruncInt(mRect[2] - mRect[0]); }
  int32_t UnscaledHeight() override { return TruncInt(mRect[3] - mRect[1]); }
  float mRect[4] = {0, 0, 0, 0};
};

class CZ3DResourceClipframe : public CZ3DResourceFrame {
 public:
  CZ3DResourceClipframe() : CZ3DResourceFrame(EZ3DClipframe) {}
  void Draw(const SZ3DDrawContext& ctx) override;
};

}  // namespace z3d
