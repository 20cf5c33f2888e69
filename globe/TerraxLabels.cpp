// The main globe object's fonts and label lists: the label fonts and the small fonts of the towns
// and the graticule loaded at start-up, the place names of the label file, the frame step that
// draws the place names and the user texts, their visibility and their reading direction.
#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/GlobeLabels.h"
#include "globe/Terrax.h"
#include "globe/TownTile.h"

void C3DTerrax::LoadStringListFonts() {
  ::LoadStringListFonts(mTableauList, &gContext.mStringCompare, &mLabelFontParams, mLabelFonts);
  mUserTextFont = mLabelFonts.mUserTextFont;
}

void C3DTerrax::SetFont(int fontId) {
  CTextureTableau* font = LoadSmallFont(fontId, mTableauList, &gContext.mStringCompare, &mSmallFontParams);
  if (!font) return;
  if (fontId == 9) gTownFont = font;
  if (fontId == 10) gTownFontSelected = font;
  if (fontId == 11) mGradnetzFont = font;
}

void C3DTerrax::LoadTextLists() {
  gDebug << "C3DTerrax::LoadTextLists START" << DEBUG_ENDL;
  mPlaceNames.SetParams(25.001, 25.001, 100000, 0);
  mPlaceNames.RemoveAll();
  mPlaceNames.Load(mEditList.c_str(), &mTableauList, gContext.gZoomDistanceKm);
  gDebug << "C3DTerrax::LoadTextLists OK" << DEBUG_ENDL;
}

void C3DTerrax::UpdateVisibleStrings() {
  ::UpdateVisibleStrings(mPlaceNames, mUserTexts, mVisibleSegmentsSet, mLevel, gContext.gZoomDistanceKm,
                         GetLabelScale());
}

void C3DTerrax::DrawStringList() {
  const double scale = GetLabelScale();
  UpdateLonLat();
  glDisable(GL_DEPTH_TEST);
  if (!mLabelHold) {
    SetDefaultMaterial();
    DrawStringLists(mPlaceNames, mUserTexts, mVisibleSegmentsSet, mLevel, gContext.gZoomDistanceKm, scale);
    SetDefaultMaterial();
  }
  glEnable(GL_DEPTH_TEST);
}
