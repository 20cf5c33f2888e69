/*
 * Runs a button whose face is an image or a box and whose content may be a text. State 0 is idle,
 * 1 is under the mouse and 2 is pressed, while a separate flag remembers the press even if the
 * face cannot show it. Adjust must run before drawing and clicking, as it saves the text colour
 * and finds the parent that releases the other buttons of a radio group. HitTest drives the hover,
 * Click the press, and Draw shows the result.
 */
#include "uiresources/Z3DButton.h"

#include "uiresources/Z3DBox.h"
#include "uiresources/Z3DGL.h"
#include "uiresources/Z3DOButton.h"
#include "uiresources/Z3DString.h"
#include "uiresources/Z3DTextfield.h"

namespace z3d {

CZ3DResourceButton::CZ3DResourceButton(int32_t type) : CZ3DResourceImgRef(type) {
  mButtonFlags = EZ3DBtAutoGroupParent | EZ3DBtRollover | EZ3DBtTextRoll;
}

CZ3DResourceString* CZ3DResourceButton::ContentString() const {
  if (mContent && mContent->mResource && mContent->mResource->mType == EZ3DString)
    return static_cast<CZ3DResourceString*>(mContent->mResource);
  return nullptr;
}

void CZ3DResourceButton::SetButtonState(int32_t s) {
  if (mImage) {
    // An image without a picture for this state keeps its present one; the pressed flag below
    // changes all the same.
    if (s == 0 || mImage->RectWidth(s) != 0) mState = s;
  } else if (mBox) {
    mState = s;
  }
  if (s == 0) mButtonFlags &= ~EZ3DBtPressed;
  if (s == 2) mButtonFlags |= EZ3DBtPressed;
}

void CZ3DResourceButton::ContentHoverEnd() {
  if ((mButtonFlags & EZ3DBtTextRoll) && mContent && mContent->mResource)
    mContent->mResource->SetState(0);
}

// 0 ends only a hover, so a pressed face stays at 2. 1 puts the face back to 0 in any case, but
// clears the pressed flag only with EZ3DBtKlapp.
void CZ3DResourceButton::SetState(int32_t n) {
  if (n == 0) {
    if (mState == 1) mState = 0;
    ContentHoverEnd();
  } else if (n == 1) {
    if (mButtonFlags & EZ3DBtKlapp) SetButtonState(0);
    SetState(0);
    mState = 0;
  }
}

// The order of calls decides the role: first image the face, second the left end, third the right
// end, further ones ignored.
void CZ3DResourceButton::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage) {
    auto* img = static_cast<CZ3DResourceImage*>(res);
    if (!mImage) {
      mImage = img;
      if (!(mButtonFlags & EZ3DBtKeepTextRoll)) mButtonFlags &= ~EZ3DBtTextRoll;
    } else if (!mLeftImage) {
      mLeftImage = img;
    } else if (!mRightImage) {
      mRightImage = img;
    }
  } else if (res->mType == EZ3DBox) {
    mBox = static_cast<CZ3DResourceBox*>(res);
  }
}

void CZ3DResourceButton::Adjust(const SZ3DDrawContext& ctx) {
  // The text's own colour; not the rollover colour that the drawing gave it under the mouse.
  if (CZ3DResourceString* s = ContentString())
    if (s->mColor != Host().mRolloverColor) mSavedTextColor = s->mColor;
  // With no idle picture, hits are tested against the picture of state 1.
  if (mImage && mImage->RectWidth(0) == 0) mImageIndex = 1;
  if (mButtonFlags & EZ3DBtAutoGroupParent) {
    // The parents follow placements, which are free of cycles; the bound is a guard only.
    int steps = 0;
    // The nearest enclosing button, dialog or root wins.
    for (CZ3DResource* p = mParent; p && steps < 100000; p = p->mParent, ++steps) {
      if (p->mType == EZ3DButton || p->mType == EZ3DDialog || p->mType == EZ3DOButton ||
          p->mType == EZ3DRoot) {
        mGroupParent = p;
        break;
      }
    }
  }
  CZ3DResource::Adjust(ctx);
}

int32_t CZ3DResourceButton::UnscaledWidth() {
  if (mImage) return mImage->RectWidth(0);
  if (mBox) return mBox->UnscaledWidth();
  if (mContent && mContent->mResource) return mContent->mResource->UnscaledWidth();
  return 0;
}

int32_t CZ3DResourceButton::UnscaledHeight() {
  if (mImage) return mImage->RectHeight(0);
  if (mBox) return mBox->UnscaledHeight();
  if (mContent && mContent->mResource) return mContent->mResource->UnscaledHeight();
  return 0;
}

