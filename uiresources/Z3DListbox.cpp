/*
 * Keeps a scrolling list of text, button or image entries, draws the part in view and tracks which
 * entry is selected. It scrolls in two ways: by whole lines through mFirstLine, tied to a slider,
 * and by pixels through mOffset, which FineScroll switches on with mDragMode. HitTest stores the
 * entry under the pointer in mSelected, and Press or Release then marks it, so the hit test has to
 * come first. Entries are added at the end and their heights are summed in mTotalHeight, which
 * limits the pixel scrolling.
 */
#include "uiresources/Z3DListbox.h"

#include "uiresources/Z3DFont.h"
#include "uiresources/Z3DGL.h"
#include "uiresources/Z3DLine.h"
#include "uiresources/Z3DSlider.h"

#include <algorithm>
#include <cmath>

namespace z3d {

// Builds the entry's own button from the template. The placements are copied, so that layout and
// state can differ per entry, while the resources they point to are shared with the template.
CListboxContExt::CListboxContExt(std::string text, const CZ3DResourceButton& t)
    : CListboxContText(std::move(text)), mButton(t.mType) {
  mButton.mName = t.mName;
  mButton.mParent = t.mParent;
  for (auto& c : t.mChildList) {
    auto copy = std::make_unique<CZ3DResChild>(c->mName);
    copy->mResource = c->mResource;
    copy->mFlags = c->mFlags;
    copy->mContext = c->mContext;
    copy->mOrigin = c->mOrigin;
    copy->mAlign = c->mAlign;
    copy->mStretch = c->mStretch;
    // The content pointer must name the copy, or this button would work on the template's
    // placement.
    if (t.mContent == c.get()) mButton.mContent = copy.get();
    mButton.mChildList.push_back(std::move(copy));
  }
  for (auto& r : t.mRefList) {
    auto copy = std::make_unique<CZ3DResRef>(r->mName);
    copy->mResource = r->mResource;
    mButton.mRefList.push_back(std::move(copy));
  }
  mButton.mImage = t.mImage;
  mButton.mBox = t.mBox;
  mButton.mState = t.mState;
  mButton.mOptionParent = t.mOptionParent;
  mButton.mSavedTextColor = t.mSavedTextColor;
}

void CListboxContExt::SetSelected(int32_t mask, bool on) {
  CListboxContent::SetSelected(mask, on);
  mButton.SetButtonState(on ? 2 : 0);
}

void CZ3DResourceScrollList::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DButton) {
    if (!mButtonTemplate) {
      mButtonTemplate = static_cast<CZ3DResourceButton*>(res);
      Trace("mButtonTemplate=" + res->mName);
    }
  } else if (res->mType == EZ3DFont) {
    auto* f = static_cast<CZ3DResourceFont*>(res);
    // The line height comes from the first font, and only when none is set; a later font replaces
    // mFont but leaves the height.
    if (!mFont && mLineHeight == 0) mLineHeight = f->FontHeight();
    mFont = f;
  } else {
    Trace("***** WRONG AddResRef TYPE=" + std::to_string(res->mType));
  }
}

void CZ3DResourceScrollList::Adjust(const SZ3DDrawContext& ctx) {
  if (mLineHeight <= 0) {
    mVisibleLines = 0;
    return;
  }
  mVisibleLines = TruncInt((static_cast<float>(UnscaledHeight()) * ctx.scaleY -
                            static_cast<float>(mTopMargin)) /
                           static_cast<float>(mLineHeight));
}

int32_t CZ3DResourceScrollList::LineHeight(size_t i) const {
  if (mKind != 0 && i < mLineHeights.size()) return mLineHeights[i];
  return mLineHeight;
}

SZ3DHit CZ3DResourceScrollList::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  if (!BaseRectTest(ctx, px, py)) return {};
  if (px >= ctx.x + static_cast<float>(UnscaledWidth()) * ctx.scaleX -
                static_cast<float>(mRightBorder))
    return {};
  const int32_t y = TruncInt(static_cast<float>(py) - (static_cast<float>(mTopMargin) + ctx.y));
  int64_t sum = TruncInt(mOffset);
  for (size_t i = mFirstLine < 0 ? 0 : static_cast<size_t>(mFirstLine); i < mEntries.size(); ++i) {
    sum += LineHeight(i);
    if (y < sum) {
      mSelected = static_cast<int32_t>(i);
      return Taken(true);
    }
  }
  return {};
}

void CZ3DResourceScrollList::SetAlpha(float alpha) {
  CZ3DResourceBox::SetAlpha(alpha);
  // The colours may be unset; the list's own arrays then take their place, so that there is
  // somewhere to write the alpha.
  if (!mSelColor) mSelColor = mOwnSelColor;
  if (!mListColor) mListColor = mOwnListColor;
  mSelColor[3] = alpha;
  mListColor[3] = alpha;
  for (auto& e : mEntries) e->SetAlpha(alpha);
}

