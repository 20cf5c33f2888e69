// TEXTFIELD: a one-line text that takes typed characters while it has the focus.
#pragma once

#include "uiresources/Z3DImage.h"

#include <string>

namespace z3d {

class CZ3DResourceFont;

class CZ3DResourceTextfield : public CZ3DResourceImgRef {
 public:
  CZ3DResourceTextfield() : CZ3DResourceImgRef(EZ3DTextfield) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void SetText(const std::string& text);
  void SetFocus();
  void KeyInput(uint8_t code);
  // The cursor a click gives, from the point relative to the field's corner.
  void CursorFromClick(int32_t rx, int32_t ry);
  void UpdateCursorX();
  // Typed characters the field takes (Windows-1252).
  static bool IsTextChar(uint8_t c);

  float mColorBlack[4] = {0, 0, 0, 1};
  float* mTextColor = mColorBlack;
  bool mHasFocus = false;
  int32_t mFull = 0;
  std::string mText;
  CZ3DResourceFont* mFont = nullptr;
  float mTextX = 0, mTextY = 0;
  int32_t mMaxLength = 255;
  int32_t mBlinkPeriod = 50;
  int32_t mBlinkCount = 0;
  bool mCursorOn = true;
  int32_t mCursor = 0;
  int32_t mCursorX = 0;
  int32_t mClickCursor = 0;
  int32_t mClickCursorX = 0;
};

}  // namespace z3d
