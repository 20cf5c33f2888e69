// The resource tree: the base resource, placements and references, and every resource kind.
#pragma once

#include "uiresources/Z3DCore.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace z3d {

// A named reference to another resource, bound after reading.
class CZ3DResRef {
 public:
  explicit CZ3DResRef(std::string name) : mName(std::move(name)) {}
  virtual ~CZ3DResRef() = default;
  std::string mName;
  CZ3DResource* mResource = nullptr;
};

// A placement of a resource inside another one.
class CZ3DResChild : public CZ3DResRef {
 public:
  explicit CZ3DResChild(std::string name) : CZ3DResRef(std::move(name)) {}
  uint32_t mFlags = EZ3DActive | EZ3DEnabled;
  SZ3DDrawContext mContext{0, 0, 0, 0, 0, 0};
  SZ3DDrawContext mOrigin{0, 0, 1, 1, 0, 0};
  int32_t mAlign = 0;
  int32_t mStretch = 0;

  bool Shown() const { return (mFlags & EZ3DActive) && (mFlags & EZ3DEnabled); }

  // Layout of this placement against the context of the resource that holds it.
  void CalcAlignPosition(const SZ3DDrawContext& parent);
  // Offset and scale applied to a parent context.
  void PlaceIn(const SZ3DDrawContext& parent, SZ3DDrawContext& target) const;
  // Bottom of everything this placement shows, measured from its top.
  float SubtreeBottom() const;
  // Lays out and draws this placement (normal drawing).
  void DrawPlaced(const SZ3DDrawContext& parent);
  void SetOffset(float& px, float& py, int32_t bits);
  void MoveOffset(float& px, float& py, int32_t bits);
  // The own scale; it takes effect at the next layout.
  void SetScale(float sx, float sy) {
    mOrigin.scaleX = sx;
    mOrigin.scaleY = sy;
  }
  void SetFlag(uint32_t flag, bool on) {
    if (on)
      mFlags |= flag;
    else
      mFlags &= ~flag;
  }
};

// The answer of a hit test: whether the point lies on the resource, and the hoverable resource
// that takes the hit (null when none does). A taker ends the hit walk.
struct SZ3DHit {
  bool mInside = false;
  CZ3DResource* mTaker = nullptr;
};

// Radio group part of knots and buttons.
class CZ3DGroup {
 public:
  int32_t mGroup = -1;
  CZ3DResource* mGroupParent = nullptr;
  uint32_t mButtonFlags = 0;
};

class CZ3DResourceButton;

class CZ3DResource {
 public:
  explicit CZ3DResource(int32_t type) : mType(type) {}
  virtual ~CZ3DResource();
  CZ3DResource(const CZ3DResource&) = delete;
  CZ3DResource& operator=(const CZ3DResource&) = delete;

  virtual void AddResRef(CZ3DResource* res) {}
  virtual void Draw(const SZ3DDrawContext& ctx);
  virtual void Dump();
  virtual void Adjust(const SZ3DDrawContext& ctx);
  virtual void SetState(int32_t state) {}
  // The base answers with the inclusive rectangle test and takes no hit.
  virtual SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py);
  virtual int32_t UnscaledWidth();
  virtual int32_t UnscaledHeight();
  virtual bool HasImage() { return true; }
  virtual void SetAlpha(float alpha) {}
  virtual bool IsFader() const { return false; }
  virtual CZ3DGroup* Group() { return nullptr; }
  virtual CZ3DResourceButton* AsButton() { return nullptr; }

  bool IsButtonFamily() const {
    return mType == EZ3DButton || mType == EZ3DOButton || mType == EZ3DSlider;
  }

  // Walks over the tree.
  void DrawFrontdraw(const SZ3DDrawContext& ctx);
  void DrawBackdraw(const SZ3DDrawContext& ctx);
  // The hit walk over the contexts that the layout of the drawing gave the placements it visits
  // (CZ3DResourceList::LayoutAsDrawn); the first resource that takes the hit, or null.
  CZ3DResource* HitWalk(const SZ3DDrawContext& ctx, int32_t px, int32_t py, bool testSelf,
                        bool forward);
  CZ3DResChild* FindChild(const std::string& name);
  CZ3DResChild* FindByType(int32_t type);
  void ActivateChildren(bool on);
  void ResetChildren();
  void SwitchKnotGroup(CZ3DResource* knot);
  void ReleaseRadioGroup(CZ3DResource* button, bool includeSelf);
  void SetSubtreeAlpha(float alpha);
  void SetParents(CZ3DResource* parent);
  void ShowTooltips(bool on);
  void MarkReverse(CZ3DResChild& through);
  // The inclusive integer rectangle test of the base.
  bool BaseRectTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py);
  // The answer of a hoverable resource: it takes the hit when the point lies on it.
  SZ3DHit Taken(bool inside) { return inside ? SZ3DHit{true, this} : SZ3DHit{}; }

  std::string mName;
  int32_t mType;
  std::vector<std::unique_ptr<CZ3DResChild>> mChildList;
  std::vector<std::unique_ptr<CZ3DResRef>> mRefList;
  CZ3DResource* mParent = nullptr;
};

