// The main globe object's legend picture of the shown document: loaded from the document file
// cache, laid out beside the globe at every frame, scrolled and hit by the wheel.
#include <string>

#include "base/Debug.h"
#include "base/Graflib.h"
#include "base/GraflibJpeg.h"
#include "content/DocumentActivation.h"
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

namespace {

// The frame the layout works in: the client area below the interface bar.
SLegendFrame LegendFrame(const C3DTerrax& globe, int offsetX, int offsetY) {
  SLegendFrame f;
  f.mMode = globe.mLegendMode;
  f.mRectWidth = globe.mLegendPatch->mX1 - globe.mLegendPatch->mX0;
  f.mRectHeight = globe.mLegendPatch->mY1 - globe.mLegendPatch->mY0;
  f.mTexScaleX = globe.mLegendTexScaleX;
  f.mTexScaleY = globe.mLegendTexScaleY;
  f.mPictureAspect = globe.mLegendPictureAspect;
  f.mAspectFactor = globe.mLegendAspectFactor;
  f.mClientWidth = gContext.mWindowWidth;
  f.mClientHeight = gContext.mWindowHeight - globe.mOpenGL->mBarHeight;
  f.mOffsetX = offsetX;
  f.mOffsetY = offsetY;
  return f;
}

}  // namespace

void C3DTerrax::DeleteLegendPatch() {
  if (!mLegendPatch) return;
  mLegendPatch->DeleteTexture();
  delete mLegendPatch;
  mLegendPatch = nullptr;
}

void C3DTerrax::LoadLegendPicture(const char* localName) {
  // The legend of the document before goes in any case: a legend that cannot be shown leaves none.
  DeleteLegendPatch();
  const int index = mFileCache.Find(localName);
  CGraflibJpeg picture;
  if (index < 0 || mFileCache.LoadJpeg(&picture, index) != 1) {
    gDebug << "***** LoadLegendPicture: no picture " << (localName ? localName : "(null)") << DEBUG_ENDL;
    return;
  }
  mLegendPictureAspect = static_cast<float>(picture.mWidth) / static_cast<float>(picture.mHeight);
  const SLegendTexture t = LegendTextureSize(picture.mWidth, picture.mHeight);
  mLegendTexScaleX = t.mScaleX;
  mLegendTexScaleY = t.mScaleY;
  unsigned char* scaled = ScaleImage(&picture, t.mWidth, t.mHeight);
  delete[] picture.mData;
  picture.mData = scaled;
  mLegendPatch = new CGL_RectPatch;
  // A grey picture or one that cannot be resampled gives no texture (LoadFromImage takes RGB).
  const bool made = scaled && mLegendPatch->LoadFromImage(&picture, nullptr) == 1 && mLegendPatch->mId != 0;
  delete[] picture.mData;
  picture.mData = nullptr;
  if (!made) {
    gDebug << "***** LoadLegendPicture: no texture for " << localName << DEBUG_ENDL;
    DeleteLegendPatch();
    return;
  }
  mLegendPatch->Init(0, 0, static_cast<float>(t.mWidth), static_cast<float>(t.mHeight));
  mLegendPatch->FlipV();  // the picture's first row is its top
}

void C3DTerrax::LayoutLegend(int offsetX, int offsetY) {
  if (!mLegendPatch || mLegendMode <= 1) return;
  const SLegendFrame frame = LegendFrame(*this, offsetX, offsetY);
  if (frame.mClientWidth <= 0 || frame.mClientHeight <= 0) return;
  const SLegendPlacement p = PlaceLegend(frame);
  mLegendPortrait = p.mPortrait;
  mLegendPatch->mZoomX = p.mZoomX;
  mLegendPatch->mZoomY = p.mZoomY;
  mLegendPatch->MoveTo(p.mX, p.mY);
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glColor4f(1, 1, 1, 1);
  mLegendPatch->Draw();
  glPopAttrib();
}

bool C3DTerrax::DragLegend(int x, int y) {
  return mLegendPatch && mLegendMode == 3 && mLegendPatch->HitTest(static_cast<float>(x), static_cast<float>(y));
}

bool C3DTerrax::ScrollLegend(int delta) {
  if (!mLegendPatch || mLegendMode != 3) return true;
  const SLegendFrame frame = LegendFrame(*this, mLegendOffsetX, mLegendOffsetY);
  const SLegendPlacement p = PlaceLegend(frame);
  ScrollLegendOffsets(p, frame, static_cast<int16_t>(delta & 0xFFFF), &mLegendOffsetX, &mLegendOffsetY);
  return true;
}
