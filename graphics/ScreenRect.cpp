/*
 * Places textured rectangles in window coordinates and draws them through one shared quad routine.
 * Setters turn pixel positions into stored corners and texture coordinates, and drawing reads the
 * stored values without checking them against the texture again. Texture coordinates are divided
 * by the size known at the time of the call, so the size must be there first. A patch child takes
 * its size from its source window, so that window comes before the position, and drawing it goes
 * on down through its children.
 */
#include "graphics/ScreenRect.h"

#include "graphics/Host.h"

namespace {

// A texture without a size yet gives finite coordinates.
float SizeOf(int v) { return v > 0 ? static_cast<float>(v) : 1.0f; }

// The strip runs (x0, y0), (x1, y0), (x0, y1), (x1, y1), so v0 belongs to the y0 edge and v1 to
// the y1 edge. Texturing is off and unbound on return.
void DrawQuad(GLuint texture, float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBegin(GL_TRIANGLE_STRIP);
  glTexCoord2f(u0, v0);
  glVertex3f(x0, y0, 0);
  glTexCoord2f(u1, v0);
  glVertex3f(x1, y0, 0);
  glTexCoord2f(u0, v1);
  glVertex3f(x0, y1, 0);
  glTexCoord2f(u1, v1);
  glVertex3f(x1, y1, 0);
  glEnd();
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_TEXTURE_2D);
}

}  // namespace

void CGL_RectPatch::Clear() {
  mId = 0;
  mValue = 0;
}

void CGL_RectPatch::Init(float x0, float y0, float x1, float y1) {
  mX0 = x0;
  mY0 = y0;
  mX1 = x1;
  mY1 = y1;
  mLeftU = 0;
  mV1 = 0;
  mRightU = 1;
  mV2 = 1;
  mZoomX = 1;
  mZoomY = 1;
}

void CGL_RectPatch::InitFull() { Init(0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)); }

// On a 256 x 128 texture, (0, 0, 64, 32) gives u 0 to 0.25, mV1 0.25 and mV2 0. Draw pairs mV1
// with the mY0 edge.
void CGL_RectPatch::SetTexRect(float x0, float y0, float x1, float y1) {
  const float w = SizeOf(mWidth);
  const float h = SizeOf(mHeight);
  mLeftU = x0 / w;
  mV1 = y1 / h;
  mRightU = x1 / w;
  mV2 = y0 / h;
}

// The far corner is worked out first, because it needs the old mX0 and mY0 to keep the size.
void CGL_RectPatch::MoveTo(float x, float y) {
  mX1 = x + (mX1 - mX0);
  mY1 = y + (mY1 - mY0);
  mX0 = x;
  mY0 = y;
}

void CGL_RectPatch::FlipV() {
  const float v = mV1;
  mV1 = mV2;
  mV2 = v;
}

bool CGL_RectPatch::HitTest(float x, float y) const {
  return mX0 <= x && x <= mX0 + (mX1 - mX0) * mZoomX && mY0 <= y && y <= mY0 + (mY1 - mY0) * mZoomY;
}

void CGL_RectPatch::Draw() {
  DrawQuad(mId, mX0, mY0, mX0 + (mX1 - mX0) * mZoomX, mY0 + (mY1 - mY0) * mZoomY, mLeftU, mV1, mRightU, mV2);
}

CGL_PatchChild::CGL_PatchChild() : mChildren(new CGL_PatchChildList) { mFlags &= ~OBJ_BUILT; }

CGL_PatchChild::~CGL_PatchChild() { delete mChildren; }

void CGL_PatchChild::SetWindow(CGL_Texture* texture, int a, int b, int c, int d) {
  mSource = texture;
  mId = texture ? texture->mId : 0;
  mPatchWidth = c - a;
  mPatchHeight = d - b;
  mSourceRect[0] = a;
  mSourceRect[1] = b;
  mSourceRect[2] = c;
  mSourceRect[3] = d;
}

void CGL_PatchChild::SetTexture(CGL_Texture* texture, int a, int b, int c, int d) {
  SetWindow(texture, a, b, c, d);
  const float w = SizeOf(texture ? texture->mWidth : 0);
  const float h = SizeOf(texture ? texture->mHeight : 0);
  // The window's rows count down from the top while v counts up: with h 256, rows 0 to 64 give y0
  // 0.75 and y1 1.
  x0 = a / w;
  x1 = c / w;
  y0 = 1 - d / h;
  y1 = 1 - b / h;
}

void CGL_PatchChild::SetTextureFromRectPatch(CGL_RectPatch* patch, int a, int b, int c, int d) {
  SetWindow(patch, a, b, c, d);
  const float w = SizeOf(patch ? patch->mWidth : 0);
  const float h = SizeOf(patch ? patch->mHeight : 0);
  // No 1 - v here, unlike SetTexture: rows 0 to 64 of 256 give y0 0.25 and y1 0.
  x0 = a / w;
  x1 = c / w;
  y0 = d / h;
  y1 = b / h;
}

// In a client area 600 high, a patch 50 high with top 10 gets mY 540, while mHitRect keeps 10 to
// 60 from the top.
void CGL_PatchChild::SetPos(int x, int top) {
  const plat::RECT client = GraphicsHost().clientRect();
  const int clientHeight = client.bottom - client.top;
  mX = x;
  mY = clientHeight - mPatchHeight - top;
  mHitRect[0] = x;
  mHitRect[1] = top;
  mHitRect[2] = x + mPatchWidth;
  mHitRect[3] = top + mPatchHeight;
}

void CGL_PatchChild::Draw() {
  DrawQuad(mId, static_cast<float>(mX), static_cast<float>(mY), static_cast<float>(mX + mPatchWidth),
           static_cast<float>(mY + mPatchHeight), x0, y0, x1, y1);
  for (CGL_PatchChild* child = mChildren->mFirst; child; child = child->GetNextElem()) child->Draw();
}