SZ3DHit CZ3DResourceButton::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  bool inside = false;
  if (mImage) {
    inside = mImage->HitRect(mImageIndex, ctx, px, py);
    if (mImage->RectWidth(1) > 0) Rollover();
  }
  if (!inside && mBox) {
    inside = mBox->BaseRectTest(ctx, px, py);
    Rollover();
  }
  if (!inside && mType != EZ3DOButton && mContent && mContent->mResource) {
    SZ3DDrawContext one = ctx;
    // The content is tested at its natural size, whatever the button's scale.
    one.scaleX = one.scaleY = 1.0f;
    const SZ3DHit content = mContent->mResource->HitTest(one, px, py);
    if (content.mTaker) return content;  // a hoverable content takes the hit itself
    inside = content.mInside;
    Rollover();
  }
  if (inside) return Taken(true);
  // Missed everywhere: the hover ends, a press stays.
  SetState(0);
  return {};
}

void CZ3DResourceButton::SetAlpha(float alpha) {
  if (mImage) mImage->SetAlpha(alpha);
  if (mLeftImage) mLeftImage->SetAlpha(alpha);
  if (mRightImage) mRightImage->SetAlpha(alpha);
}

// A negative group means that the button belongs to none.
void CZ3DResourceButton::DisableRadioGroup() {
  Trace("DisableRadioGroup Group=" + std::to_string(mGroup));
  if (mGroup >= 0) {
    Trace("DisableRadioGroup:" + std::to_string(mGroup));
    if (mGroupParent) mGroupParent->ReleaseRadioGroup(this, false);
  }
}

// A second click releases a plain button, but a radio button stays pressed. The result is the text
// field to go on with, or null unless EZ3DBtTextAuto is set and such a child exists.
CZ3DResourceTextfield* CZ3DResourceButton::Click() {
  if (!Pressed()) {
    if (mOptionParent) {
      CZ3DResourceOButton* op = mOptionParent;
      // An option hands its content to the button that offers it, then closes that button's
      // children before opening its own.
      op->mContent = mContent;
      if (mContent) mContent->mFlags |= EZ3DActive;
      op->ActivateChildren(false);
      mState = 0;
      op->mState = 0;
      op->mButtonFlags &= ~EZ3DBtPressed;
      DisableRadioGroup();
      ActivateChildren(true);
    } else {
      // Such a button acts on the click without staying pressed.
      if (mButtonFlags & EZ3DBtNoActive) {
        SetButtonState(0);
        ContentHoverEnd();
      } else {
        SetButtonState(2);
      }
      DisableRadioGroup();
      ActivateChildren(true);
      SetParents(mParent);
    }
  } else if (!(mButtonFlags & EZ3DBtRadio)) {
    SetButtonState(0);
    ResetChildren();
    ContentHoverEnd();
  }
  if (!(mButtonFlags & EZ3DBtTextAuto)) return nullptr;
  CZ3DResChild* c = FindByType(EZ3DTextfield);
  if (!c) {
    Trace("+++++ CHILD=NULL!");
    return nullptr;
  }
  return static_cast<CZ3DResourceTextfield*>(c->mResource);
}

bool CZ3DResourceButton::ReleaseButton() {
  if (!Pressed()) return false;
  // A radio button reports that it is pressed but is not released; Reset releases it too.
  if (mButtonFlags & EZ3DBtRadio) return true;
  SetButtonState(0);
  ResetChildren();
  ContentHoverEnd();
  return true;
}

void CZ3DResourceButton::Reset() {
  SetButtonState(0);
  ResetChildren();
  ContentHoverEnd();
}

void CZ3DResourceButton::ResetRadioGroup() {
  if (mGroup >= 0 && mGroupParent) mGroupParent->ReleaseRadioGroup(this, true);
}

void CZ3DResourceButton::DrawFace(const SZ3DDrawContext& ctx) {
  if (mImage) {
    mImage->DrawRect(mState, ctx);
    if (mLeftImage) {
      SZ3DDrawContext l = ctx;
      // The ends keep their own width while the middle stretches. At x 100, scale 2, a middle of
      // 50 and a left end of 8, the left end starts at 92 and the right one at 200.
      l.x = ctx.x - static_cast<float>(mLeftImage->UnscaledWidth());
      l.scaleX = 1.0f;
      mLeftImage->DrawRect(mState, l);
    }
    if (mRightImage) {
      SZ3DDrawContext r = ctx;
      r.x = ctx.x + static_cast<float>(mImage->RectWidth(0)) * ctx.scaleX;
      r.scaleX = 1.0f;
      mRightImage->DrawRect(mState, r);
    }
  } else if (mBox) {
    mBox->DrawBox(mState, ctx);
  }
}

void CZ3DResourceButton::Draw(const SZ3DDrawContext& ctx) {
  gl::DepthTest(false);
  // Without a depth test later drawing covers earlier, so the content comes last, above the face.
  CZ3DResource::Draw(ctx);
  DrawFace(ctx);
  if (CZ3DResourceString* s = ContentString()) {
    if (mButtonFlags & EZ3DBtTextRoll) s->mColor = mState == 1 ? Host().mRolloverColor : mSavedTextColor;
    mContent->mFlags |= EZ3DActive;
    mContent->DrawPlaced(ctx);
  }
}

}  // namespace z3d
