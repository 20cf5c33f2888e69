/*
 * Draws a text in its attached font and colour, picking the wording from the host's current
 * language at each drawing or measurement.
 */
#include "uiresources/Z3DString.h"

#include "uiresources/Z3DFont.h"
#include "uiresources/Z3DGL.h"

namespace z3d {

void CZ3DResourceString::AddResRef(CZ3DResource* res) {
  if (res->mType == EZ3DFont) mFont = static_cast<CZ3DResourceFont*>(res);
}

const std::string& CZ3DResourceString::CurrentText() const {
  const int32_t lang = Host().mLanguage;
  if (lang >= 0 && lang < 8 && !mTexts[lang].empty()) return mTexts[lang];
  return mTexts[0];
}

int32_t CZ3DResourceString::UnscaledWidth() {
  return mFont ? mFont->TextWidth(CurrentText()) : 0;
}

int32_t CZ3DResourceString::UnscaledHeight() { return mFont ? mFont->FontHeight() : 0; }

void CZ3DResourceString::Draw(const SZ3DDrawContext& ctx) {
  if (!mFont || !Painting()) return;  // a text leaves nothing for the layout pass
  const std::string& text = CurrentText();
  // Without a colour pointer the text takes the GL colour already in force; white is set again
  // only after a colour was applied here.
  if (mColor) {
    gl::Color(mColor);
    mFont->DrawText(text, TruncInt(ctx.x), TruncInt(ctx.y));
    SetWhiteColor();
  } else {
    mFont->DrawText(text, TruncInt(ctx.x), TruncInt(ctx.y));
  }
}

}  // namespace z3d
