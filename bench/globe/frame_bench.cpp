// Milliseconds per complete globe frame (C3DTerrax::DrawFrame: the earth with the texture cache's
// tiles over the textured base earth, the orientation globe; the overlay, interface and tool steps
// draw nothing here) off screen at 1280 x 800 on the software renderer, for each level of detail,
// with the texture cache holding the tiles a streaming round finds for the view; GlobeFrame/L/1 as
// the program draws it (the tiles with the driver's largest anisotropy), GlobeFrame/L/0 without the
// anisotropic filtering, for its share. Then the time of
// one streaming round: the visible-tile search, the requests, the worker fetching four tiles from
// the tile disk cache, the hand-over and the upload.
//
//   cmake --build build --target globe_frame_bench && build/bench/globe_frame_bench
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/GraflibJpeg.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "globe/TileFetch.h"
#include "graphics/Host.h"
#include "platform/messages.h"
#include "platform/window_memory.h"
#include "tests/globe/neighbour_stubs.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
constexpr double kLon = 10.5;  // the view centre
constexpr double kLat = 50.2;
// A zoom distance inside each level's band.
constexpr float kZoomKm[kLevelCount] = {8000, 4000, 2000, 1000, 500, 250, 120, 60, 30, 15, 6, 3, 1.5f, 0.75f, 0.3f};

std::string TempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/terrax-frame-bench-XXXXXX";
  return mkdtemp(&templ[0]) ? templ : std::string("/tmp");
}

// A JPEG of w x h pixels in a pattern of bands.
std::string PatternJpeg(const std::string& path, int w, int h, int seed) {
  CGraflibJpeg jpeg;
  std::vector<unsigned char> pixels(static_cast<size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char* p = &pixels[(static_cast<size_t>(y) * w + x) * 3];
      p[0] = static_cast<unsigned char>(40 + (x * 7 + seed * 31) % 180);
      p[1] = static_cast<unsigned char>(40 + (y * 5 + seed * 17) % 180);
      p[2] = static_cast<unsigned char>(90 + seed % 100);
    }
  jpeg.mData = pixels.data();
  jpeg.mWidth = w;
  jpeg.mHeight = h;
  jpeg.mBits = 24;
  jpeg.mQuality = 85;
  jpeg.Write(path.c_str());
  jpeg.mData = nullptr;
  return path;
}

plat::LRESULT BenchProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l);

struct SGlobe : C3DTerrax {
  std::string folder = TempFolder();
  plat::HWND window = nullptr;
  plat::Event handedOver{plat::Event::Mode::AutoReset};
  bool ok = false;

  SGlobe() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    gContext.mCachePath = folder;
    mOpenGL->mBarHeight = 64;
    ok = mOpenGL->StartRenderToBitmap(nullptr, kWidth, kHeight);
    if (!ok) return;
    Terrax3D = this;
    SGraphicsHost host;
    host.clientRect = [] { return plat::RECT{0, 0, kWidth, kHeight}; };
    host.drawFeedbackPass = DrawFeedbackPass;
    host.drawColourPickPass = DrawColourPickPass;
    SetGraphicsHost(host);
    gMainWindow.mClientRect = plat::RECT{0, 0, kWidth, kHeight};
    gHostBlock.mWidth = kWidth;
    gHostBlock.mHeight = kHeight;
    mMapType = 1;
    PatternJpeg(folder + "/Level1sat.jpg", 2000, 1000, 0);
    InitErde();
    InitErde2();
    for (int i = 0; i < CTextureCache::kSlotCount; ++i) mTextureCache.CreateSlot(256, 256, i, CTextureCache::kSlotCount);
    // Every slot holds a picture (as after many rounds); which tile it shows is set per level.
    const std::string tile = PatternJpeg(folder + "/tile.jpg", 256, 256, 3);
    CGraflibJpeg picture;
    picture.Read(tile.c_str());
    for (int i = 0; i < mTextureCache.Count(); ++i) UploadTileTexture(mTextureCache.Slot(i)->texture, picture, 256, 256);
    delete[] picture.mData;
    // The small globe of the corner.
    const std::string small = PatternJpeg(folder + "/LevelK.jpg", 512, 256, 5);
    mErdeSmall.CreateTexturedSphere(14.5f, 64, 64, small.c_str(), nullptr);
    mErdeSmall.MakeDisplayList();
    CGL_MatObject<double>::Matrix4RotateXInPlace(mErdeSmall.mMatrix, 90);
    gContext.mCamera.Init();
    CGL_MatObject<double>::Matrix4Identity(gContext.mCamera.mRotation.mMatrix);
    mOrientationCamera.Init();
    CGL_MatObject<double>::Matrix4Identity(mOrientationCamera.mRotation.mMatrix);
  }

  void View(int level) {
    mRotX = -kLat;
    mRotY = -(kLon + 90);
    gContext.gZoomDistanceKm = kZoomKm[level];
    mTransZ = kZoomKm[level] / 255.12 - 35;
    mLevel = -1;
    GetLevelParams();
    mOpenGL->SetPerspective();
  }

  // The texture cache as the rounds of a settled view leave it: the visible tiles in the slots.
  void FillSlots() {
    GetVisibleSegments(mLevel);
    mTextureCache.ClearFlags();
    int slot = 0;
    for (const CSegment& tile : mVisibleSegmentList) {
      if (slot >= CTextureCache::kSlotCount - 1 || mTextureCache.FindLoaded(tile) >= 0) continue;
      mTextureCache.AssignSlot(slot, tile);
      mTextureCache.Slot(slot)->flags |= kSlotLoaded;
      ++slot;
    }
    mTextureCache.SortByLevel();
  }

  // The worker and its window, for the streaming rounds.
  void StartStreaming() {
    plat::UseMemoryBackend();
    plat::WNDCLASS wc;
    wc.lpfnWndProc = &BenchProc;
    wc.lpszClassName = "FrameBench";
    plat::RegisterClass(wc);
    window = plat::CreateWindow("FrameBench", "bench", plat::WS_POPUP, 0, 0, kWidth, kHeight);
    gMainWindow.mHwnd = window;
    gContext.mCacheList.Init((folder + "/cache.dat").c_str());
    StartTextureThread();
  }
};

