/*
 * Draws a tooltip as a box with its text on top, sized from the text at each drawing and moved
 * left or up to fit the host's area.
 */
#include "uiresources/Z3DTooltip.h"

namespace z3d {

CZ3DResourceTooltipp::CZ3DResourceTooltipp() : CZ3DResourceBox(EZ3DTooltipp) {
  mFill[0] = Host().mTooltipBoxColor;
  mFrame[0] = Host().mTooltipFrameColor;
}

void CZ3DResourceTooltipp::AddResRef(CZ3DResource* res) {
  if (res->mType != EZ3DString) return;
  mTooltipText = static_cast<CZ3DResourceString*>(res);
  // Both pointers are set, so that SetState(0) on the string keeps the tooltip colour.
  mTooltipText->mColor = Host().mTooltipFontColor;
  mTooltipText->mNormalColor = Host().mTooltipFontColor;
}

void CZ3DResourceTooltipp::Draw(const SZ3DDrawContext& ctx) {
  const int32_t h = UnscaledHeight();
  const int32_t w = UnscaledWidth();
  mRect[0] = mRect[1] = 0;
  mRect[2] = static_cast<float>(w) + 16;
  mRect[3] = static_cast<float>(h) + 2;
  const SZ3DHostBlock& host = Host();
  SZ3DDrawContext r = ctx;
  // With a host width of 800 and a text 100 wide, x = 750 becomes 684; the box then spans 676 to
  // 792.
  if (r.x + static_cast<float>(w) + 16 > static_cast<float>(host.mWidth))
    r.x = static_cast<float>(host.mWidth) - (static_cast<float>(w) + 16);
  if (r.y + static_cast<float>(h) + 2 > static_cast<float>(host.mHeight))
    r.y = static_cast<float>(host.mHeight) - (static_cast<float>(h) + 2);
  SZ3DDrawContext box = r;
  box.x = r.x - 8;
  DrawBox(0, box);
  if (mTooltipText) mTooltipText->Draw(r);
}

}  // namespace z3d
