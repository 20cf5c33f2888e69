// Drawing of every resource kind, fonts and tableaus. All GL goes through Z3DGL.h; coordinates
// are window pixels with the origin top left unless GL window coordinates are named.
#include "uiresources/Z3DGL.h"
#include "uiresources/Z3DResourceListImpl.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace z3d {

// ---------------------------------------------------------------------------------------------
// Tableaus

bool CZ3DResourceTableau::Load() {
  if (mLoaded) DeleteTexture();
  bool made = false;
  // An alpha picture decides before the name does. The name test is case-sensitive and matches
  // anywhere in the path; with neither ".png" nor ".tga" in it nothing is loaded and the result is
  // false.
  if (mHasAlpha)
    made = LoadTextureTga(mPath, mAlphaPath, false);
  else if (mPath.find(".png") != std::string::npos)
    made = LoadTexturePng32(mPath, false);
  else if (mPath.find(".tga") != std::string::npos)
    made = LoadTextureTgaRgb(mPath, false);
  // Set after a failed load too, so that Unload still runs its DeleteTexture; only the return
  // value and the trace tell of the failure.
  mLoaded = true;
  if (!made) Trace("***** Tableau " + mName + ": no texture from " + mPath);
  return made;
}

void CZ3DResourceTableau::Unload() {
  if (!mLoaded) return;
  DeleteTexture();
  mLoaded = false;
}

// ---------------------------------------------------------------------------------------------
// Fonts

namespace {
// Glyph coordinates from the file are kept within this bound, so that sizes and sums stay exact.
constexpr int32_t kGlyphCoordLimit = 1 << 20;

// Reads four bytes, lowest first, whatever the byte order of the machine: hex 10 01 00 00 gives 16
// + 256 = 272. They are widened to unsigned first, because a top byte above 127 shifted by 24
// would not fit a signed int.
int32_t Le32(const uint8_t* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
                              (static_cast<uint32_t>(p[2]) << 16) |
                              (static_cast<uint32_t>(p[3]) << 24));
}
}  // namespace

// The texture comes first, because the texture coordinates at the end divide by its size. A
// missing picture is only traced, but a missing rectangle file throws, after the texture and
// mWindowHeight have already changed.
void CGL_FontTableau::Load(const std::string& folder, const std::string& name,
                           int32_t windowHeight) {
  const std::string file = folder + "/" + name + ".tga";
  const std::string alpha = folder + "/A_" + name + ".tga";
  const std::string rect = folder + "/R_" + name + ".bin";
  Trace("Load Font");
  Trace("  File =" + file);
  Trace("  Alpha=" + alpha);
  Trace("  Rect =" + rect);
  DeleteTexture();
  // Without its pictures the font keeps its metrics and draws untextured.
  if (!LoadTextureTga(file, alpha, true)) Trace("***** Font loading failed");
  mWindowHeight = windowHeight;
  std::FILE* f = std::fopen(rect.c_str(), "rb");
  if (!f) {
    Trace("***** file error: " + rect);
    throw CErrorMessage(EZ3DErrInclude, rect);
  }
  uint8_t bytes[4096] = {};
  const size_t n = std::fread(bytes, 1, sizeof bytes, f);
  std::fclose(f);
  for (int g = 0; g < 256; ++g) {
    int32_t v[4] = {0, 0, 0, 0};
    for (int k = 0; k < 4; ++k) {
      const size_t at = static_cast<size_t>(g) * 16 + static_cast<size_t>(k) * 4;
      if (at + 4 <= n)
        v[k] = std::clamp(Le32(bytes + at), -kGlyphCoordLimit, kGlyphCoordLimit);
    }
    mGlyphRect[g] = SIntRect{v[0], v[1], v[2], v[3]};
  }
  // Moves the left edge before the texture coordinates are derived, so that this glyph's piece of
  // the picture moves with it.
  mGlyphRect[87].x0 -= 2;
  for (int g = 0; g < 256; ++g) {
    float* t = mGlyphTexCoord[g];
    // Pixels become fractions of the picture: x0 = 32 in a width of 256 gives 0.125. The y pair is
    // stored with y1 first, since the quads take t[1] for their lower edge. The test avoids a
    // division by 0 when there is no picture.
    if (mTexWidth > 0 && mTexHeight > 0) {
      const float w = static_cast<float>(mTexWidth), h = static_cast<float>(mTexHeight);
      t[0] = static_cast<float>(mGlyphRect[g].x0) / w;
      t[1] = static_cast<float>(mGlyphRect[g].y1) / h;
      t[2] = static_cast<float>(mGlyphRect[g].x1) / w;
      t[3] = static_cast<float>(mGlyphRect[g].y0) / h;
    } else {
      t[0] = t[1] = t[2] = t[3] = 0.0f;
    }
  }
  Trace("Font loading OK");
}

