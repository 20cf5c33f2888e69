// The atlas constructors that load pictures; kept apart from the rectangle code, which needs no
// picture reader.
#include "graphics/TextureTableau.h"

// The alpha file decides: with a colour file both are loaded as one transparent texture, alone it
// is loaded as a shadow map. A colour file without an alpha file loads no picture.
CTextureTableau* CTableauList::AddTransparentTab(const char* colourFile, const char* alphaFile, const char* rectFile,
                                                 int tabId, const CCharMap* charMap, const STextureParams* params) {
  CTextureTableau* tab = AddTail();
  tab->mCharMap = charMap;
  if (alphaFile) {
    if (colourFile)
      tab->mTexture.LoadTransparentTexture(colourFile, alphaFile, params);
    else
      tab->mTexture.LoadShadowMap(alphaFile, params);
  }
  if (rectFile) tab->LoadRects(rectFile, tabId);
  return tab;
}

// A null file name skips its step; the new entry is still appended and returned.
CTextureTableau* CTableauList::AddTab(const char* textureFile, const char* rectFile, int tabId, const CCharMap* charMap,
                                      const STextureParams* params) {
  CTextureTableau* tab = AddTail();
  tab->mCharMap = charMap;
  if (textureFile) tab->mTexture.LoadTexture(textureFile, params);
  if (rectFile) tab->LoadRects(rectFile, tabId);
  return tab;
}
