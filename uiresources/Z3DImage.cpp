/*
 * Draws a rectangle of a tableau's texture as a quad and answers whether a point lies on it.
 * AddResRef takes the tableau, and UpdateTexCoords turns the pixel rectangles into texture
 * coordinates, which must be done again when the rectangles or the tableau's size change. Drawing
 * positions arrive with y counted from the top and are turned over by FlipY for GL, while
 * mLastRect keeps the top-down form.
 */
#include "uiresources/Z3DImage.h"

#include "uiresources/Z3DGL.h"
#include "uiresources/Z3DTableau.h"

#include <algorithm>
#include <cmath>

namespace z3d {

void CZ3DResourceImage::AddResRef(CZ3DResource* res) {
  if (res->mType != EZ3DTabl) return;
  mTableau = static_cast<CZ3DResourceTableau*>(res);
  UpdateTexCoords();
}

void CZ3DResourceImage::Adjust(const SZ3DDrawContext& ctx) { UpdateTexCoords(); }

void CZ3DResourceImage::UpdateTexCoords() {
  // Without a tableau of known size the former coordinates stay; Adjust tries again when it is
  // called.
  if (!mTableau || mTableau->mTexWidth <= 0 || mTableau->mTexHeight <= 0) return;
  const float w = static_cast<float>(mTableau->mTexWidth);
  const float h = static_cast<float>(mTableau->mTexHeight);
  for (int i = 0; i < 3; ++i) {
    // The y1 edge comes first because the strip starts at the bottom. In a tableau 256 wide, x0 =
    // 64 and x1 = 128 give 0.25 and 0.5.
    mTexCoord[i][0] = static_cast<float>(mRect[i].x0) / w;
    mTexCoord[i][1] = static_cast<float>(mRect[i].y1) / h;
    mTexCoord[i][2] = static_cast<float>(mRect[i].x1) / w;
    mTexCoord[i][3] = static_cast<float>(mRect[i].y0) / h;
  }
}

void CZ3DResourceImage::SetAngle(float degrees) {
  mAngle = degrees * 0.0174532925f;
  mSin = std::sin(mAngle);
  mCos = std::cos(mAngle);
}

SZ3DHit CZ3DResourceImage::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  return Taken(BaseRectTest(ctx, px, py));
}

bool CZ3DResourceImage::HitRectAt(int32_t i, const SZ3DDrawContext& ctx, int32_t px, int32_t py,
                                  int32_t& rx, int32_t& ry) {
  // Both edges count as hit: a rectangle 10 wide at x = 5 takes 5 to 15. rx and ry are set on a
  // miss too and are not divided by the scale.
  const int32_t x0 = TruncInt(ctx.x);
  const int32_t y0 = TruncInt(ctx.y);
  const int32_t x1 = TruncInt(ctx.x + static_cast<double>(RectWidth(i)) * ctx.scaleX);
  const int32_t y1 = TruncInt(ctx.y + static_cast<double>(RectHeight(i)) * ctx.scaleY);
  rx = px - x0;
  ry = py - y0;
  return x0 <= px && px <= x1 && y0 <= py && py <= y1;
}

bool CZ3DResourceImage::HitRect(int32_t i, const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  int32_t rx, ry;
  return HitRectAt(i, ctx, px, py, rx, ry);
}

void CZ3DResourceImage::Draw(const SZ3DDrawContext& ctx) {
  if (mAngle != 0.0f)
    DrawRotated(0, ctx);
  else
    DrawRect(0, ctx);
}

namespace {
void RectUV(const float t[4], float uv[8]) {
  const float v[8] = {t[0], t[1], t[2], t[1], t[0], t[3], t[2], t[3]};
  std::copy(v, v + 8, uv);
}
}  // namespace

void CZ3DResourceImage::DrawRect(int32_t i, const SZ3DDrawContext& ctx) {
  // With nothing to draw, mLastRect keeps its former value.
  if (i < 0 || i > 2 || RectWidth(i) <= 0 || !mTableau) return;
  const float w = static_cast<float>(RectWidth(i)) * ctx.scaleX;
  const float h = static_cast<float>(RectHeight(i)) * ctx.scaleY;
  const float left = ctx.x;
  const float bottom = FlipY(ctx.y) - h;
  gl::Texturing(true);
  gl::Blending(true);
  gl::BindTexture(mTableau->mTexName);
  gl::Color(mColor);
  const float xy[8] = {left, bottom, left + w, bottom, left, bottom + h, left + w, bottom + h};
  float uv[8];
  RectUV(mTexCoord[i], uv);
  gl::Strip(xy, uv);
  gl::Blending(false);
  gl::Texturing(false);
  // Also set when nothing is painted, since a layout pass skips just the GL calls.
  mLastRect[0] = left;
  mLastRect[1] = ctx.y;
  mLastRect[2] = left + w;
  mLastRect[3] = ctx.y + h;
}

void CZ3DResourceImage::DrawRotated(int32_t i, const SZ3DDrawContext& ctx) {
  if (i < 0 || i > 2 || RectWidth(i) <= 0 || !mTableau) return;
  const float w = static_cast<float>(RectWidth(i)) * ctx.scaleX;
  const float h = static_cast<float>(RectHeight(i)) * ctx.scaleY;
  const float left = ctx.x;
  const float bottom = FlipY(ctx.y) - h;
  const float cx = left + w / 2, cy = bottom + h / 2;
  gl::Texturing(true);
  gl::Blending(true);
  gl::BindTexture(mTableau->mTexName);
  gl::MaterialDiffuseWhite();
  SetWhiteColor();
  float xy[8] = {left, bottom, left + w, bottom, left, bottom + h, left + w, bottom + h};
  // Turns each corner about the centre. At 90 degrees mSin is 1 and mCos 0, so a corner at (-10,
  // -5) from the centre goes to (5, -10).
  for (int k = 0; k < 4; ++k) {
    const float dx = xy[2 * k] - cx, dy = xy[2 * k + 1] - cy;
    xy[2 * k] = cx + dx * mCos - dy * mSin;
    xy[2 * k + 1] = cy + dx * mSin + dy * mCos;
  }
  float uv[8];
  RectUV(mTexCoord[i], uv);
  gl::Strip(xy, uv);
  gl::Blending(false);
  gl::Texturing(false);
  // The rectangle is kept as it was before turning.
  mLastRect[0] = left;
  mLastRect[1] = ctx.y;
  mLastRect[2] = left + w;
  mLastRect[3] = ctx.y + h;
}

}  // namespace z3d