float ScaledWidth(CZ3DResource* res, const SZ3DDrawContext* ctx);
float ScaledHeight(CZ3DResource* res, const SZ3DDrawContext* ctx);
float FlipY(float y);

class CZ3DResourceRoot : public CZ3DResource {
 public:
  CZ3DResourceRoot() : CZ3DResource(EZ3DRoot) {}
  int32_t UnscaledWidth() override { return mRect[2] - mRect[0]; }
  int32_t UnscaledHeight() override { return mRect[3] - mRect[1]; }
  int32_t mRect[4] = {0, 0, 0, 0};
  SZ3DDrawContext mContext{0, 0, 1, 1, 0, 0};
};

class CZ3DResourceKnot : public CZ3DResource, public CZ3DGroup {
 public:
  CZ3DResourceKnot() : CZ3DResource(EZ3DKnot) { mButtonFlags = EZ3DBtAutoGroupParent; }
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  CZ3DGroup* Group() override { return this; }

 private:
  // The parent's size; a knot whose parent takes its size from the knot (a button without face
  // whose content is the knot) would ask itself without end and is an error of the description.
  int32_t ParentSize(int32_t (CZ3DResource::*size)());
  bool mSizing = false;
};

// A rectangle of four integers in picture pixels.
struct SIntRect {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  int32_t Width() const { return TruncInt(static_cast<double>(x1) - x0); }
  int32_t Height() const { return TruncInt(static_cast<double>(y1) - y0); }
};

class CGraflib;

// Texture record of a tableau or font; the texture is deleted with it.
class CGL_Texture {
 public:
  CGL_Texture() = default;
  ~CGL_Texture() { DeleteTexture(); }
  CGL_Texture(const CGL_Texture&) = delete;
  CGL_Texture& operator=(const CGL_Texture&) = delete;

  // True when a texture was made; the picture files are outside data.
  bool LoadTexturePng32(const std::string& path, bool mipmaps);
  bool LoadTextureTgaRgb(const std::string& path, bool mipmaps);
  bool LoadTextureTga(const std::string& path, const std::string& alphaPath, bool mipmaps);
  void DeleteTexture();

  uint32_t mTexName = 0;
  int32_t mTexWidth = 0;
  int32_t mTexHeight = 0;
  int32_t mTexBits = 0;

 private:
  bool CreateTexture(CGraflib& pic, int32_t components, uint32_t format, int32_t bits,
                     bool mipmaps);
};

class CZ3DResourceTableau : public CZ3DResource, public CGL_Texture {
 public:
  CZ3DResourceTableau() : CZ3DResource(EZ3DTabl) {}
  // Makes the texture from the picture files; true when a texture was made.
  bool Load();
  // Deletes the texture.
  void Unload();
  std::string mPath;
  std::string mAlphaPath;
  bool mHasAlpha = false;
  bool mLoaded = false;
};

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

