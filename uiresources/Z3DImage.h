// IMAGE: up to three picture rectangles of a tableau, drawn as textured quads; and the base of
// the widgets that draw through an image.
#pragma once

#include "uiresources/Z3DResource.h"

#include <algorithm>

namespace z3d {

class CZ3DResourceTableau;

class CZ3DResourceImage : public CZ3DResource {
 public:
  CZ3DResourceImage() : CZ3DResource(EZ3DImage) {}
  void AddResRef(CZ3DResource* res) override;
  void Adjust(const SZ3DDrawContext& ctx) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  int32_t UnscaledWidth() override { return mRect[0].Width(); }
  int32_t UnscaledHeight() override { return mRect[0].Height(); }
  void SetAlpha(float alpha) override { mColor[3] = alpha; }
  bool IsFader() const override { return true; }

  // Rectangle i of the picture as a textured quad at the context, turned or not.
  void DrawRect(int32_t i, const SZ3DDrawContext& ctx);
  void DrawRotated(int32_t i, const SZ3DDrawContext& ctx);
  void UpdateTexCoords();
  void SetAngle(float degrees);
  void SetColor(const float rgba[4]) { std::copy(rgba, rgba + 4, mColor); }
  bool HitRect(int32_t i, const SZ3DDrawContext& ctx, int32_t px, int32_t py);
  bool HitRectAt(int32_t i, const SZ3DDrawContext& ctx, int32_t px, int32_t py, int32_t& rx,
                 int32_t& ry);
  int32_t RectWidth(int32_t i) const { return (i >= 0 && i < 3) ? mRect[i].Width() : 0; }
  int32_t RectHeight(int32_t i) const { return (i >= 0 && i < 3) ? mRect[i].Height() : 0; }

  CZ3DResourceTableau* mTableau = nullptr;
  SIntRect mRect[3];
  float mTexCoord[3][4] = {};
  float mLastRect[4] = {0, 0, 0, 0};
  float mSin = 0, mCos = 0, mAngle = 0;
  float mColor[4] = {1, 1, 1, 1};
};

// Base of the image-backed widgets.
class CZ3DResourceImgRef : public CZ3DResource {
 public:
  explicit CZ3DResourceImgRef(int32_t type) : CZ3DResource(type) {}
  int32_t UnscaledWidth() override { return mImage ? mImage->RectWidth(mImageIndex) : -1; }
  int32_t UnscaledHeight() override { return mImage ? mImage->RectHeight(mImageIndex) : -1; }
  bool HasImage() override { return mImage != nullptr; }
  void SetAlpha(float alpha) override {
    if (mImage) mImage->SetAlpha(alpha);
  }
  bool IsFader() const override { return true; }
  CZ3DResourceImage* mImage = nullptr;
  int32_t mImageIndex = 0;
};

}  // namespace z3d
