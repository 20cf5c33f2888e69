// Textured rectangles in window coordinates, drawn on top of the globe while a window-coordinate
// projection is set: a rectangle showing part of its own texture with a zoom, and a rectangle
// showing a pixel window of another texture that carries child rectangles.
#pragma once
#include <cstdint>

#include "base/List.h"
#include "graphics/GLObject.h"
#include "graphics/TextureTableau.h"

class CGL_RectPatch : public CGL_Texture {
 public:
  CGL_RectPatch() { Clear(); }

  void Clear();
  void Init(float x0, float y0, float x1, float y1);
  void InitFull();
  // Texture pixels to texture coordinates: (x0 / W, y1 / H, x1 / W, y0 / H).
  void SetTexRect(float x0, float y0, float x1, float y1);
  void MoveTo(float x, float y);
  void FlipV();
  // Inside the zoomed rectangle, edges included.
  bool HitTest(float x, float y) const;
  void Draw();

  float mX0 = 0, mY0 = 0, mX1 = 0, mY1 = 0;  // screen rectangle
  float mLeftU = 0, mV1 = 0, mRightU = 0, mV2 = 0;
  float mZoomX = 1, mZoomY = 1;
  int32_t mValue = 0;
};

class CGL_PatchChild;
class CGL_PatchChildList : public CList<CGL_PatchChild> {};

// Its texture rectangle is the CRectT part: x0 left u, y0 first v, x1 right u, y1 second v.
class CGL_PatchChild : public CGL_Object, public CRectT<float>, public CListElem<CGL_PatchChild> {
 public:
  CGL_PatchChild();
  ~CGL_PatchChild() override;  // deletes the children with their list
  CGL_PatchChild(const CGL_PatchChild&) = delete;
  CGL_PatchChild& operator=(const CGL_PatchChild&) = delete;

  // Shows the pixel window (a, b)-(c, d) of a texture.
  void SetTexture(CGL_Texture* texture, int a, int b, int c, int d);
  void SetTextureFromRectPatch(CGL_RectPatch* patch, int a, int b, int c, int d);
  // x in window pixels and the top edge counted from the top of the main window's client area.
  void SetPos(int x, int top);
  // The rectangle, then every child in list order.
  void Draw() override;

  CGL_Texture* mSource = nullptr;
  CGL_PatchChildList* mChildren;
  int32_t mX = 0;
  int32_t mY = 0;           // lower edge, counted from the bottom
  int32_t mPatchWidth = 0;  // size in pixels, from the source window
  int32_t mPatchHeight = 0;
  int32_t mHitRect[4] = {0, 0, 0, 0};
  int32_t mSourceRect[4] = {0, 0, 0, 0};

 private:
  void SetWindow(CGL_Texture* texture, int a, int b, int c, int d);
};
