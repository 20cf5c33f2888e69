/*
 * Draws a line between two points given relative to its placement and reports the distances
 * between them, without sign, as its size.
 */
#include "uiresources/Z3DLine.h"

#include "uiresources/Z3DGL.h"

#include <cstdlib>

namespace z3d {

int32_t CZ3DResourceLine::UnscaledWidth() { return std::abs(TruncInt(mStart[0] - mEnd[0])); }

int32_t CZ3DResourceLine::UnscaledHeight() { return std::abs(TruncInt(mStart[1] - mEnd[1])); }

void CZ3DResourceLine::Draw(const SZ3DDrawContext& ctx) {
  const float x0 = static_cast<float>(TruncInt(mStart[0] + ctx.x));
  const float y0 = static_cast<float>(TruncInt(FlipY(mStart[1] + ctx.y)));
  const float x1 = static_cast<float>(TruncInt(mEnd[0] * ctx.scaleX + ctx.x));
  const float y1 = static_cast<float>(TruncInt(FlipY(mEnd[1] * ctx.scaleY + ctx.y)));
  gl::ColorRGB(mLineColor);
  gl::Line(x0, y0, x1, y1);
  // White again, so that textures drawn next are not tinted by the line's colour.
  SetWhiteColor();
}

}  // namespace z3d
