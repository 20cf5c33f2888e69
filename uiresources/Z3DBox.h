// BOX: a filled and framed rectangle in up to three colour sets.
#pragma once

#include "uiresources/Z3DResource.h"

namespace z3d {

class CZ3DResourceBox : public CZ3DResource {
 public:
  CZ3DResourceBox() : CZ3DResource(EZ3DBox) {}
  explicit CZ3DResourceBox(int32_t type) : CZ3DResource(type) {}
  void Draw(const SZ3DDrawContext& ctx) override { DrawBox(0, ctx); }
  // Fill and frame of colour set i, then the box's children.
  void DrawBox(int32_t i, const SZ3DDrawContext& ctx);
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  int32_t UnscaledWidth() override { return TruncInt(mRect[2] - mRect[0]); }
  int32_t UnscaledHeight() override { return TruncInt(mRect[3] - mRect[1]); }
  void SetAlpha(float alpha) override;
  bool IsFader() const override { return true; }
  // Edge i (left, top, right, bottom) from in[i] for every bit i that is set.
  void SetEdges(const float in[4], int32_t bits) {
    for (int i = 0; i < 4; ++i)
      if (bits & (1 << i)) mRect[i] = in[i];
  }
  float mRect[4] = {0, 0, 0, 0};
  float* mFill[3] = {nullptr, nullptr, nullptr};
  float* mFrame[3] = {nullptr, nullptr, nullptr};
  int32_t mMask = 15;
};

}  // namespace z3d
