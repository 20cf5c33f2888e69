/*
 * Loads the globe's label fonts and small fonts as texture tableaus, driven by two tables. For the
 * labels, each row is loaded and its rectangles adjusted, then single symbols are placed by hand,
 * and MakeTexCoords runs last. The small fonts are loaded one at a time by id, and two of them
 * also receive town symbols. The tableaus come from the caller's list; the label fonts are also
 * reachable through SLabelFonts.
 */
#include "globe/GlobeFonts.h"

#include <cstdio>

#include "base/Debug.h"

// The last column names the SLabelFonts member that receives the tableau. Picture names get their
// folder from GetFontPath, while rectangle files carry it already. The symbol atlas has no
// rectangle file and takes its rectangles from kSymbolRects.
const SLabelFontEntry gLabelFontTable[6] = {
    {0, "arial.tga", "A_arial.tga", "fonts\\Rect-Arial.bin", {-2, -2, 2, 2}, &SLabelFonts::mUserTextFont},
    {1, "arial.tga", "A_Arial-italic.tga", "fonts\\Rect-Arial-0-italic.bin", {-1, -1, 8, 1}, &SLabelFonts::mItalicFont},
    {7, "arial2.tga", "A_Arial-italic2.tga", "fonts\\Rect-Arial-0-italic.bin", {0, 0, 0, 0}, &SLabelFonts::mItalicFont2},
    {2, "Font-Rivers.tga", "A_Font-Rivers.tga", "fonts\\Rect-Font-Rivers.bin", {-1, -1, 8, 1}, &SLabelFonts::mRiverFont},
    {8, "arial-weiss.tga", "A_Font-Rivers2.tga", "fonts\\Rect-Font-Rivers.bin", {0, 0, 0, 0}, &SLabelFonts::mRiverFont2},
    {4, "2D-Signaturen.tga", "A_2D-Signaturen.tga", nullptr, {0, 0, 0, 0}, &SLabelFonts::mSymbolFont},
};

const SSmallFontEntry gSmallFontTable[3] = {
    {9, "FontsNeu\\Verdana10.png", "FontsNeu\\R_Verdana10.bin"},
    {10, "FontsNeu\\Verdana14.png", "FontsNeu\\R_Verdana14.bin"},
    {11, "FontsNeu\\Gradnetz.png", "FontsNeu\\R_Gradnetz.bin"},
};

namespace {

struct SRectEntry {
  int code;
  int x0, y0, x1, y1;
};

// The symbols of the symbol atlas.
const SRectEntry kSymbolRects[11] = {
    {147, 19, 58, 66, 105},   {148, 22, 125, 62, 166},  {149, 27, 193, 58, 223},  {150, 136, 63, 172, 99},
    {151, 141, 129, 168, 157}, {152, 139, 167, 165, 193}, {158, 10, 251, 49, 289},  {159, 58, 251, 97, 289},
    {160, 211, 116, 281, 209}, {161, 299, 116, 368, 209}, {157, 304, 35, 364, 97},
};

// The town class symbols 163 to 168 and the symbol 169 of fonts 9 and 10.
const SRectEntry kTownSymbols9[7] = {
    {163, 51, 224, 68, 240},  {164, 70, 224, 85, 240},  {165, 88, 224, 100, 240}, {166, 102, 224, 115, 240},
    {167, 116, 224, 128, 240}, {168, 130, 224, 140, 240}, {169, 143, 218, 170, 244},
};
// The same codes as for font 9 but measured in another picture: 163 is 17 by 16 there and 19 by 17
// here.
const SRectEntry kTownSymbols10[7] = {
    {163, 10, 230, 29, 247},  {164, 33, 230, 50, 247},  {165, 53, 230, 67, 247},  {166, 76, 230, 92, 247},
    {167, 97, 230, 114, 247}, {168, 117, 230, 132, 247}, {169, 133, 228, 156, 250},
};

// The null test lets LoadSmallFont pass on whatever AddTab returned.
void SetRects(CTextureTableau* tab, const SRectEntry* rects, int n) {
  if (!tab) return;
  for (int i = 0; i < n; ++i) tab->SetRect(rects[i].code, rects[i].x0, rects[i].y0, rects[i].x1, rects[i].y1);
}

}  // namespace

// A name too long for the buffer is cut and still terminated, and a null name gives just the
// folder. Returning the buffer allows the call to stand as an argument.
char* GetFontPath(const char* name, char* buffer, size_t size) {
  if (!buffer || size == 0) return buffer;
  std::snprintf(buffer, size, "fonts\\%s", name ? name : "");
  return buffer;
}

void LoadStringListFonts(CTableauList& tableaus, const CCharMap* charMap, const STextureParams* labelParams,
                         SLabelFonts& fonts) {
  gDebug << "C3DTerrax::LoadStringListFonts START" << DEBUG_ENDL;
  int step = 1;
  for (const SLabelFontEntry& e : gLabelFontTable) {
    // Both paths are in use during the same AddTransparentTab call, so they need separate buffers.
    char colour[256];
    char alpha[256];
    CTextureTableau* tab = tableaus.AddTransparentTab(GetFontPath(e.colourPicture, colour), GetFontPath(e.alphaPicture, alpha),
                                                      e.rectFile, e.tabId, charMap, labelParams);
    fonts.*e.member = tab;
    if (e.adjust[0] || e.adjust[1] || e.adjust[2] || e.adjust[3])
      tab->AdjustRects(e.adjust[0], e.adjust[1], e.adjust[2], e.adjust[3], 1);
    gDebug << "C3DTerrax::LoadStringListFonts " << step++ << DEBUG_ENDL;
  }
  // Placed after the loop so that AdjustRects does not shift these rectangles: code 158 of the
  // user text font stays exactly 390 to 430 wide.
  SetRects(fonts.mSymbolFont, kSymbolRects, 11);
  fonts.mUserTextFont->SetRect(158, 390, 460, 430, 500);
  fonts.mRiverFont->SetRect(159, 417, 450, 457, 500);
  gDebug << "C3DTerrax::LoadStringListFonts " << step++ << DEBUG_ENDL;
  // Runs after the last SetRect, when the rectangles are final.
  for (CTextureTableau* tab : {fonts.mUserTextFont, fonts.mRiverFont2, fonts.mSymbolFont, fonts.mItalicFont,
                               fonts.mItalicFont2, fonts.mRiverFont})
    tab->MakeTexCoords();
  gDebug << "C3DTerrax::LoadStringListFonts OK" << DEBUG_ENDL;
}

CTextureTableau* LoadSmallFont(int fontId, CTableauList& tableaus, const CCharMap* charMap,
                               const STextureParams* fontParams) {
  gDebug << "C3DTerrax::SetFont START Font=" << fontId << DEBUG_ENDL;
  CTextureTableau* tab = nullptr;
  for (const SSmallFontEntry& e : gSmallFontTable) {
    // Font ids are unique in the table, so at most one row loads. An id without a row, such as 5,
    // loads nothing and returns null.
    if (e.fontId == fontId) tab = tableaus.AddTab(e.picture, e.rectFile, e.fontId, charMap, fontParams);
  }
  if (fontId == 9) SetRects(tab, kTownSymbols9, 7);
  if (fontId == 10) SetRects(tab, kTownSymbols10, 7);
  gDebug << "C3DTerrax::SetFont OK" << DEBUG_ENDL;
  return tab;
}
