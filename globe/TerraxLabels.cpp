// The main globe object's fonts and label lists: the label fonts and the small fonts of the towns
// and the graticule loaded at start-up, the place names of the label file, the frame step that
// draws the place names and the user texts, their visibility and their reading direction; and the
// frame step of the first 3D object list and the measuring legs.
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
  ::UpdateVisibleStrings(mPlaceNames, mUserTexts, ViewTiles(), mLevel, gContext.gZoomDistanceKm,
                         GetLabelScale());
}

void C3DTerrax::DrawStringList() {
  const double scale = GetLabelScale();
  UpdateLonLat();
  glDisable(GL_DEPTH_TEST);
  if (!mLabelHold) {
    SetDefaultMaterial();
    DrawStringLists(mPlaceNames, mUserTexts, ViewTiles(), mLevel, gContext.gZoomDistanceKm, scale);
    SetDefaultMaterial();
  }
  glEnable(GL_DEPTH_TEST);
}

void C3DTerrax::DrawObjectLists() {
  glDisable(GL_DEPTH_TEST);
  m3DObjectLists[0].DrawObjectList1();
  if (mMessKreisList.GetCount() == 0) return;
  const bool ortho = IsOption(OPTION_MESSEN_ORTHO);
  const bool greatCircle = IsOption(OPTION_MESSEN_GKREIS);
  glLineWidth(1);
  glDisable(GL_BLEND);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  SetBackClipPlane();
  const int n = mMessKreisList.GetCount();
  mMessKreisList.ClearPoints();
  int i = 0;
  // The newest leg follows the pointer and is drawn without either option.
  for (CMessKreis* leg = mMessKreisList.mFirst; leg; leg = leg->mNextElem, ++i) {
    if (i < n - 1)
      leg->Draw(ortho, greatCircle);
    else
      leg->Draw(false, false);
    mMessKreisList.AddProjectedPoint(leg->mLabelPoint, leg->mLastModelview);
  }
  glDisable(GL_CLIP_PLANE0);
  glColor3f(1, 1, 1);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
}
