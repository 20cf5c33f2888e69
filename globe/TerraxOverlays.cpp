// The main globe object's overlay steps: the line layers switched and reloaded, the line and town
// tiles chosen in each streaming round and fetched by the texture worker, and the frame steps that
// draw the line layers, the towns and airports and the graticule.
#include <algorithm>
#include <string>
#include <vector>

#include "base/Debug.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/LineLayers.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

// ---- line layers

void C3DTerrax::SetLineLayer(int layer, bool on) {
  if (on) {
    SetLineLayerVisible(layer, true);
    ReloadAllSegments();
    return;
  }
  // The worker may be fetching tiles of this layer: it must be idle before they go.
  StopTextureThread();
  mLineSegmentList.RemoveLayer(layer);
  SetLineLayerVisible(layer, false);
}

void C3DTerrax::ReloadAllSegments() {
  StopTextureThread();
  mTextureCache.ClearLoaded();
  mLineSegmentList.RemoveAll();
  gStreamingRequested = true;
}

// ---- the streaming round's overlay tiles

void C3DTerrax::LoadLineSegments() {
  int32_t ids[kLineLayerCount];
  const int n = GetActiveLineLayers(ids, gContext.gZoomDistanceKm);
  RemoveUnusedLineSegments();

  // What the worker's pass reads for its requests and geometry, written while it is idle.
  mOverlayFetch.serverScript = gContext.mServerScript ? gContext.mServerScript : "";
  mOverlayFetch.language.store(gHostBlock.mLanguage);
  mOverlayFetch.profileScale.store(gContext.gProfileScale);
  mOverlayFetch.dumpFolder = gContext.mCachePath;
  // The tiles come over the program's connection to the content server.
  if (!mOverlayFetch.receive && gWinHttp) BindOverlayFetch(mOverlayFetch, gWinHttp);

  // The overlays of every tile of the view, also where no imagery came.
  const std::set<CSegment> view = ViewTiles();
  if (n > 0) mLineSegmentList.CreateLineTiles(view, mLevel, ids, n);
  mTextSegmentList.CreateTownTiles(view, mLevel, gEmptyTownSegments);
}

void C3DTerrax::RemoveUnusedLineSegments() {
  gDebug << "C3DTerrax::RemoveUnusedLineSegments START" << DEBUG_ENDL;
  const std::set<CSegment> view = ViewTiles();
  auto unused = [this, &view](const CSegmentElem& tile) {
    const CSegment at(tile.x, tile.y, tile.level);
    return view.count(at) == 0 && !mTextureCache.ContainsLoaded(at);
  };
  std::vector<CSegmentElem*> gone;
  for (CSegmentElem* tile : mLineSegmentList.mSegmentList) {
    if (unused(*tile)) gone.push_back(tile);
  }
  for (CSegmentElem* tile : gone) mLineSegmentList.remove(tile);

  gone.clear();
  for (CSegmentElem* tile : mTextSegmentList.mSegmentList) {
    const bool goes = unused(*tile);
    CDebug line = gDebug << "tse xseg=" << tile->x << " yseg=" << tile->y << " level=" << tile->level
                         << " view tiles=" << static_cast<unsigned long>(view.size());
    if (goes) line << " wird gel\xF6scht";
    line << DEBUG_ENDL;
    if (goes) gone.push_back(tile);
  }
  for (CSegmentElem* tile : gone) mTextSegmentList.remove(tile);

  DebugShowVisibleSegments();
  gDebug << "C3DTerrax::RemoveUnusedLineSegments OK" << DEBUG_ENDL;
}

void C3DTerrax::MarkDrawablePolylines() { mLineSegmentList.MarkDrawablePolylines(mLevel); }

void C3DTerrax::FetchNewOverlaySegments() {
  mLineSegmentList.AddNewSegments();
  mTextSegmentList.AddNewSegments();
  mTextSegmentList.ClearNewSegments();
  mLineSegmentList.ClearNewSegments();
}

void C3DTerrax::ClearNewOverlaySegments() {
  mTextSegmentList.ClearNewSegments();
  mLineSegmentList.ClearNewSegments();
}

// ---- frame steps

void C3DTerrax::DrawLines() {
  if (mDocumentActive || mLineSegmentList.mSegmentList.empty()) return;
  glDisable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  mLineSegmentList.DrawLines(mLevel, gContext.mMotorwayTextures);
  glDisable(GL_BLEND);
  glDepthFunc(GL_LESS);
  glLineWidth(1);
}

STownView C3DTerrax::TownView() const {
  STownView view;
  std::copy(mOpenGL->mModelview, mOpenGL->mModelview + 16, view.modelview);
  std::copy(mOpenGL->mProjection, mOpenGL->mProjection + 16, view.projection);
  std::copy(mOpenGL->mViewport, mOpenGL->mViewport + 4, view.viewport);
  const plat::RECT& client = gMainWindow.mClientRect;
  view.clientWidth = client.right - client.left;
  view.clientHeight = client.bottom - client.top;
  view.centerLon = mCenterLon;
  view.centerLat = mCenterLat;
  view.zoomDistanceKm = gContext.gZoomDistanceKm;
  view.profileScale = gContext.gProfileScale;
  view.flightMode = gFlightMode;
  return view;
}

void C3DTerrax::DrawTowns() {
  if ((mDocumentActive && !mDocumentShowTowns) || mFlyToDocument) return;
  uint32_t options = 0;
  if (IsOption(OPTION_CAPITALS1)) options |= TOWNS_CAPITALS_ONLY;
  if (IsOption(OPTION_CAPITALS2)) options |= TOWNS_PROVINCES_ONLY;
  if (!IsOption(OPTION_TEXT_TOWNS)) options |= TOWNS_NO_NAMES;
  const STownView view = TownView();
  if (IsOption(OPTION_AIRPORTS)) mTextSegmentList.DrawFlugh(mLevel, view);
  // The town drawing does not use the mouse position.
  mTextSegmentList.DrawTowns(mLevel, mTownDrawState, 0, 0, options, view);
  SetDefaultMaterial();
}

void C3DTerrax::DrawGradnetz() {
  if (!IsOption(OPTION_GRADNETZ) || mDocumentActive) return;
  const CGL_EllipsoidPatched* earth = mErde[std::clamp(mLevel, 0, kLevelCount - 1)];
  if (!earth) return;
  const GlobeProjector project = [this](double lon, double lat, float& x, float& y) {
    ProjectLonLat(static_cast<float>(lon), static_cast<float>(lat), &x, &y, nullptr);
    return true;
  };
  mGradSegmentList.Draw(mLevel, ViewTiles(), *earth, mOpenGL, mGradnetzTexts, project);
}

void C3DTerrax::DrawGradnetzText() {
  if (!IsOption(OPTION_GRADNETZ) || mDocumentActive) return;
  DrawGradnetzTexts(mGradnetzTexts, mLevel, mGradnetzFont);
}
