/*
 * Turns a font's pictures and its binary table of glyph rectangles into metrics and texture
 * coordinates, then measures and draws texts with them. Load must run first: the other methods
 * rest on mGlyphRect, and the y conversions need mWindowHeight as well. Drawing goes glyph by
 * glyph from left to right; DrawText and DrawTextWrapped turn a y counted from the window's top
 * into a GL bottom line.
 */
#include "uiresources/Z3DFont.h"

#include "uiresources/Z3DGL.h"

#include <algorithm>
#include <cstdio>

namespace z3d {

namespace {
// Glyph coordinates from the file are kept within this bound, so that sizes and sums stay exact.
constexpr int32_t kGlyphCoordLimit = 1 << 20;
}  // namespace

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
      // Glyph 65, coordinate 2 lies at 65 * 16 + 2 * 4 = 1048. It counts only if all its four
      // bytes were read, so with n = 1050 it stays 0, and a short file leaves the later glyphs
      // empty.
      const size_t at = static_cast<size_t>(g) * 16 + static_cast<size_t>(k) * 4;
      if (at + 4 <= n)
        v[k] = std::clamp(Le32(bytes + at), -kGlyphCoordLimit, kGlyphCoordLimit);
    }
    mGlyphRect[g] = SIntRect{v[0], v[1], v[2], v[3]};
  }
  mGlyphRect[87].x0 -= 2;
  for (int g = 0; g < 256; ++g) {
    float* t = mGlyphTexCoord[g];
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
  // The sum is 64-bit and is narrowed once, at the end; an empty text gives 0. The loop variable
  // is unsigned so that bytes above 127 index glyphs 128 to 255 instead of going negative.
  int64_t w = 0;
  for (unsigned char ch : text) w += mGlyphRect[ch].Width();
  return TruncInt(static_cast<double>(w));
}

// Widths 5, 7 and 4 give 5, 12 and 16: the last element is what TextWidth returns, and an empty
// text gives an empty list.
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
  const bool painting = Painting();  // the layout pass only moves the pen
  // The pen advances whether or not glyphs are painted, so the returned end is the same in both
  // passes and callers can measure with it. From x = 10, widths 5 and 7 return 22.
  double pen = x;
  for (unsigned char ch : text) {
    if (painting) {
      gl::BindTexture(mTexName);
      GlyphQuad(*this, ch, static_cast<float>(pen), static_cast<float>(y));
    }
    pen += mGlyphRect[ch].Width();
  }
  return TruncInt(pen);
}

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

void CGL_FontTableau::DrawTextWrapped(const std::string& text, int32_t x, int32_t y,
                                      int32_t limit) const {
  if (!Painting()) return;  // nothing of it is laid out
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
    // Checked after the glyph is drawn, so the one that crosses the limit stays on its line.
    if (pen > limit) {
      pen = x;
      bottom -= FontHeight();
    }
  }
  gl::Texturing(false);
  gl::Blending(false);
}

}  // namespace z3d