int32_t CGL_FontTableau::TextWidth(const std::string& text) const {
  int64_t w = 0;
  for (unsigned char ch : text) w += mGlyphRect[ch].Width();
  return TruncInt(static_cast<double>(w));
}

std::vector<int32_t> CGL_FontTableau::CharEnds(const std::string& text) const {
  std::vector<int32_t> ends;
  ends.reserve(text.size());
  int64_t x = 0;
  for (unsigned char ch : text) {
    x += mGlyphRect[ch].Width();
    ends.push_back(TruncInt(static_cast<double>(x)));
  }
  return ends;
}

namespace {
// One glyph as a textured quad standing on the bottom line y.
void GlyphQuad(const CGL_FontTableau& f, unsigned char ch, float x, float y) {
  const float w = static_cast<float>(f.mGlyphRect[ch].Width());
  const float h = static_cast<float>(f.mGlyphRect[ch].Height());
  const float* t = f.mGlyphTexCoord[ch];
  const float xy[8] = {x, y, x + w, y, x, y + h, x + w, y + h};
  const float uv[8] = {t[0], t[1], t[2], t[1], t[0], t[3], t[2], t[3]};
  gl::Strip(xy, uv);
}
}  // namespace

int32_t CGL_FontTableau::DrawGlyphs(const std::string& text, int32_t x, int32_t y) const {
  double pen = x;
  for (unsigned char ch : text) {
    gl::BindTexture(mTexName);
    GlyphQuad(*this, ch, static_cast<float>(pen), static_cast<float>(y));
    pen += mGlyphRect[ch].Width();
  }
  return TruncInt(pen);
}

// Turns the top edge y into the bottom line DrawGlyphs needs: window height 600, y = 20 and font
// height 16 give 564. The text field uses the returned end to see whether its text still fits.
int32_t CGL_FontTableau::DrawText(const std::string& text, int32_t x, int32_t y) const {
  gl::Texturing(true);
  gl::Blending(true);
  const int32_t end =
      DrawGlyphs(text, x, TruncInt(static_cast<double>(mWindowHeight) - y - FontHeight()));
  gl::Texturing(false);
  gl::Blending(false);
  return end;
}

void CGL_FontTableau::DrawTextAt(const std::string& text, int32_t x, int32_t y) const {
  gl::Texturing(true);
  gl::Blending(true);
  DrawGlyphs(text, x, y);
  gl::Texturing(false);
  gl::Blending(false);
}

// The limit is compared with the pen, which starts at x, so it is a position and not a line width.
// From x = 10 with limit 30, glyphs 12 wide land at 10 and 22, the pen reaches 34 and the next
// glyph starts a new line.
void CGL_FontTableau::DrawTextWrapped(const std::string& text, int32_t x, int32_t y,
                                      int32_t limit) const {
  gl::Texturing(true);
  gl::Blending(true);
  double bottom = static_cast<double>(mWindowHeight) - y - FontHeight();
  gl::BindTexture(mTexName);
  double pen = x;
  for (unsigned char ch : text) {
    if (ch == '\\') {
      pen = x;
      bottom -= FontHeight();
      continue;
    }
    GlyphQuad(*this, ch, static_cast<float>(pen), static_cast<float>(bottom));
    pen += mGlyphRect[ch].Width();
    if (pen > limit) {
      pen = x;
      bottom -= FontHeight();
    }
  }
  gl::Texturing(false);
  gl::Blending(false);
}

// ---------------------------------------------------------------------------------------------
// Strings

void CZ3DResourceString::Draw(const SZ3DDrawContext& ctx) {
  if (!mFont) return;
  const std::string& text = CurrentText();
  // With no colour of its own the text takes the one in force, which lets a caller choose it;
  // otherwise white is restored for what is drawn next.
  if (mColor) {
    gl::Color(mColor);
    mFont->DrawText(text, TruncInt(ctx.x), TruncInt(ctx.y));
    SetWhiteColor();
  } else {
    mFont->DrawText(text, TruncInt(ctx.x), TruncInt(ctx.y));
  }
}

