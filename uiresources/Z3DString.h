// STRING: a text in up to eight language slots, drawn in its font and colour.
#pragma once

#include "uiresources/Z3DResource.h"

#include <string>

namespace z3d {

class CZ3DResourceFont;

class CZ3DResourceString : public CZ3DResource {
 public:
  CZ3DResourceString() : CZ3DResource(EZ3DString) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  void SetState(int32_t state) override {
    if (state == 0) mColor = mNormalColor;
  }
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  void SetAlpha(float alpha) override {
    if (mColor) mColor[3] = alpha;
  }
  bool IsFader() const override { return true; }
  // The text of the host's language slot, or slot 0 when that one is empty.
  const std::string& CurrentText() const;
  // Text slot 0 to 7; another slot is left alone.
  void SetText(int32_t slot, const std::string& text) {
    if (slot >= 0 && slot < 8) mTexts[slot] = text;
  }

  std::string mTexts[8];
  CZ3DResourceFont* mFont = nullptr;
  float mWhite[4] = {1, 1, 1, 1};
  float* mColor = nullptr;
  float* mNormalColor = mWhite;
};

}  // namespace z3d