SGlobe& Globe() {
  static SGlobe* globe = new SGlobe;  // never freed: the driver's exit handlers run after static destructors
  return *globe;
}

plat::LRESULT BenchProc(plat::HWND hwnd, plat::UINT message, plat::WPARAM w, plat::LPARAM l) {
  if (message == plat::WM_USER + 2) {
    Globe().LoadTextureCache();
    Globe().handedOver.Set();
    return 0;
  }
  return plat::DefWindowProc(hwnd, message, w, l);
}

void GlobeFrame(benchmark::State& state) {
  SGlobe& globe = Globe();
  if (!globe.ok) {
    state.SkipWithError("no off-screen renderer");
    return;
  }
  const int level = static_cast<int>(state.range(0));
  globe.View(level);
  globe.FillSlots();
  int tiles = 0;
  for (const STextureSlot* s : globe.mTextureCache.Sorted()) tiles += (s->flags & kSlotLoaded) ? 1 : 0;
  // The second argument 0 draws the tiles without the driver's anisotropic filtering, to show its
  // share: the frame as the program draws it passes the driver's largest value.
  const float anisotropy = globe.mOpenGL->mMaxAnisotropy;
  if (state.range(1) == 0) {
    // A tile drawn without anisotropy leaves its texture's setting alone: the slots are set back.
    globe.mOpenGL->mMaxAnisotropy = 0;
    for (int i = 0; i < globe.mTextureCache.Count(); ++i) {
      glBindTexture(GL_TEXTURE_2D, globe.mTextureCache.Slot(i)->texture);
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, 1.0f);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  for (auto _ : state) {
    globe.DrawFrame();
    glFinish();
    neighbours::gCalls.clear();  // the stand-ins' record of the frame's steps
  }
  state.counters["anisotropy"] = globe.mOpenGL->mMaxAnisotropy;
  globe.mOpenGL->mMaxAnisotropy = anisotropy;
  state.counters["level"] = globe.mLevel;
  state.counters["tiles"] = tiles;
}
BENCHMARK(GlobeFrame)
    ->ArgsProduct({benchmark::CreateDenseRange(0, 14, 1), {1, 0}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(1.0);


// One round at level 5 whose four missing tiles the tile disk cache holds; the round's time runs
// until their upload. Each round forgets the slots first, so that it always has tiles to fetch.
void StreamingRound(benchmark::State& state) {
  SGlobe& globe = Globe();
  if (!globe.ok) {
    state.SkipWithError("no off-screen renderer");
    return;
  }
  if (!globe.window) globe.StartStreaming();
  globe.View(5);
  globe.GetVisibleSegments(5);
  const std::string tile = PatternJpeg(globe.folder + "/tile.jpg", 256, 256, 9);
  std::string jpeg;
  {
    FILE* f = std::fopen(tile.c_str(), "rb");
    char buffer[65536];
    size_t n;
    while (f && (n = std::fread(buffer, 1, sizeof buffer, f)) > 0) jpeg.append(buffer, n);
    if (f) std::fclose(f);
  }
  for (const CSegment& t : globe.mVisibleSegmentList) {
    std::string payload(8, '\0');
    const uint32_t j = static_cast<uint32_t>(jpeg.size());
    for (int b = 0; b < 4; ++b) payload[b] = static_cast<char>(j >> (8 * b));
    payload += jpeg;
    gContext.mCacheList.Save(TileCacheKey(t, globe.mMapType), payload.data(), static_cast<uint32_t>(payload.size()));
  }
  plat::Event never(plat::Event::Mode::AutoReset);
  for (auto _ : state) {
    state.PauseTiming();
    globe.mTextureCache.ClearFlags();
    state.ResumeTiming();
    globe.ReloadCache2();
    plat::WaitEventRunningSent(globe.handedOver, 30000);
    while (globe.IsLoaderBusy()) plat::WaitEventRunningSent(never, 1);
    neighbours::gCalls.clear();
  }
  state.counters["visible"] = static_cast<double>(globe.mVisibleSegmentList.size());
  state.counters["fetched"] = globe.mTileRequests.QueuedCount();
}
BENCHMARK(StreamingRound)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

// The program's other parts around the globe are the globe tests' recording stand-ins; the
// upload's redraw draws nothing there.

BENCHMARK_MAIN();