class CZ3DResourceBox : public CZ3DResource {
 public:
  CZ3DResourceBox() : CZ3DResource(EZ3DBox) {}
  explicit CZ3DResourceBox(int32_t type) : CZ3DResource(type) {}
  void Draw(const SZ3DDrawContext& ctx) override { DrawBox(0, ctx); }
  // Fill and frame of colour set i, then the box's children.
  void DrawBox(int32_t i, const SZ3DDrawContext& ctx);
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  int32_t UnscaledWidth() override { return TruncInt(mRect[2] - mRect[0]); }
  int32_t UnscaledHeight() override { return TruncInt(mRect[3] - mRect[1]); }
  void SetAlpha(float alpha) override;
  bool IsFader() const override { return true; }
  // Edge i (left, top, right, bottom) from in[i] for every bit i that is set.
  void SetEdges(const float in[4], int32_t bits) {
    for (int i = 0; i < 4; ++i)
      if (bits & (1 << i)) mRect[i] = in[i];
  }
  float mRect[4] = {0, 0, 0, 0};
  float* mFill[3] = {nullptr, nullptr, nullptr};
  float* mFrame[3] = {nullptr, nullptr, nullptr};
  int32_t mMask = 15;
};

class CZ3DResourceFont;

class CZ3DResourceString : public CZ3DResource {
 public:
  CZ3DResourceString() : CZ3DResource(EZ3DString) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  void SetState(int32_t state) override {
    if (state == 0) mColor = mNormalColor;
  }
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  void SetAlpha(float alpha) override {
    if (mColor) mColor[3] = alpha;
  }
  bool IsFader() const override { return true; }
  // The text of the host's language slot, or slot 0 when that one is empty.
  const std::string& CurrentText() const;
  // Text slot 0 to 7; another slot is left alone.
  void SetText(int32_t slot, const std::string& text) {
    if (slot >= 0 && slot < 8) mTexts[slot] = text;
  }

  std::string mTexts[8];
  CZ3DResourceFont* mFont = nullptr;
  float mWhite[4] = {1, 1, 1, 1};
  float* mColor = nullptr;
  float* mNormalColor = mWhite;
};

// Glyph metrics and texture of a font.
class CGL_FontTableau : public CGL_Texture {
 public:
  // Reads the picture, its alpha picture and the glyph rectangle file of the font `name` in the
  // folder.
  void Load(const std::string& folder, const std::string& name, int32_t windowHeight);
  int32_t FontHeight() const { return mGlyphRect[32].Height(); }
  int32_t Height() const { return FontHeight(); }
  int32_t TextWidth(const std::string& text) const;
  // Pixel position after each character.
  std::vector<int32_t> CharEnds(const std::string& text) const;
  // In GL window coordinates, on the bottom line y; texturing and blending are the caller's.
  // Gives the pen position after the last glyph.
  int32_t DrawGlyphs(const std::string& text, int32_t x, int32_t y) const;
  // Top left corner in window pixels (origin top left); gives the end x.
  int32_t DrawText(const std::string& text, int32_t x, int32_t y) const;
  // On the bottom line y in GL window coordinates, texturing and blending on for the call.
  void DrawTextAt(const std::string& text, int32_t x, int32_t y) const;
  // A backslash or passing the right limit starts a new line.
  void DrawTextWrapped(const std::string& text, int32_t x, int32_t y, int32_t limit) const;
  int32_t mWindowHeight = 0;
  SIntRect mGlyphRect[256];
  float mGlyphTexCoord[256][4] = {};
};

class CZ3DResourceFont : public CZ3DResource, public CGL_FontTableau {
 public:
  CZ3DResourceFont() : CZ3DResource(EZ3DFont) {}
  void Adjust(const SZ3DDrawContext& ctx) override { mWindowHeight = TruncInt(ctx.height); }
  int32_t UnscaledHeight() override { return FontHeight(); }
};

class CZ3DResourceFrame : public CZ3DResource {
 public:
  CZ3DResourceFrame() : CZ3DResource(EZ3DFrame) {}
  explicit CZ3DResourceFrame(int32_t type) : CZ3DResource(type) {}
  int32_t UnscaledWidth() override { return TruncInt(mRect[2] - mRect[0]); }
  int32_t UnscaledHeight() override { return TruncInt(mRect[3] - mRect[1]); }
  float mRect[4] = {0, 0, 0, 0};
};

class CZ3DResourceClipframe : public CZ3DResourceFrame {
 public:
  CZ3DResourceClipframe() : CZ3DResourceFrame(EZ3DClipframe) {}
  void Draw(const SZ3DDrawContext& ctx) override;
};

class CZ3DResourceLine : public CZ3DResource {
 public:
  CZ3DResourceLine() : CZ3DResource(EZ3DLine) {}
  void Draw(const SZ3DDrawContext& ctx) override;
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  float mStart[2] = {0, 0};
  float mEnd[2] = {0, 0};
  float mLineColor[4] = {1, 1, 1, 1};
};

