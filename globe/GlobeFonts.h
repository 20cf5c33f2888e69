// The font atlases of the globe: five label fonts and the symbol atlas for the map labels and the
// user texts, and the three small fonts of the town names and the graticule, loaded into the
// globe's font tableau list.
#pragma once
#include <cstddef>

#include "base/CharMap.h"
#include "graphics/Texture.h"
#include "graphics/TextureTableau.h"

// Writes "fonts\" and the name into the caller's buffer of size bytes (cut to fit) and returns it.
char* GetFontPath(const char* name, char* buffer, size_t size = 256);

// The atlases of the label fonts, one member each.
struct SLabelFonts {
  CTextureTableau* mUserTextFont = nullptr;  // tab 0
  CTextureTableau* mItalicFont = nullptr;    // tab 1
  CTextureTableau* mItalicFont2 = nullptr;   // tab 7
  CTextureTableau* mRiverFont = nullptr;     // tab 2
  CTextureTableau* mRiverFont2 = nullptr;    // tab 8
  CTextureTableau* mSymbolFont = nullptr;    // tab 4 (no rectangle file: never found by its tab id)
};

// One label font of the table: pictures and rectangle file, and the edge adjustment applied after
// loading (none when all four are 0).
struct SLabelFontEntry {
  int tabId;
  const char* colourPicture;
  const char* alphaPicture;
  const char* rectFile;  // null for none
  int adjust[4];
  CTextureTableau* SLabelFonts::*member;
};
extern const SLabelFontEntry gLabelFontTable[6];

// One small font: picture, rectangle file, font id = tab id.
struct SSmallFontEntry {
  int fontId;
  const char* picture;
  const char* rectFile;
};
extern const SSmallFontEntry gSmallFontTable[3];

// Loads the six label fonts in the table's order with the label texture parameters, sets the
// symbol rectangles and builds the texture coordinates.
void LoadStringListFonts(CTableauList& tableaus, const CCharMap* charMap, const STextureParams* labelParams,
                         SLabelFonts& fonts);

// Loads font 9, 10 or 11 with the font texture parameters; 9 and 10 get the rectangles of the
// town class symbols 163 to 169. Any other id loads nothing and gives null.
CTextureTableau* LoadSmallFont(int fontId, CTableauList& tableaus, const CCharMap* charMap,
                               const STextureParams* fontParams);
