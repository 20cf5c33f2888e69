#include "globe/Terrax.h"

#include <cstdio>
#include <set>
#include <string>

#include "base/FileIO.h"
#include "globe/Edition.h"
#include "globe/Program.h"
#include "platform/messagebox.h"

void ClearUserRecord(SUserRecord& record) { record = SUserRecord{nullptr, 0, 0}; }

C3DTerrax::C3DTerrax()
    : mOpenGL(new COpenGL),
      mErde{},
      mErdeSegments{},
      mProfilePatches(nullptr),
      mSprawlsLoaded(false),
      mRenderMode(3),
      mLevel(0),
      mMaxLevel(15),
      mTestLevel(0),
      mReady(true),
      mLeftButtonDown(false),
      mRightDrag(false),
      mEdition(kDefaultEdition),
      mEditionAtlasCode(EditionAtlasCode(kDefaultEdition)),
      mTownDrawState{},
      mPenStyle{1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
      mLineStyle{1.0f, {0.0f, 0.0f, 1.0f, 1.0f}},
      mBaseTextures(nullptr),
      mBaseTextureParams{GL_LINEAR, GL_LINEAR, false, false},
      mCenterLon(0),
      mCenterLat(0),
      mRefreshCountdown(0),
      mViewMoved(false),
      mLabelHold(false),
      mOrientationGlobeHidden(false),
      mAllTilesLoaded(false),
      mRetryCountdown(kFirstRetryTicks),
      mPrintStart(0),
      mPrintWaitMs(kPrintWaitMs),
      mTurnLat(0),
      mTurnLon(0),
      mCloudAnimation(nullptr),
      mCycloneAnimation(nullptr),
      mActive3DObject(nullptr) {
  ClearUserRecord(mUserRecord);
  mOrientationCamera.Init();
}

// The renderer, the level ellipsoids, the relief patches and the texture arrays belong to the whole
// run and are not freed here. The shown document's patches and legend rectangle go with the object;
// their textures are the OpenGL context's, which may be gone by now. Then the texture worker, the last
// member, goes first of the members (a pass touches neither the patches nor the legend).
C3DTerrax::~C3DTerrax() {
  for (CGL_DocumentPatch* patch : mDocumentPatches) delete patch;
  delete mLegendPatch;
}

bool C3DTerrax::IsRegionalAtlasCode(int32_t code) { return ::IsRegionalAtlasCode(code); }

void C3DTerrax::DrawDrawLines() {
  if (mDrawLine.GetLineCount() == 0 && mMeasureDrawing.GetLineCount() == 0) return;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LINE_SMOOTH);
  glDisable(GL_LIGHTING);
  SetBackClipPlane();  // strokes behind the globe are not drawn
  mDrawLine.Draw();
  glDisable(GL_CLIP_PLANE0);
  glLineWidth(1);
  if (IsOption(OPTION_MESSEN_LOXO)) mMeasureDrawing.DrawAllButLast();
  glDisable(GL_CLIP_PLANE0);
}

std::set<CSegment> C3DTerrax::ViewTiles() const {
  std::set<CSegment> tiles = mVisibleSegmentsSet;
  tiles.insert(mRejectedHitsSet.begin(), mRejectedHitsSet.end());
  return tiles;
}

bool C3DTerrax::PickSegment(int x, int y, CSegment* out) {
  // The tiles of the current level under the view, those that came empty too: a point of the
  // globe is found whether or not its tile has imagery.
  mCandidateSegments.clear();
  for (const CSegment& s : ViewTiles()) {
    if (s.level == mLevel) mCandidateSegments.push_back(s);
  }
  mTestLevel = mLevel;
  // The colour pass draws candidate k in the colour 1000 + k; the background stays 0.
  const unsigned colour = mOpenGL->ReadPickColor(x, y);
  if (colour < 1000) return false;
  const size_t index = colour - 1000;
  if (index >= mCandidateSegments.size()) return false;
  if (out) *out = mCandidateSegments[index];
  return true;
}

bool C3DTerrax::CheckFile(const char* name) {
  if (name && CFileIO::Exists(name)) return true;
  const std::string text = std::string("Datei nicht gefunden: ") + (name ? name : "");
  const bool before = gModalActive;
  gModalActive = true;
  plat::ShowBox(gMainWindow.mHwnd, text, kProductTitle, plat::MB_OK);
  gModalActive = before;
  return false;
}
