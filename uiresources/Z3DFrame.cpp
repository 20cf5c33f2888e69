/*
 * Clips its children to its own rectangle: the scissor goes on before they draw and off
 * afterwards.
 */
#include "uiresources/Z3DFrame.h"

#include "uiresources/Z3DGL.h"

namespace z3d {

void CZ3DResourceClipframe::Draw(const SZ3DDrawContext& ctx) {
  gl::ScissorOn(TruncInt(mRect[0]), TruncInt(mRect[1]), TruncInt(mRect[2] - mRect[0]),
                TruncInt(mRect[3] - mRect[1]));
  CZ3DResource::Draw(ctx);
  gl::ScissorOff();
}

}  // namespace z3d