CZ3DResourceSlider* CZ3DResourceScrollList::FindSlider() {
  for (auto& c : mChildList)
    if (c->mResource && c->mResource->mType == EZ3DSlider)
      return static_cast<CZ3DResourceSlider*>(c->mResource);
  return nullptr;
}

void CZ3DResourceScrollList::SetSliderValue(float v) {
  if (CZ3DResourceSlider* s = FindSlider()) s->mValue = v;
}

void CZ3DResourceScrollList::AddString(const std::string& text) {
  mEntries.push_back(std::make_unique<CListboxContText>(text));
  mTotalHeight += LineHeight(mEntries.size() - 1);
}

void CZ3DResourceScrollList::AddButton(const std::string& text) {
  if (!mButtonTemplate)
    throw CErrorMessage(EZ3DErrNotDefined,
                        mName + " -  Button Template is NULL (EZ3DcomLBAddButton)");
  mEntries.push_back(std::make_unique<CListboxContExt>(text, *mButtonTemplate));
  mTotalHeight += LineHeight(mEntries.size() - 1);
}

void CZ3DResourceScrollList::AddImage(const CZ3DDcomGraf& g) {
  const int32_t lang = Host().mLanguage;
  Trace(mName + " AddImage " + ((lang >= 0 && lang < 8) ? g.mTexts[lang] : std::string()));
  auto e = std::make_unique<CListboxContImage>();
  for (int i = 0; i < 4; ++i) {
    e->mTexture[i] = g.mTexture[i];
    e->mTexCoords[i] = g.mTexCoords[i];
  }
  for (int i = 0; i < 8; ++i) e->mTexts[i] = g.mTexts[i];
  e->mTextX = g.mTextX;
  e->mTextY = g.mTextY;
  mEntries.push_back(std::move(e));
  const int32_t bits = g.mTexture[3];
  if (bits == 24)
    mKind = 1;
  else if (bits == 32)
    mKind = 2;
  else
    Trace("***** Error  CZ3DResourceScrollList::AddImage Image bitdepth=" + std::to_string(bits));
  // Height in pixels of the part shown: a texture 256 high with v from 0 to 0.25 gives 64. The
  // value also becomes the step of the separator lines.
  mLineHeight = TruncInt(static_cast<double>(g.mTexture[2]) * (g.mTexCoords[3] - g.mTexCoords[1]));
  mLineHeights.push_back(mLineHeight);
  mTotalHeight += mLineHeight;
  Trace(" CZ3DResourceScrollList::AddImage mLineHeight=" + std::to_string(mLineHeight));
}

void CZ3DResourceScrollList::ScrollLine(bool up) {
  const int32_t spare = Spare();
  if (spare <= 0) return;
  if (up) {
    if (mFirstLine > 0) --mFirstLine;
  } else if (mFirstLine < spare) {
    ++mFirstLine;
  }
  SetSliderValue(static_cast<float>(mFirstLine) / static_cast<float>(spare));
}

bool CZ3DResourceScrollList::SetFirstLine(int32_t n) {
  const int32_t spare = Spare();
  if (spare < 1 || n < 0 || n > spare) return false;
  mFirstLine = n;
  return true;
}

bool CZ3DResourceScrollList::SetFirstFromSlider() {
  const int32_t spare = Spare();
  if (spare < 1) return false;
  if (CZ3DResourceSlider* s = FindSlider())
    mFirstLine = TruncInt(static_cast<float>(spare) * s->mValue);
  return true;
}

void CZ3DResourceScrollList::ApplySelection() {
  if (mSelected < 0) return;
  for (size_t i = 0; i < mEntries.size(); ++i)
    mEntries[i]->SetSelected(1, static_cast<int32_t>(i) == mSelected);
}

void CZ3DResourceScrollList::Press() {
  // In drag mode the press may begin a drag, so marking waits for Release.
  if (mDragMode == 1)
    mDragDistance = 0;
  else
    ApplySelection();
}

bool CZ3DResourceScrollList::Release() {
  // The list was moved since the press, so this is the end of a drag and not a click.
  if (mDragDistance != 0) return false;
  ApplySelection();
  mDragDistance = 0;
  return true;
}

void CZ3DResourceScrollList::ClearSelection() {
  for (auto& e : mEntries) e->SetSelected(1, false);
}

bool CZ3DResourceScrollList::ClampOffset() {
  const float nh = static_cast<float>(UnscaledHeight());
  // A height of 200 and 500 of entries allow offsets from -350 to 50, so about a quarter of the
  // box can be left empty at the top or at the bottom.
  const float low = static_cast<float>(TruncInt(nh * 0.75f)) - static_cast<float>(mTotalHeight);
  const float high = static_cast<float>(TruncInt(nh * 0.25f));
  bool ok = true;
  if (mOffset < low) {
    mOffset = low;
    ok = false;
  }
  if (mOffset > high) {
    mOffset = high;
    ok = false;
  }
  return ok;
}