class CZ3DResourceDialog : public CZ3DResourceImgRef {
 public:
  CZ3DResourceDialog() : CZ3DResourceImgRef(EZ3DDialog) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  CZ3DResourceBox* mBox = nullptr;
};

class CZ3DResourceTooltipp : public CZ3DResourceBox {
 public:
  CZ3DResourceTooltipp();
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  int32_t UnscaledWidth() override { return mTooltipText ? mTooltipText->UnscaledWidth() : 0; }
  int32_t UnscaledHeight() override { return mTooltipText ? mTooltipText->UnscaledHeight() : 0; }
  CZ3DResourceString* mTooltipText = nullptr;
};

class CZ3DResourceTextfield : public CZ3DResourceImgRef {
 public:
  CZ3DResourceTextfield() : CZ3DResourceImgRef(EZ3DTextfield) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void SetText(const std::string& text);
  void SetFocus();
  void KeyInput(uint8_t code);
  // The cursor a click gives, from the point relative to the field's corner.
  void CursorFromClick(int32_t rx, int32_t ry);
  void UpdateCursorX();
  // Typed characters the field takes (Windows-1252).
  static bool IsTextChar(uint8_t c);

  float mColorBlack[4] = {0, 0, 0, 1};
  float* mTextColor = mColorBlack;
  bool mHasFocus = false;
  int32_t mFull = 0;
  std::string mText;
  CZ3DResourceFont* mFont = nullptr;
  float mTextX = 0, mTextY = 0;
  int32_t mMaxLength = 255;
  int32_t mBlinkPeriod = 50;
  int32_t mBlinkCount = 0;
  bool mCursorOn = true;
  int32_t mCursor = 0;
  int32_t mCursorX = 0;
  int32_t mClickCursor = 0;
  int32_t mClickCursorX = 0;
};

class CZ3DResourceOButton;

class CZ3DResourceButton : public CZ3DGroup, public CZ3DResourceImgRef {
 public:
  CZ3DResourceButton() : CZ3DResourceButton(EZ3DButton) {}
  explicit CZ3DResourceButton(int32_t type);
  void SetState(int32_t state) override;
  void AddResRef(CZ3DResource* res) override;
  void Adjust(const SZ3DDrawContext& ctx) override;
  int32_t UnscaledWidth() override;
  int32_t UnscaledHeight() override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  void SetAlpha(float alpha) override;
  CZ3DGroup* Group() override { return this; }
  CZ3DResourceButton* AsButton() override { return this; }

  // The face: image with its caps, or box, in the current state.
  void DrawFace(const SZ3DDrawContext& ctx);
  void SetButtonState(int32_t state);
  void ContentHoverEnd();
  void Click();
  void DisableRadioGroup();
  bool ReleaseButton();
  // State 0, children reset, the content told that the hover ended.
  void Reset();
  void ResetRadioGroup();
  bool Pressed() const { return (mButtonFlags & EZ3DBtPressed) != 0; }
  void Rollover() {
    if ((mButtonFlags & EZ3DBtRollover) && mState != 2) mState = 1;
  }
  CZ3DResourceString* ContentString() const;

  CZ3DResourceImage* mLeftImage = nullptr;
  CZ3DResourceImage* mRightImage = nullptr;
  CZ3DResourceBox* mBox = nullptr;
  int32_t mState = 0;
  CZ3DResourceOButton* mOptionParent = nullptr;
  float* mSavedTextColor = nullptr;
  CZ3DResChild* mContent = nullptr;
};

class CZ3DResourceSlider : public CZ3DResourceButton {
 public:
  CZ3DResourceSlider() : CZ3DResourceButton(EZ3DSlider) {}
  void PlaceKnob(SZ3DDrawContext& ctx);
  void RequestPos(float pixel) {
    mRequestedPos = pixel;
    mPosPending = true;
  }
  // Moves the value by that many pixels along the track, within 0 to 1; gives the new value.
  float AddValue(float pixels);
  int32_t mOrientation = 0;
  float mLength = 0;
  float mValue = 0;
  float mKnobPos = 0;
  float mRequestedPos = 0;
  bool mPosPending = false;
};

