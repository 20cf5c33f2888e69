// LISTBOX: a scrolling list of text, button and picture entries with a selection.
#pragma once

#include "uiresources/Z3DBox.h"
#include "uiresources/Z3DButton.h"

#include <memory>
#include <string>
#include <vector>

namespace z3d {

class CZ3DResourceFont;
class CZ3DResourceSlider;

// List box entries.
class CListboxContent {
 public:
  // Entries are deleted through pointers to this base, so the destructor has to be virtual for a
  // text or a button to be freed.
  virtual ~CListboxContent() = default;
  virtual void Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) {}
  // Only the bits in mask change. With flags 3, mask 2 and on false the result is 1; other bits
  // survive.
  virtual void SetSelected(int32_t mask, bool on) {
    if (on)
      mEntryFlags |= mask;
    else
      mEntryFlags &= ~mask;
  }
  // Does nothing unless overridden; of the entry types here the image is the one that keeps the
  // value.
  virtual void SetAlpha(float alpha) {}
  int32_t mEntryFlags = 0;
};
class CListboxContText : public CListboxContent {
 public:
  explicit CListboxContText(std::string text) : mEntryText(std::move(text)) {}
  void Draw(CZ3DResourceFont* font, int32_t x, int32_t y, int32_t width) override;
  std::string mEntryText;
};
// A text entry that holds its button by value, so the button lives and dies with the entry.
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
  // Entries beyond those that fit: 10 entries with 4 visible lines give 6. The result is negative
  // when the list is not full, 3 entries giving -1, so callers must allow for that.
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
  // The list owns its entries. They are held by pointer because their types differ in size and
  // behaviour.
  std::vector<std::unique_ptr<CListboxContent>> mEntries;
  CZ3DResourceFont* mFont = nullptr;
  // The three colour pointers are not owned. COLORREF points them at a named colour of the
  // resource list, and they stay null until something sets them.
  float* mListColor = nullptr;
  float* mSelColor = nullptr;
  float* mSepaColor = nullptr;
  int32_t mFirstLine = 0;
  // Starts at -1, which is no valid index, so test it before using it on mEntries.
  int32_t mSelected = -1;
  int32_t mVisibleLines = 0;
  int32_t mLineHeight = 0;
  int32_t mRightBorder = 0;
  // Bit 0 is set by PROPERTY SEPARATOR; the reader never clears it.
  int32_t mSeparator = 0;
  int32_t mTotalHeight = 0;
  float mOffset = 0, mVelocity = 0;
  bool mMoving = false;
  // Taken from the NAME record when it has exactly five fields, otherwise left at 0.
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
