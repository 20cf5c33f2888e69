// BUTTON, the base of the button family: a face from an image or a box, a rollover look, a
// pressed state that switches the children, radio groups and a content text.
#pragma once

#include "uiresources/Z3DImage.h"

namespace z3d {

class CZ3DResourceBox;
class CZ3DResourceOButton;
class CZ3DResourceString;
class CZ3DResourceTextfield;

class CZ3DResourceButton : public CZ3DGroup, public CZ3DResourceImgRef {
 public:
  CZ3DResourceButton() : CZ3DResourceButton(EZ3DButton) {}
  explicit CZ3DResourceButton(int32_t type);
  void SetState(int32_t state) override;
  void AddResRef(CZ3DResource* res) override;
  void Adjust(const SZ3DDrawContext& ctx) override;
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  void SetAlpha(float alpha) override;
  CZ3DGroup* Group() override { return this; }
  CZ3DResourceButton* AsButton() override { return this; }

  // The face: image with its caps, or box, in the current state.
  void DrawFace(const SZ3DDrawContext& ctx);
  void SetButtonState(int32_t state);
  void ContentHoverEnd();
  // The click action; gives the text field that a TEXTAUTO button hands the focus to, or null.
  CZ3DResourceTextfield* Click();
  void DisableRadioGroup();
  bool ReleaseButton();
  // State 0, children reset, the content told that the hover ended.
  void Reset();
  void ResetRadioGroup();
  bool Pressed() const { return (mButtonFlags & EZ3DBtPressed) != 0; }
  void Rollover() {
    if ((mButtonFlags & EZ3DBtRollover) && mState != 2) mState = 1;
  }
  CZ3DResourceString* ContentString() const;

  CZ3DResourceImage* mLeftImage = nullptr;
  CZ3DResourceImage* mRightImage = nullptr;
  CZ3DResourceBox* mBox = nullptr;
  int32_t mState = 0;
  CZ3DResourceOButton* mOptionParent = nullptr;
  float* mSavedTextColor = nullptr;
  CZ3DResChild* mContent = nullptr;
};

}  // namespace z3d
