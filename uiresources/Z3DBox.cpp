/*
 * Draws a rectangle from one of three colour sets, then its children on top, and restores white
 * and no blending in between. Colours are held by pointer, so SetAlpha changes the arrays
 * themselves for everyone who shares them.
 */
#include "uiresources/Z3DBox.h"

#include "uiresources/Z3DGL.h"

namespace z3d {

SZ3DHit CZ3DResourceBox::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return Taken(BaseRectTest(ctx, px, py));
}

void CZ3DResourceBox::SetAlpha(float alpha) {
  for (int i = 0; i < 3; ++i) {
    if (mFill[i]) mFill[i][3] = alpha;
    if (mFrame[i]) mFrame[i][3] = alpha;
  }
}

void CZ3DResourceBox::DrawBox(int32_t i, const SZ3DDrawContext& ctx) {
  // A bad index, a set without colours or an empty width skips the rectangle only; the children
  // are still drawn.
  if (i >= 0 && i < 3 && (mFill[i] || mFrame[i]) && mRect[2] - mRect[0] > 0) {
    // The box's own rectangle, also for a tooltip, whose natural size is its text's.
    const float w = static_cast<float>(CZ3DResourceBox::UnscaledWidth()) * ctx.scaleX;
    const float h = static_cast<float>(CZ3DResourceBox::UnscaledHeight()) * ctx.scaleY;
    const float left = ctx.x + 0.5f;
    const float bottom = FlipY(ctx.y) - h + 0.5f;
    const float right = left + w, top = bottom + h;
    if (mFill[i]) {
      gl::Blending(true);
      gl::Color(mFill[i]);
      const float xy[8] = {left, bottom, right, bottom, left, top, right, top};
      gl::Strip(xy, nullptr);
    }
    if (mFrame[i]) {
      gl::Blending(true);
      gl::Color(mFrame[i]);
      if (mMask == 15) {
        const float xy[8] = {left, bottom, right, bottom, right, top, left, top};
        gl::LineLoop(xy);
      } else {
        // Bits are 1 left, 2 bottom, 4 right, 8 top, unlike SetEdges, where 2 is top. Mask 5 draws
        // both sides.
        if (mMask & 1) gl::Line(left, bottom, left, top);
        if (mMask & 2) gl::Line(left, bottom, right, bottom);
        if (mMask & 4) gl::Line(right, bottom, right, top);
        if (mMask & 8) gl::Line(right, top, left, top);
      }
    }
    SetWhiteColor();
    gl::Blending(false);
  }
  CZ3DResource::Draw(ctx);
}

}  // namespace z3d