// ---------------------------------------------------------------------------------------------
// Images

void CZ3DResourceImage::Draw(const SZ3DDrawContext& ctx) {
  // Besides skipping the rotation, the plain path tints with mColor, while the rotated one draws
  // in white.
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

// Only indices 0 to 2 are accepted; another index, an empty width or no tableau draws nothing and
// leaves mLastRect as it was.
void CZ3DResourceImage::DrawRect(int32_t i, const SZ3DDrawContext& ctx) {
  if (i < 0 || i > 2 || RectWidth(i) <= 0 || !mTableau) return;
  const float w = static_cast<float>(RectWidth(i)) * ctx.scaleX;
  const float h = static_cast<float>(RectHeight(i)) * ctx.scaleY;
  const float left = ctx.x;
  // ctx.y is the top edge, so after the flip the height is taken off to get the lower one: a
  // flipped y of 580 and h = 64 span 516 to 580.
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
  // Turns each corner about the centre, on sizes already scaled, so the picture keeps its right
  // angles even when scaleX and scaleY differ. With mCos = 0 and mSin = 1 an offset of (10, 0)
  // becomes (0, 10).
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
  mLastRect[0] = left;
  mLastRect[1] = ctx.y;
  mLastRect[2] = left + w;
  mLastRect[3] = ctx.y + h;
}

// ---------------------------------------------------------------------------------------------
// Boxes, dialogs, frames, lines, tooltips

void CZ3DResourceBox::DrawBox(int32_t i, const SZ3DDrawContext& ctx) {
  // The index test stands first because mFill and mFrame are read with i. A box with neither fill
  // nor frame, or without width, is skipped, but the base class Draw below still runs.
  if (i >= 0 && i < 3 && (mFill[i] || mFrame[i]) && mRect[2] - mRect[0] > 0) {
    // The box's own rectangle, also for a tooltip, whose natural size is its text's.
    const float w = static_cast<float>(CZ3DResourceBox::UnscaledWidth()) * ctx.scaleX;
    const float h = static_cast<float>(CZ3DResourceBox::UnscaledHeight()) * ctx.scaleY;
    // The half pixel puts the frame lines on pixel centres, where GL draws them on one definite
    // row or column.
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
      // Each bit of mMask is one side: 1 left, 2 bottom, 4 right, 8 top. With 15 the frame is one
      // closed loop; 10 = 2 + 8 draws just bottom and top.
      if (mMask == 15) {
        const float xy[8] = {left, bottom, right, bottom, right, top, left, top};
        gl::LineLoop(xy);
      } else {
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

void CZ3DResourceDialog::Draw(const SZ3DDrawContext& ctx) {
  if (mImage) mImage->DrawRect(0, ctx);
  if (mBox) mBox->Draw(ctx);
  CZ3DResource::Draw(ctx);
}

void CZ3DResourceClipframe::Draw(const SZ3DDrawContext& ctx) {
  gl::ScissorOn(TruncInt(mRect[0]), TruncInt(mRect[1]), TruncInt(mRect[2] - mRect[0]),
                TruncInt(mRect[3] - mRect[1]));
  CZ3DResource::Draw(ctx);
  gl::ScissorOff();
}

void CZ3DResourceLine::Draw(const SZ3DDrawContext& ctx) {
  const float x0 = static_cast<float>(TruncInt(mStart[0] + ctx.x));
  const float y0 = static_cast<float>(TruncInt(FlipY(mStart[1] + ctx.y)));
  const float x1 = static_cast<float>(TruncInt(mEnd[0] * ctx.scaleX + ctx.x));
  const float y1 = static_cast<float>(TruncInt(FlipY(mEnd[1] * ctx.scaleY + ctx.y)));
  gl::ColorRGB(mLineColor);
  gl::Line(x0, y0, x1, y1);
  SetWhiteColor();
}

void CZ3DResourceTooltipp::Draw(const SZ3DDrawContext& ctx) {
  const int32_t h = UnscaledHeight();
  const int32_t w = UnscaledWidth();
  mRect[0] = mRect[1] = 0;
  mRect[2] = static_cast<float>(w) + 16;
  mRect[3] = static_cast<float>(h) + 2;
  const SZ3DHostBlock& host = Host();
  SZ3DDrawContext r = ctx;
  // Keeps the tooltip inside the right edge: host width 800, text width 100 and x = 750 would
  // reach 866, so x becomes 684. The bottom edge is handled likewise with 2 instead of 16.
  if (r.x + static_cast<float>(w) + 16 > static_cast<float>(host.mWidth))
    r.x = static_cast<float>(host.mWidth) - (static_cast<float>(w) + 16);
  if (r.y + static_cast<float>(h) + 2 > static_cast<float>(host.mHeight))
    r.y = static_cast<float>(host.mHeight) - (static_cast<float>(h) + 2);
  SZ3DDrawContext box = r;
  box.x = r.x - 8;
  DrawBox(0, box);
  if (mTooltipText) mTooltipText->Draw(r);
}

// ---------------------------------------------------------------------------------------------
// Buttons

void CZ3DResourceButton::DrawFace(const SZ3DDrawContext& ctx) {
  // The image wins over the box, and mState picks the rectangle. The side pictures keep their
  // natural width while the middle stretches: with x = 50, a left picture 12 wide, a middle one
  // 100 wide and scaleX = 1.5, they start at 38, 50 and 200.
  if (mImage) {
    mImage->DrawRect(mState, ctx);
    if (mLeftImage) {
      SZ3DDrawContext l = ctx;
      l.x = ctx.x - static_cast<float>(mLeftImage->UnscaledWidth());
      l.scaleX = 1.0f;
      mLeftImage->DrawRect(mState, l);
    }
    if (mRightImage) {
      SZ3DDrawContext r = ctx;
      r.x = ctx.x + static_cast<float>(mImage->RectWidth(0)) * ctx.scaleX;
      r.scaleX = 1.0f;
      mRightImage->DrawRect(mState, r);
    }
  } else if (mBox) {
    mBox->DrawBox(mState, ctx);
  }
}

void CZ3DResourceButton::Draw(const SZ3DDrawContext& ctx) {
  gl::DepthTest(false);
  CZ3DResource::Draw(ctx);
  DrawFace(ctx);
  if (CZ3DResourceString* s = ContentString()) {
    if (mButtonFlags & EZ3DBtTextRoll) s->mColor = mState == 1 ? Host().mRolloverColor : mSavedTextColor;
    mContent->mFlags |= EZ3DActive;
    mContent->DrawPlaced(ctx);
  }
}

void CZ3DResourceOButton::Draw(const SZ3DDrawContext& ctx) {
  DrawFace(ctx);
  if (mMarkerImage) {
    SZ3DDrawContext m = ctx;
    m.x = ctx.x + static_cast<float>(mImage ? mImage->RectWidth(0) : 0) * ctx.scaleX;
    m.scaleX = m.scaleY = 1.0f;
    mMarkerImage->DrawRect(mState, m);
  }
  CZ3DResource::Draw(ctx);
  if (mContent) {
    // Only these four members come from mContent; whatever else mContentPlacement holds stays its
    // own. Copying at each draw picks up content changed in between.
    mContentPlacement.mResource = mContent->mResource;
    mContentPlacement.mFlags = mContent->mFlags;
    mContentPlacement.mAlign = mContent->mAlign;
    mContentPlacement.mStretch = mContent->mStretch;
    mContentPlacement.DrawPlaced(ctx);
  }
}

// ---------------------------------------------------------------------------------------------
// Text field

void CZ3DResourceTextfield::Draw(const SZ3DDrawContext& ctx) {
  if (mImage) mImage->DrawRect(0, ctx);
  const float tx = ctx.x + mTextX;
  const float ty = ctx.y + mTextY;
  if (!mHasFocus) {
    if (mFont) {
      gl::Color(0.0f, 0.0f, 0.2f, 1.0f);
      mFont->DrawText(mText, TruncInt(tx), TruncInt(ty));
      SetWhiteColor();
    }
  } else {
    const int32_t w0 = mImage ? mImage->RectWidth(0) : 0;
    const int32_t h0 = mImage ? mImage->RectHeight(0) : 0;
    gl::ScissorOn(TruncInt(ctx.x), TruncInt(FlipY(ctx.y) - static_cast<float>(h0)), w0 - 8, h0);
    if (mFont) {
      gl::Color(mTextColor);
      const int32_t end = mFont->DrawText(mText, TruncInt(tx), TruncInt(ty));
      SetWhiteColor();
      // The text counts as full once its end passes 12 pixels before the image's right edge: with
      // ctx.x = 100 and w0 = 200, beyond 288.
      mFull = static_cast<float>(end) > ctx.x + static_cast<float>(w0) - 12 ? 1 : 0;
      if (mFull && Painting()) {
        // A text that grew too long loses its last character; the cursor stays on the text.
        if (!mText.empty()) mText.pop_back();
        if (mCursor > static_cast<int32_t>(mText.size()))
          mCursor = static_cast<int32_t>(mText.size());
        UpdateCursorX();
      }
      mFull = 0;
    }
    // Counted only in painting calls, so that other passes do not speed up the blinking. The
    // comparison precedes the increment: a period of 2 flips the cursor at every third painting.
    if (Painting()) {
      const bool flip = mBlinkCount == mBlinkPeriod;
      ++mBlinkCount;
      if (flip) {
        mCursorOn = !mCursorOn;
        mBlinkCount = 0;
      }
    }
    if (mCursorOn && mImage) {
      SZ3DDrawContext c{tx + static_cast<float>(mCursorX), ty, 1.0f, 1.0f, 0.0f, 0.0f};
      mImage->DrawRect(1, c);
    }
    gl::ScissorOff();
  }
  CZ3DResource::Draw(ctx);
}

// ---------------------------------------------------------------------------------------------
// List box

void CListboxContText::Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) {
  if (font) font->DrawTextWrapped(mEntryText, x, y, width);
}

void CListboxContExt::Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) {
  CListboxContText::Draw(font, x + mButton.UnscaledWidth(), y + 2, width);
  SZ3DDrawContext c{static_cast<float>(x), static_cast<float>(y), 1.0f, 1.0f, 0.0f, 0.0f};
  c.width = static_cast<float>(mButton.UnscaledWidth());
  c.height = static_cast<float>(mButton.UnscaledHeight());
  mButton.Draw(c);
}

void CListboxContImage::Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) {
  const SZ3DHostBlock& host = Host();
  if (mAlpha < 1.0f) gl::Color(1.0f, 1.0f, 1.0f, mAlpha);
  if (font) {
    const int32_t lang = host.mLanguage;
    const std::string& caption = (lang >= 0 && lang < 8) ? mTexts[lang] : mTexts[0];
    if (Painting()) Trace("text=" + caption);
    // DrawGlyphs leaves texturing to its caller; the list switches it on for kinds other than 0.
    font->DrawGlyphs(caption, x + mTextX,
                     TruncInt(static_cast<double>(host.mHeight) - (static_cast<double>(y) + mTextY) -
                              font->FontHeight()));
  }
  gl::BindTexture(static_cast<uint32_t>(mTexture[0]));
  // Size in pixels of the part shown: a texture 256 wide used from 0.25 to 0.75 gives 128. With x
  // = 20 and width = 200 it is centred on 120, so left is 56.
  const float w = static_cast<float>(mTexture[1]) * (mTexCoords[2] - mTexCoords[0]);
  const float h = static_cast<float>(mTexture[2]) * (mTexCoords[3] - mTexCoords[1]);
  const float left = static_cast<float>(x) + static_cast<float>(width / 2) - w / 2;
  const float top = static_cast<float>(host.mHeight) - static_cast<float>(y);
  const float bottom = top - h;
  const float xy[8] = {left, bottom, left + w, bottom, left, top, left + w, top};
  const float uv[8] = {mTexCoords[0], mTexCoords[3], mTexCoords[2], mTexCoords[3],
                       mTexCoords[0], mTexCoords[1], mTexCoords[2], mTexCoords[1]};
  gl::Strip(xy, uv);
}

void CZ3DResourceScrollList::DrawEntry(size_t i, float x, float y, int32_t width) {
  CListboxContent* e = mEntries[i].get();
  // White first, so an entry without a colour does not take on its predecessor's. A selected entry
  // without mSelColor stays white and does not fall back to mListColor.
  SetWhiteColor();
  if (e->mEntryFlags & 1) {
    if (mSelColor) gl::Color(mSelColor);
  } else if (mListColor) {
    gl::Color(mListColor);
  }
  e->Draw(mFont, TruncInt(x), TruncInt(y), width);
}

void CZ3DResourceScrollList::Draw(const SZ3DDrawContext& ctx) {
  const float nw = static_cast<float>(UnscaledWidth());
  const float nh = static_cast<float>(UnscaledHeight());
  const bool drag = mDragMode == 1;
  SZ3DDrawContext rect = ctx;
  if (drag)
    gl::ScissorOn(TruncInt(rect.x), TruncInt(FlipY(rect.y) - nh * rect.scaleY),
                  TruncInt(nw * rect.scaleX), TruncInt(nh * rect.scaleY));
  DrawBox(0, rect);
  // The clip and the box used the unshifted rectangle; with the offset added only now, dragging
  // moves the entries inside a fixed frame.
  if (drag) rect.y += mOffset;

  const float penX = rect.x + static_cast<float>(mLeftMargin);
  float penY = rect.y + static_cast<float>(mTopMargin);
  int32_t width;
  // For kind 0 the value is the right limit that DrawTextWrapped compares with its pen; for the
  // others it is a plain width, in which a picture is centred.
  if (mKind == 0) {
    width = TruncInt(rect.x + nw * rect.scaleX - static_cast<float>(mRightBorder));
  } else {
    width = TruncInt(nw * rect.scaleX);
    gl::Texturing(true);
    if (mKind == 2) gl::Blending(true);
  }
  // The separator line, moved down one line before each entry that it follows.
  CZ3DResourceLine sep;
  sep.mStart[0] = static_cast<float>(mLeftMargin);
  // With a top margin of 10 and lines of 20 the separator begins at 5, and its first move puts it
  // at 25, which is 5 above the end of the first entry.
  sep.mStart[1] = sep.mEnd[1] = static_cast<float>(mTopMargin) - 5;
  // Divided by scaleX because the line's Draw multiplies its end by it: nw = 200, border 10 and
  // scaleX = 2 give 195, drawn at 390 = 400 - 10.
  sep.mEnd[0] = nw - static_cast<float>(mRightBorder) / rect.scaleX;
  if (mSepaColor) std::copy(mSepaColor, mSepaColor + 4, sep.mLineColor);
  auto moveSep = [&]() {
    sep.mStart[1] += static_cast<float>(mLineHeight);
    sep.mEnd[1] += static_cast<float>(mLineHeight);
  };

  mVisibleLines = 0;
  const size_t n = mEntries.size();
  if (!drag) {
    const int64_t limit = TruncInt(nh * rect.scaleY - static_cast<float>(mTopMargin));
    int64_t sum = 0;
    // Goes by whole entries from mFirstLine, a negative one counting as 0. An entry is drawn only
    // if it ends short of the limit: with limit 100 and heights of 30 three are drawn, since the
    // fourth would end at 120.
    for (size_t i = mFirstLine < 0 ? 0 : static_cast<size_t>(mFirstLine); i < n; ++i) {
      const int32_t h = LineHeight(i);
      sum += h;
      if (sum >= limit) continue;
      ++mVisibleLines;
      DrawEntry(i, penX, penY, width);
      if (mSeparator) {
        moveSep();
        sep.Draw(rect);
      }
      penY += static_cast<float>(h);
    }
  } else {
    // A fifth more than the box height is allowed, since entries may be cut at the top and bottom:
    // height 100 gives 120, thus four entries of 30. The scissor hides what sticks out.
    const float limit = nh * rect.scaleY * 1.2f;
    int64_t sum = 0, shown = 0;
    for (size_t i = 0; i < n; ++i) {
      const int32_t h = LineHeight(i);
      sum += h;
      // Separator and pen move for skipped entries as well, because positions count from the first
      // entry. With mOffset = -50 and heights of 30 the first entry ends at 30 and is skipped; the
      // second ends at 60 and is drawn.
      moveSep();
      if (static_cast<float>(sum) > -mOffset) {
        shown += h;
        if (static_cast<float>(shown) > limit) break;
        ++mVisibleLines;
        DrawEntry(i, penX, penY, width);
        if (mSeparator) sep.Draw(rect);
      }
      penY += static_cast<float>(h);
    }
  }
  // Each state is reset, whichever branch switched it on, so that nothing leaks into the next
  // resource.
  SetWhiteColor();
  gl::ScissorOff();
  gl::Texturing(false);
  gl::Blending(false);
}

}  // namespace z3d