class CZ3DResourceOButton : public CZ3DResourceButton {
 public:
  CZ3DResourceOButton();
  void SetState(int32_t state) override;
  void AddResRef(CZ3DResource* res) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  // The choice becomes the content and is switched on.
  void SelectOption(CZ3DResChild& choice) {
    mContent = &choice;
    choice.mFlags |= EZ3DActive;
  }
  CZ3DResourceImage* mMarkerImage = nullptr;
  CZ3DResChild mContentPlacement{"_OC_"};
};

// List box entries.
class CListboxContent {
 public:
  virtual ~CListboxContent() = default;
  virtual void Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) {}
  virtual void SetSelected(int32_t mask, bool on) {
    if (on)
      mEntryFlags |= mask;
    else
      mEntryFlags &= ~mask;
  }
  virtual void SetAlpha(float alpha) {}
  int32_t mEntryFlags = 0;
};

class CListboxContText : public CListboxContent {
 public:
  explicit CListboxContText(std::string text) : mEntryText(std::move(text)) {}
  void Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) override;
  std::string mEntryText;
};

class CListboxContExt : public CListboxContText {
 public:
  CListboxContExt(std::string text, const CZ3DResourceButton& templ);
  void Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) override;
  void SetSelected(int32_t mask, bool on) override;
  CZ3DResourceButton mButton;
};

class CListboxContImage : public CListboxContent {
 public:
  void Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) override;
  void SetAlpha(float alpha) override { mAlpha = alpha; }
  int32_t mTexture[4] = {0, 0, 0, 0};  // a copy of the host's texture record
  float mTexCoords[4] = {0, 0, 0, 0};
  std::string mTexts[8];
  int32_t mTextX = 0, mTextY = 0;
  float mAlpha = 1.0f;
};

class CZ3DResourceScrollList : public CZ3DResourceBox {
 public:
  CZ3DResourceScrollList() : CZ3DResourceBox(EZ3DListbox) {}
  void AddResRef(CZ3DResource* res) override;
  void Draw(const SZ3DDrawContext& ctx) override;
  void Adjust(const SZ3DDrawContext& ctx) override;
  SZ3DHit HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) override;
  void SetAlpha(float alpha) override;

  int32_t LineHeight(size_t i) const;
  int32_t Spare() const { return static_cast<int32_t>(mEntries.size()) - mVisibleLines; }
  CZ3DResourceSlider* FindSlider();
  void SetSliderValue(float v);
  void AddString(const std::string& text);
  void AddButton(const std::string& text);
  void AddImage(const CZ3DDcomGraf& graf);
  void ScrollLine(bool up);
  bool SetFirstLine(int32_t n);
  bool SetFirstFromSlider();
  void ApplySelection();
  void Press();
  bool Release();
  void ClearSelection();
  bool ClampOffset();
  void FineScroll(float delta);
  bool Momentum();
  void Clear();
  void SetDragMode(bool on) { mDragMode = on ? 1 : 0; }
  // One entry with the colour of its selection.
  void DrawEntry(size_t i, float x, float y, int32_t width);

  int32_t mKind = 0;
  int32_t mDragMode = 0;
  std::vector<std::unique_ptr<CListboxContent>> mEntries;
  CZ3DResourceFont* mFont = nullptr;
  float* mListColor = nullptr;
  float* mSelColor = nullptr;
  float* mSepaColor = nullptr;
  int32_t mFirstLine = 0;
  int32_t mSelected = -1;
  int32_t mVisibleLines = 0;
  int32_t mLineHeight = 0;
  int32_t mRightBorder = 0;
  int32_t mSeparator = 0;
  int32_t mTotalHeight = 0;
  float mOffset = 0, mVelocity = 0;
  bool mMoving = false;
  int32_t mLeftMargin = 0, mTopMargin = 0;
  CZ3DResourceButton* mButtonTemplate = nullptr;
  std::vector<int32_t> mLineHeights;
  int32_t mDragDistance = 0;
  float mOwnSelColor[4] = {0, 1, 0, 1};
  float mOwnListColor[4] = {1, 1, 1, 1};
  // Stand-ins for the layout state when it pointed at a placement of a removed button entry.
  CZ3DResChild mRemovedObject{""};
  CZ3DResChild mRemovedReference{""};
};

}  // namespace z3d
