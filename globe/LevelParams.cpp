// The level of detail of the view, its clip planes, the switch of the base map and the view centre.
#include <string>

#include "base/Debug.h"
#include "base/FileIO.h"
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

int C3DTerrax::GetLevelParams() {
  const SLevelChoice choice = ChooseLevel(mMapType, gContext.gZoomDistanceKm, mMaxLevel, mLevel);
  mLevel = choice.level;
  if (choice.setClipPlanes) SetLevelClipPlanes(mLevel);
  gDebug << "C3DTerrax::GetLevelParams Level=" << mLevel << DEBUG_ENDL;
  return mLevel;
}

void C3DTerrax::SetLevelClipPlanes(int level) {
  const SClipPlanes planes = GetLevelClipPlanes(level);
  mOpenGL->SetClipPlanes(planes.nearPlane, planes.farPlane);
}

void C3DTerrax::SetLevelClipPlanes() { SetLevelClipPlanes(mLevel); }

void C3DTerrax::SetMapType(int type) {
  if (type == mMapType) return;
  StopTextureThread();
  // Every tile is fetched again for the new map.
  mTextureCache.ClearFlags();
  mMapType = type;
  const std::string file = GetBaseTextureFile();
  if (CFileIO::Exists(file.c_str())) ReplaceSplitTextures(file.c_str(), mBaseTextures, 10, 5);
  mRefreshCountdown = 30;
  if (mZoomMin > gContext.gZoomDistanceKm) gContext.gZoomDistanceKm = static_cast<float>(mZoomMin);
}

void C3DTerrax::UpdateLonLat(int32_t* tile) {
  CenterLonLat(static_cast<float>(mRotX), static_cast<float>(mRotY), &mCenterLon, &mCenterLat);
  if (tile) LonLatToSegment(mLevel, mCenterLon, mCenterLat, &tile[0], &tile[1]);
}
