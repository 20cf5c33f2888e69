// The earth objects of start-up: the level ellipsoids, the base map of level 0, the relief patches
// and the urban areas. None of them holds a grid of its own: tiles are emitted when they are drawn.
#include <string>

#include "base/Debug.h"
#include "base/FileIO.h"
#include "globe/GlobalContext.h"
#include "globe/Terrax.h"

// Segments are those of the whole ellipsoid; a level's tiles take equal shares of them.
const SLevelShape gLevelShapes[kLevelCount] = {
    {80, 40, 10, 5, 10, 5, 10, 5},
    {320, 160, 20, 10, 20, 10, 20, 10},
    {200, 100, 50, 25, 100, 50, 50, 25},
    {400, 200, 100, 50, 100, 50, 100, 50},
    {800, 400, 200, 100, 200, 100, 200, 100},
    {800, 400, 400, 200, 400, 200, 400, 200},
    {1600, 800, 800, 400, 800, 400, 800, 400},
    {1600, 800, 1600, 800, 1600, 800, 1600, 800},
    {4800, 2400, 4800, 2400, 4800, 2400, 4800, 2400},
    {9600, 4800, 9600, 4800, 9600, 4800, 9600, 4800},
    {15360, 7680, 15360, 7680, 15360, 7680, 15360, 7680},
    {30720, 15360, 30720, 15360, 30720, 15360, 30720, 15360},
    {61440, 30720, 61440, 30720, 61440, 30720, 61440, 30720},
    {122880, 61440, 122880, 61440, 122880, 61440, 122880, 61440},
    {245760, 122880, 245760, 122880, 245760, 122880, 245760, 122880},
};

const float kEarthColor[4] = {0.47843137f, 0.85882354f, 0.98431373f, 1.0f};

namespace {

// The base map's grid of textures on level 0.
constexpr int kBaseColumns = 10;
constexpr int kBaseRows = 5;
// The relief patches lie on the tiles of this grid.
constexpr int kProfileColumns = 9600;
constexpr int kProfileRows = 4800;

std::string CacheFile(const char* name) { return gContext.mCachePath + "\\" + name; }

}  // namespace

void C3DTerrax::InitErde() {
  const SLevelShape& base = gLevelShapes[0];
  mErde[0] = new CGL_EllipsoidPatched;
  mErde[0]->SetShape(base.mLonSegments, kEarthRadius, base.mLatSegments, kEarthRadius, kEarthColor);
  mBaseTextureParams = STextureParams{GL_LINEAR, GL_LINEAR, false, false};
  const std::string file = GetBaseTextureFile();
  mBaseTextures = CreateSplitTextures(file.c_str(), kBaseColumns, kBaseRows, mBaseTextureParams);
  mErde[0]->SetTextures(mBaseTextures, kBaseColumns, kBaseRows);
  mErde[0]->InitTiles();
  mErde[0]->mObjectId = 0;
  mErde[0]->mBits = 24;
  for (int level = 1; level < kLevelCount; ++level) {
    const SLevelShape& s = gLevelShapes[level];
    CGL_EllipsoidPatched* earth = new CGL_EllipsoidPatched;
    earth->SetShape(s.mLonSegments, kEarthRadius, s.mLatSegments, kEarthRadius, kEarthColor);
    earth->SetTileGrid(s.mTileColumns, s.mTileRows);
    // The tile steps turn the identity by one tile (ResetMatrix would turn it once already).
    CGL_MatObject<double>::Matrix4Identity(earth->mMatrix);
    earth->InitTileSteps();
    mErde[level] = earth;
  }
}

void C3DTerrax::InitErde2() {
  for (int level = 0; level < kLevelCount; ++level) {
    const SLevelShape& s = gLevelShapes[level];
    CGL_EllipsoidPatched* earth = new CGL_EllipsoidPatched;
    earth->SetShape(s.mTestLonSegments, kEarthRadius, s.mTestLatSegments, kEarthRadius, kEarthColor);
    earth->SetTileGrid(s.mTestTileColumns, s.mTestTileRows);
    earth->ResetMatrix();
    mErdeSegments[level] = earth;
  }
}

void C3DTerrax::InitProfilePatches() {
  if (!mProfilePatches) mProfilePatches = new CGL_ProfilePatch[kProfilePatchCount];
  for (int i = 0; i < kProfilePatchCount; ++i) {
    CGL_ProfilePatch& patch = mProfilePatches[i];
    patch.Reset();
    patch.SetShape(kProfileColumns, kEarthRadius, kProfileRows, kEarthRadius, kEarthColor);
    patch.SetTileGrid(kProfileColumns, kProfileRows);
    patch.mFlags |= OBJ_BUILT;
    patch.mFlags &= ~OBJ_VISIBLE;
  }
}

std::string C3DTerrax::GetBaseTextureFile() {
  const char* name = "Level1phy.jpg";
  switch (mMapType) {
    case 0:
      mMaxLevel = 8;
      mZoomMin = 40;
      break;
    case 1:
      name = "Level1sat.jpg";
      mMaxLevel = 15;
      mZoomMin = 0;
      break;
    case 6:
      name = "Level1pol.jpg";
      mMaxLevel = 8;
      mZoomMin = 40;
      break;
    default:  // the physical map, the limits as they were
      break;
  }
  const std::string path = CacheFile(name);
  if (!CFileIO::Exists(path.c_str())) DownloadFile(name, path.c_str());
  return path;
}

void C3DTerrax::LoadSprawls() {
  if (mSprawlsLoaded) return;
  static const char kSprawls[] = "sprawls.tri";
  const std::string path = CacheFile(kSprawls);
  if (!CFileIO::Exists(path.c_str())) {
    ShowMessageKnot("Datei wird geladen..", kSprawls);
    DownloadFile(kSprawls, path.c_str());
    HideMessageKnot();
  }
  if (!mSprawls.InitTriangles(path.c_str(), kEarthRadius, kEarthRadius)) {
    gDebug << "***** C3DTerrax::LoadSprawls: cannot read " << path.c_str() << DEBUG_ENDL;
    return;  // the next switch-on tries again
  }
  mSprawls.MakeDisplayList();
  mSprawlsLoaded = true;
}
