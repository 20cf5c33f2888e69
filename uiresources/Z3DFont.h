// FONT: glyph rectangles and the texture of a font, and the drawing of texts in it.
#pragma once

#include "uiresources/Z3DResource.h"
#include "uiresources/Z3DTexture.h"

#include <string>
#include <vector>

namespace z3d {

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

}  // namespace z3d
