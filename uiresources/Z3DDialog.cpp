/*
 * Draws a panel from an image, a box or both, then its children on top. AddResRef fills the two
 * pointers on which drawing and measuring rest; the image decides the size when both are set.
 */
#include "uiresources/Z3DDialog.h"

#include "uiresources/Z3DBox.h"

namespace z3d {

// A later image or box replaces the earlier one; other kinds are ignored here.
void CZ3DResourceDialog::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage)
    mImage = static_cast<CZ3DResourceImage*>(res);
  else if (res->mType == EZ3DBox)
    mBox = static_cast<CZ3DResourceBox*>(res);
}

SZ3DHit CZ3DResourceDialog::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return Taken(BaseRectTest(ctx, px, py));
}

int32_t CZ3DResourceDialog::UnscaledWidth() {
  if (mImage) return mImage->RectWidth(mImageIndex);
  if (mBox) return mBox->UnscaledWidth();
  return 0;
}

int32_t CZ3DResourceDialog::UnscaledHeight() {
  if (mImage) return mImage->RectHeight(mImageIndex);
  if (mBox) return mBox->UnscaledHeight();
  return 0;
}

void CZ3DResourceDialog::Draw(const SZ3DDrawContext& ctx) {
  if (mImage) mImage->DrawRect(0, ctx);
  if (mBox) mBox->Draw(ctx);
  CZ3DResource::Draw(ctx);
}

}  // namespace z3d
