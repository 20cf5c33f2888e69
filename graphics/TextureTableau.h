// Font atlases: one texture with all glyphs of a font and the pixel rectangle of each of the 256
// glyph codes, kept in a list that finds an atlas by its tab id.
#pragma once
#include <cstdint>

#include "base/CharMap.h"
#include "base/List.h"
#include "graphics/Texture.h"

// A rectangle x0, y0, x1, y1 (x0 <= x1, y0 <= y1 where it matters).
template <class T>
struct CRectT {
  T x0 = 0;
  T y0 = 0;
  T x1 = 0;
  T y1 = 0;

  // True when the two rectangles overlap or touch; out receives the overlap. The y axis is tested
  // only when the x axis passed.
  bool Intersect(const CRectT& other, CRectT& out) const {
    return Axis(x0, x1, other.x0, other.x1, out.x0, out.x1) && Axis(y0, y1, other.y0, other.y1, out.y0, out.y1);
  }
  // The point lies inside, the edges included (x0 left, y0 top).
  bool Contains(T x, T y) const { return x0 <= x && x <= x1 && y0 <= y && y <= y1; }

 private:
  static bool Axis(T a0, T a1, T b0, T b1, T& lo, T& hi) {
    lo = a0 > b0 ? a0 : b0;
    if (lo > a1 || lo > b1) return false;
    hi = a1 < b1 ? a1 : b1;
    return hi >= a0 && hi >= b0;
  }
};

class CTextureTableau : public CListElem<CTextureTableau> {
 public:
  static constexpr int GLYPH_COUNT = 256;
  static constexpr int RECT_FILE_SIZE = 4096;  // 256 records of four little-endian int32

  CTextureTableau() = default;
  ~CTextureTableau();  // frees the texture-coordinate table, not the GL texture
  CTextureTableau(const CTextureTableau&) = delete;
  CTextureTableau& operator=(const CTextureTableau&) = delete;

  // Reads the glyph rectangle file and sets the tab id. A missing file changes nothing; a file
  // shorter than 4096 bytes sets the rectangles of its complete records only.
  void LoadRects(const char* file, int tabId);
  void SetRect(int code, int x0, int y0, int x1, int y1);
  // Divisor 1 (or 0) changes nothing; otherwise (x0 / d, y0 / d, x1 / d + 1, y1 / d).
  void DivideRects(int divisor);
  // Moves the edges of every non-empty rectangle by dx0 / d, dy0 / d, dx1 / d, dy1 / d.
  void AdjustRects(int dx0, int dy0, int dx1, int dy1, int divisor);
  // Builds the 256 texture-coordinate entries (left u, bottom v, right u, top v) from the
  // rectangles through the character map and the texture's size.
  void MakeTexCoords();

  // The entry of a glyph code: four floats, or null before MakeTexCoords.
  const float* TexCoords(uint8_t code) const { return mTexCoords ? mTexCoords + 4 * code : nullptr; }
  // Pixel width and height of a glyph rectangle, without overflow for any stored values.
  static double Width(const CRectT<int>& r) { return static_cast<double>(r.x1) - r.x0; }
  static double Height(const CRectT<int>& r) { return static_cast<double>(r.y1) - r.y0; }

  CGL_Texture mTexture;  // GL id 0 until loaded
  CRectT<int> mRects[GLYPH_COUNT];
  float* mTexCoords = nullptr;  // 256 x 4 floats
  const CCharMap* mCharMap = nullptr;
  int16_t mTabId = -1;
};

class CTableauList : public CList<CTextureTableau> {
 public:
  // An atlas from a colour picture with an alpha picture, or from an alpha picture alone; without
  // an alpha file no texture is loaded. With a rectangle file its rectangles and tab id are read.
  CTextureTableau* AddTransparentTab(const char* colourFile, const char* alphaFile, const char* rectFile, int tabId,
                                     const CCharMap* charMap, const STextureParams* params);
  // The same with one picture file.
  CTextureTableau* AddTab(const char* textureFile, const char* rectFile, int tabId, const CCharMap* charMap,
                          const STextureParams* params);
  // The first atlas whose tab id equals the low 16 bits of the argument, or null.
  CTextureTableau* GetTab(int tabId);
};