void CZ3DResourceScrollList::FineScroll(float delta) {
  // Clamped before the step, so the offset may stand past a limit until the next call.
  ClampOffset();
  mVelocity = delta * 1.25f;
  mOffset += delta;
  mDragMode = 1;
  // Adds the whole pixels of each step, so a step below 1 does not count as dragging.
  mDragDistance += TruncInt(std::fabs(delta));
  mMoving = true;
}

bool CZ3DResourceScrollList::Momentum() {
  ClampOffset();
  if (!mMoving) return false;
  mOffset += mVelocity;
  // Loses 7 percent per call: from 10 the speed falls below 0.3 at the 49th call, which returns
  // false.
  mVelocity *= 0.93f;
  if (std::fabs(mVelocity) < 0.3f) {
    mVelocity = 0;
    mMoving = false;
  }
  return mMoving;
}

namespace {
CZ3DResChild* StandIn(const CZ3DResChild& c, CZ3DResChild& standIn) {
  standIn.mName = c.mName;
  standIn.mResource = c.mResource;
  standIn.mFlags = c.mFlags;
  standIn.mContext = c.mContext;
  standIn.mOrigin = c.mOrigin;
  standIn.mAlign = c.mAlign;
  standIn.mStretch = c.mStretch;
  return &standIn;
}
}  // namespace

void CZ3DResourceScrollList::Clear() {
  // The entries' buttons are laid out when drawn, so the layout state may point at one of their
  // placements; a copy keeps the place and size that the next row or column element follows.
  SLibState& lib = Lib();
  // Has to run before mEntries.clear, which destroys the placements compared here.
  for (auto& e : mEntries) {
    auto* ext = dynamic_cast<CListboxContExt*>(e.get());
    if (!ext) continue;
    for (auto& c : ext->mButton.mChildList) {
      if (lib.lastObject == c.get()) lib.lastObject = StandIn(*c, mRemovedObject);
      if (lib.lastReference == c.get()) lib.lastReference = StandIn(*c, mRemovedReference);
    }
  }
  mEntries.clear();
  mTotalHeight = 0;
  mFirstLine = 0;
  mLineHeights.clear();
  SetSliderValue(0);
}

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
    // GL counts y from the bottom: host height 600, y 100, mTextY 10 and font height 20 give 470.
    font->DrawGlyphs(caption, x + mTextX,
                     TruncInt(static_cast<double>(host.mHeight) - (static_cast<double>(y) + mTextY) -
                              font->FontHeight()));
  }
  gl::BindTexture(static_cast<uint32_t>(mTexture[0]));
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
  // Entries may be cut at the edges in this mode, so the box clips them. FlipY gives the top edge,
  // and GL wants the lower one.
  if (drag)
    gl::ScissorOn(TruncInt(rect.x), TruncInt(FlipY(rect.y) - nh * rect.scaleY),
                  TruncInt(nw * rect.scaleX), TruncInt(nh * rect.scaleY));
  DrawBox(0, rect);
  // Moved after the box is drawn, so the background stays while the entries scroll.
  if (drag) rect.y += mOffset;

  const float penX = rect.x + static_cast<float>(mLeftMargin);
  float penY = rect.y + static_cast<float>(mTopMargin);
  int32_t width;
  if (mKind == 0) {
    // For text this is the x of the right limit, not a width: x 100, 200 wide and border 10 give
    // 290. Image entries get a true width to be centred in.
    width = TruncInt(rect.x + nw * rect.scaleX - static_cast<float>(mRightBorder));
  } else {
    width = TruncInt(nw * rect.scaleX);
    gl::Texturing(true);
    if (mKind == 2) gl::Blending(true);
  }
  // The separator line, moved down one line before each entry that it follows.
  CZ3DResourceLine sep;
  sep.mStart[0] = static_cast<float>(mLeftMargin);
  // After one moveSep the line lies 5 above the entry's lower end: margin 10 and line height 20
  // put it at 25, and the entry ends at 30.
  sep.mStart[1] = sep.mEnd[1] = static_cast<float>(mTopMargin) - 5;
  // Divided by the scale because the line's Draw multiplies its end point by it.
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
    for (size_t i = mFirstLine < 0 ? 0 : static_cast<size_t>(mFirstLine); i < n; ++i) {
      const int32_t h = LineHeight(i);
      sum += h;
      // Entries that end on or past the limit are left out: a limit of 100 with lines of 20 shows
      // four.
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
    const float limit = nh * rect.scaleY * 1.2f;
    int64_t sum = 0, shown = 0;
    for (size_t i = 0; i < n; ++i) {
      const int32_t h = LineHeight(i);
      sum += h;
      // Moved for entries above the view too, to keep step with penY.
      moveSep();
      // Skips entries wholly scrolled out at the top: at mOffset -30 with lines of 20, entry 0
      // ends at 20 and is skipped, entry 1 ends at 40 and is drawn.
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
  // Put back whatever the mode and kind, so that clipping, texturing and blending do not reach
  // what is drawn next.
  SetWhiteColor();
  gl::ScissorOff();
  gl::Texturing(false);
  gl::Blending(false);
}

}  // namespace z3d
