/*
 * Runs a one-line input field: its picture, text, cursor and key handling. A hit test turns the
 * click point into a pending cursor, and SetFocus later makes that the real one. Edits change the
 * text and the cursor index, then UpdateCursorX measures the pixel offset at which Draw puts the
 * cursor. Drawing with the focus also changes state, because painting passes advance the blinking
 * and shorten a text that outgrew the field.
 */
#include "uiresources/Z3DTextfield.h"

#include "uiresources/Z3DFont.h"
#include "uiresources/Z3DGL.h"

#include <vector>

namespace z3d {

void CZ3DResourceTextfield::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DImage)
    mImage = static_cast<CZ3DResourceImage*>(res);
  else if (res->mType == EZ3DFont)
    mFont = static_cast<CZ3DResourceFont*>(res);
}

SZ3DHit CZ3DResourceTextfield::HitTest(const SZ3DDrawContext& ctx, int32_t px, int32_t py) {
  if (!mImage) return {};
  int32_t rx, ry;
  if (!mImage->HitRectAt(0, ctx, px, py, rx, ry)) return {};
  // The hit only stores the click position; mCursor stays as it is until SetFocus takes it over.
  CursorFromClick(rx, ry);
  return Taken(true);
}

// rx is measured from the field's corner; the text starts mTextX further right.
void CZ3DResourceTextfield::CursorFromClick(int32_t rx, int32_t ry) {
  mClickCursor = 0;
  mClickCursorX = 0;
  // An empty text keeps the cursor at 0, and ends.back() below needs at least one entry.
  if (mText.empty()) return;
  const std::vector<int32_t> ends =
      mFont ? mFont->CharEnds(mText) : std::vector<int32_t>(mText.size(), 0);
  // Widened to 64 bits so that the subtraction cannot overflow for extreme coordinates.
  const int64_t x = static_cast<int64_t>(rx) - TruncInt(mTextX);
  // Starts behind the last character, which stands when the click lies right of the text.
  // Otherwise the first character ending beyond x wins and the cursor goes in front of it: with
  // ends 5, 12, 18 and x = 13 the cursor is 2 and its offset 12.
  mClickCursor = static_cast<int32_t>(ends.size());
  mClickCursorX = ends.back();
  for (size_t k = 0; k < ends.size(); ++k) {
    if (ends[k] > x) {
      mClickCursor = static_cast<int32_t>(k);
      mClickCursorX = k == 0 ? 0 : ends[k - 1];
      break;
    }
  }
}

void CZ3DResourceTextfield::UpdateCursorX() {
  if (mCursor <= 0) {
    mCursorX = 0;
    return;
  }
  // A cursor beyond the text would leave the old offset standing, so callers clamp mCursor first.
  if (static_cast<int32_t>(mText.size()) >= mCursor)
    mCursorX = mFont ? mFont->TextWidth(mText.substr(0, static_cast<size_t>(mCursor))) : 0;
}

void CZ3DResourceTextfield::SetText(const std::string& text) {
  mText = text;
  if (mCursor > static_cast<int32_t>(mText.size())) mCursor = static_cast<int32_t>(mText.size());
  UpdateCursorX();
}

void CZ3DResourceTextfield::SetFocus() {
  ActivateChildren(true);
  mCursor = mClickCursor;
  mCursorX = mClickCursorX;
  // The text may have become shorter since the click was stored.
  if (mCursor > static_cast<int32_t>(mText.size())) mCursor = static_cast<int32_t>(mText.size());
  UpdateCursorX();
}

bool CZ3DResourceTextfield::IsTextChar(uint8_t c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '$': case '+': case ',': case ':': case '-': case '.': case '*': case ' ':
    case '(': case '/': case ')': case '\'':
    case 0xB0: case 0x40: case 0xDF: case 0xFF:
      return true;
    default:
      break;
  }
  return (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xDD) || (c >= 0xE0 && c <= 0xF6) ||
         (c >= 0xF8 && c <= 0xFD);
}

void CZ3DResourceTextfield::KeyInput(uint8_t code) {
  const int32_t len = static_cast<int32_t>(mText.size());
  // Text characters are tested first; none of the control codes handled below counts as one.
  if (IsTextChar(code)) {
    if (len >= mMaxLength) return;
    if (mCursor >= 0 && mCursor < len)
      mText.insert(static_cast<size_t>(mCursor), 1, static_cast<char>(code));
    else
      mText.push_back(static_cast<char>(code));
    ++mCursor;
  } else {
    // Keys that change nothing return early; the others fall through to the shared clamp and
    // measurement.
    switch (code) {
      case 8:  // backspace
        if (len == 0) return;
        if (mCursor >= 1) {
          if (mCursor < len)
            mText.erase(static_cast<size_t>(mCursor - 1), 1);
          else
            mText.pop_back();
          --mCursor;
        }
        break;
      case 16:  // delete
        if (len == 0) return;
        if (mCursor >= 0 && mCursor < len) mText.erase(static_cast<size_t>(mCursor), 1);
        break;
      case 17:  // cursor left
        if (mCursor < 1) return;
        --mCursor;
        break;
      case 18:  // cursor right
        if (mCursor >= len) return;
        ++mCursor;
        break;
      case 19:  // home
        mCursor = 0;
        break;
      case 20:  // end
        mCursor = len;
        break;
      default:
        return;
    }
  }
  if (mCursor > static_cast<int32_t>(mText.size())) mCursor = static_cast<int32_t>(mText.size());
  UpdateCursorX();
}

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
    // The clip rectangle is given by its lower edge, hence the flipped y less the height. It ends
    // 8 pixels before the picture's right edge.
    gl::ScissorOn(TruncInt(ctx.x), TruncInt(FlipY(ctx.y) - static_cast<float>(h0)), w0 - 8, h0);
    if (mFont) {
      gl::Color(mTextColor);
      const int32_t end = mFont->DrawText(mText, TruncInt(tx), TruncInt(ty));
      SetWhiteColor();
      // The limit lies 12 pixels inside the picture: at x = 100 with width 200, a text ending at
      // 289 is too long and one ending at 288 is not.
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
    if (Painting()) {
      // The count runs from 0 to the period, so with 50 the cursor toggles on every 51st painting
      // pass with focus.
      const bool flip = mBlinkCount == mBlinkPeriod;
      ++mBlinkCount;
      if (flip) {
        mCursorOn = !mCursorOn;
        mBlinkCount = 0;
      }
    }
    if (mCursorOn && mImage) {
      // Rectangle 1 of the field's picture is the cursor, drawn unscaled at the measured offset;
      // rectangle 0 is the background.
      SZ3DDrawContext c{tx + static_cast<float>(mCursorX), ty, 1.0f, 1.0f, 0.0f, 0.0f};
      mImage->DrawRect(1, c);
    }
    gl::ScissorOff();
  }
  CZ3DResource::Draw(ctx);
}

}  // namespace z3d
