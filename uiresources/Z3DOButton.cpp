/*
 * Handles an option button made of a face, a marker image to its right and the chosen option on
 * top. Draw and HitTest work out the marker's position in the same way, so a change to one needs
 * the other.
 */
#include "uiresources/Z3DOButton.h"

#include "uiresources/Z3DImage.h"

namespace z3d {

CZ3DResourceOButton::CZ3DResourceOButton() : CZ3DResourceButton(EZ3DOButton) {
  mButtonFlags = EZ3DBtAutoGroupParent | EZ3DBtTextRoll;
}

void CZ3DResourceOButton::SetState(int32_t n) {
  // Linked plain buttons learn their parent before the base class handles state 2.
  if (n == 2) {
    for (auto& r : mRefList) {
      if (r->mResource && r->mResource->mType == EZ3DButton) {
        auto* b = static_cast<CZ3DResourceButton*>(r->mResource);
        b->mOptionParent = this;
        b->mButtonFlags &= ~EZ3DBtTextRoll;
      }
    }
  }
  CZ3DResourceButton::SetState(n);
}

void CZ3DResourceOButton::AddResRef(CZ3DResource* res) {
  // Once a face image exists, a further image becomes the marker; the latest wins.
  if (res->mType == EZ3DImage && mImage) {
    mMarkerImage = static_cast<CZ3DResourceImage*>(res);
    return;
  }
  CZ3DResourceButton::AddResRef(res);
}

SZ3DHit CZ3DResourceOButton::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  const SZ3DHit face = CZ3DResourceButton::HitTest(ctx, px, py);
  if (face.mTaker) return face;
  if (mMarkerImage) {
    SZ3DDrawContext m = ctx;
    m.x = ctx.x + static_cast<float>(mImage ? mImage->RectWidth(0) : 0) * ctx.scaleX;
    m.scaleX = m.scaleY = 1.0f;
    if (mMarkerImage->HitRect(mImageIndex, m, px, py)) return Taken(true);
    SetState(0);
  }
  return {};
}

void CZ3DResourceOButton::Draw(const SZ3DDrawContext& ctx) {
  DrawFace(ctx);
  if (mMarkerImage) {
    SZ3DDrawContext m = ctx;
    // With x 100, face width 40 and scale 0.5 the marker starts at 120, itself unscaled.
    m.x = ctx.x + static_cast<float>(mImage ? mImage->RectWidth(0) : 0) * ctx.scaleX;
    m.scaleX = m.scaleY = 1.0f;
    mMarkerImage->DrawRect(mState, m);
  }
  CZ3DResource::Draw(ctx);
  if (mContent) {
    // The origin is not copied, so the position from OPOS stays in force.
    mContentPlacement.mResource = mContent->mResource;
    mContentPlacement.mFlags = mContent->mFlags;
    mContentPlacement.mAlign = mContent->mAlign;
    mContentPlacement.mStretch = mContent->mStretch;
    mContentPlacement.DrawPlaced(ctx);
  }
}

}  // namespace z3d
