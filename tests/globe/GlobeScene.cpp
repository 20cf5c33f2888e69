/*
 * Sets up a globe that can be drawn off screen and checked by the colour found at a place.
 * Construction redirects global state to a temporary cache folder with plain base maps, borrows
 * one shared renderer and prepares the texture slots; destruction releases what was prepared and
 * resets the globals. In between, a caller sets the camera with View, fills slots with LoadSlot,
 * draws with DrawEarth and reads pixels with ColourAt. As Terrax3D, the graphics host and the
 * cache path are global, only one scene may live at a time.
 */
#include "GlobeScene.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "TileFixtures.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "graphics/Host.h"
#include "tests/globe/neighbour_stubs.h"

namespace scene {

namespace {

// The renderer's own off-screen context, made once for the program as print mode makes it.
COpenGL* SharedRenderer() {
  // Runs on the first call only. A failed start is reported once, and later scenes get the same
  // pointer without another try.
  static COpenGL* renderer = [] {
    // Set before the context is made, since the driver reads them then; the last argument 0 keeps
    // a value the environment already has.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    auto* gl = new COpenGL;  // never freed: the driver's exit handlers run after static destructors
    gl->mBarHeight = 0;
    if (!gl->StartRenderToBitmap(nullptr, kWidth, kHeight)) ADD_FAILURE() << "no off-screen renderer";
    return gl;
  }();
  return renderer;
}

plat::RECT SceneClient() { return plat::RECT{0, 0, kWidth, kHeight}; }

std::vector<unsigned char> Solid(uint32_t rgb) {
  std::vector<unsigned char> p(256 * 256 * 3);
  for (size_t i = 0; i < p.size(); i += 3) {
    p[i] = static_cast<unsigned char>(rgb >> 16);
    p[i + 1] = static_cast<unsigned char>(rgb >> 8);
    p[i + 2] = static_cast<unsigned char>(rgb);
  }
  return p;
}

}  // namespace

// Neighbours across an edge differ in one parity bit and so in colour: x = 3, y = 2 gives index 1,
// 0x00C800.
uint32_t ParityColour(const CSegment& tile) {
  static const uint32_t kColours[4] = {0xC80000, 0x00C800, 0xC8C800, 0xC800C8};
  return kColours[(tile.x & 1) | ((tile.y & 1) << 1)];
}

// Undoes small shifts of colour from JPEG and drawing by snapping each channel to 0 or 0xC8, so
// 0xB4500A becomes 0xC80000. A channel from 100 to 150 is undecided and rejects the whole colour.
uint32_t Classify(uint32_t rgb) {
  uint32_t out = 0;
  for (int shift : {16, 8, 0}) {
    const uint32_t c = (rgb >> shift) & 0xFF;
    if (c > 150) {
      out |= 0xC8u << shift;
    } else if (c >= 100) {
      return 0xFFFFFFFFu;
    }
  }
  return out;
}

std::string TilePayload(uint32_t rgb) {
  return tilefix::Payload(tilefix::SolidJpeg(256, 256, 3, static_cast<unsigned char>(rgb >> 16),
                                             static_cast<unsigned char>(rgb >> 8), static_cast<unsigned char>(rgb)));
}

CSceneGlobe::CSceneGlobe() {
  neighbours::Reset();
  mCacheFolder = mFolder.Path();
  mSavedCachePath = gContext.mCachePath;
  gContext.mCachePath = mCacheFolder;
  // The base maps are pure blue, which ParityColour never returns, so a tile can be told from the
  // map beneath it.
  for (const char* map : {"Level1sat.jpg", "Level1phy.jpg", "Level1pol.jpg"}) {
    tilefix::WriteFile(mFolder / map, tilefix::SolidJpeg(40, 20, 3, 0, 0, 0xC8));
  }
  delete mOpenGL;
  mOpenGL = SharedRenderer();
  mOpenGL->mFrameComplete = 0;
  Terrax3D = this;
  SGraphicsHost host;
  host.clientRect = SceneClient;
  host.drawFeedbackPass = DrawFeedbackPass;
  host.drawColourPickPass = DrawColourPickPass;
  SetGraphicsHost(host);
  gMainWindow.mClientRect = SceneClient();
  gHostBlock.mWidth = kWidth;
  gHostBlock.mHeight = kHeight;
  gContext.mCamera.Init();
  CGL_MatObject<double>::Matrix4Identity(gContext.mCamera.mRotation.mMatrix);
  mMapType = 1;
  InitErde();
  InitErde2();
  for (int i = 0; i < CTextureCache::kSlotCount; ++i) {
    mTextureCache.CreateSlot(CTextureCache::kSlotSize, CTextureCache::kSlotSize, i, CTextureCache::kSlotCount);
  }
  CreatePositionTexture();
  gStreamingRequested = false;
}

CSceneGlobe::~CSceneGlobe() {
  // The worker stops first, before the textures and tables it could still be using are deleted.
  StopTextureThread();
  for (int i = 0; i < mTextureCache.Count(); ++i) {
    const GLuint name = mTextureCache.Slot(i)->texture;
    glDeleteTextures(1, &name);
  }
  if (mBaseTextures) glDeleteTextures(50, mBaseTextures);
  const GLuint position = mPositionTile.mTexture;
  glDeleteTextures(1, &position);
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  for (CGL_TextureAnimation* animation : {mCloudAnimation, mCycloneAnimation}) {
    if (!animation) continue;
    delete[] animation->mFramePrefix;
    delete[] animation->mFrameExtension;
    delete animation;
  }
  mOpenGL = nullptr;  // the shared renderer stays
  Terrax3D = nullptr;
  SetGraphicsHost(SGraphicsHost());
  gContext.mCachePath = mSavedCachePath;
  gContext.mTexLoadList.clear();
  gStreamingRequested = false;
}

// Longitude 15 gives mRotY = -105, and a zoom of 2551.2 km gives mTransZ = 10 - 35 = -25.
void CSceneGlobe::View(double lon, double lat, float zoomKm) {
  mRotX = -lat;
  mRotY = -(lon + 90);
  mRotZ = 0;
  mTilt = 0;
  mTransX = mTransY = 0;
  gContext.gZoomDistanceKm = zoomKm;
  mTransZ = zoomKm / 255.12 - 35;
  mLevel = -1;  // the clip planes of the chosen level are set whatever the level was
  GetLevelParams();
  mOpenGL->SetPerspective();
}

void CSceneGlobe::LoadSlot(int index, const CSegment& tile, uint32_t rgb) { LoadSlotPixels(index, tile, Solid(rgb)); }

// The pixels must be 256 * 256 RGB triples without row padding. A failed ASSERT leaves only this
// function, so the caller runs on.
void CSceneGlobe::LoadSlotPixels(int index, const CSegment& tile, std::vector<unsigned char> pixels) {
  STextureSlot* slot = mTextureCache.Slot(index);
  ASSERT_NE(slot, nullptr);
  mTextureCache.AssignSlot(index, tile);
  slot->flags |= kSlotLoaded;
  CDataRect picture;
  picture.mData = pixels.data();
  picture.mWidth = 256;
  picture.mHeight = 256;
  picture.mBits = 24;
  ASSERT_TRUE(UploadTileTexture(slot->texture, picture, 256, 256));
  mTextureCache.SortByLevel();
}

void CSceneGlobe::DrawEarth() {
  DrawScene(false);
  // Waits until the frame is finished before anything reads it.
  glFinish();
}

// Outside the window or the depth range the result is 0xFFFFFFFF, which no pixel can equal because
// a read colour has a zero top byte. Rows count from the bottom, as glReadPixels does.
uint32_t CSceneGlobe::ColourAt(double lon, double lat) {
  float x = 0, y = 0, z = 0;
  ProjectLonLat(static_cast<float>(lon), static_cast<float>(lat), &x, &y, &z);
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight || z < 0 || z > 1) return 0xFFFFFFFFu;
  unsigned char rgb[3] = {0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(static_cast<int>(x), static_cast<int>(y), 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

}  // namespace scene

// The software renderer's threads take dynamic thread-local storage of the libraries the driver
// loads; this toolchain's LeakSanitizer then reads a damaged record of it at the end of some test
// runs and stops with "Tracer caught signal 11". Not following __tls_get_addr keeps the leak check
// of everything else.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
