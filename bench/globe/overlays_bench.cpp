// Milliseconds per frame at 1280 x 800 off screen with the overlays of the main globe object, at
// level 3 seen from 700 km over (10, 50), a region with many lines and towns: every tile the view
// shows carries a line tile of each of the 12 layers (10 polylines of N points each: the argument,
// 40 for a dense region, 10 for a sparser one), a town tile of 30 towns and 10 place names; a ring
// of tiles around them is loaded as the texture cache keeps them, with their line tiles. The frame
// steps run in the frame's order: the earth (a plain sphere here; the run "EarthOnly" gives its
// share) with the graticule, the line layers, the labels, then the towns and the graticule's labels.
// "CPU" is the whole process's time, the renderer's threads included; "Time" the wall clock.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "globe/GlobeLabels.h"
#include "globe/LineTile.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "globe/TownTile.h"
#include "graphics/Renderer.h"
#include "tests/globe/neighbour_stubs.h"

namespace {

constexpr int kW = 1280, kH = 800;
constexpr int kLevel = 3;
constexpr double kLon = 10, kLat = 50;
constexpr float kZoomKm = 700;

std::string Le32(uint32_t v) {
  std::string s(4, 0);
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
  return s;
}
std::string LeF(float f) {
  uint32_t u;
  std::memcpy(&u, &f, 4);
  return Le32(u);
}

// The one off-screen context of the run, and the main object drawing into it (never freed).
C3DTerrax* Globe() {
  static C3DTerrax* globe = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    C3DTerrax* g = new C3DTerrax;
    if (!g->mOpenGL->StartRenderToBitmap(nullptr, kW, kH)) return static_cast<C3DTerrax*>(nullptr);
    return g;
  }();
  return globe;
}

void Camera(C3DTerrax& g) {
  glViewport(0, 0, kW, kH);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45, static_cast<double>(kW) / kH, 0.01, 10);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  float eye[3];
  LonLatToGlobe(kLon, kLat, eye, 25 + kZoomKm / 254.9, 25 + kZoomKm / 254.9, 0);
  gluLookAt(eye[0], eye[1], eye[2], 0, 0, 0, 0, 1, 0);
  glGetDoublev(GL_MODELVIEW_MATRIX, g.mOpenGL->mModelview);
  glGetDoublev(GL_PROJECTION_MATRIX, g.mOpenGL->mProjection);
  glGetIntegerv(GL_VIEWPORT, g.mOpenGL->mViewport);
}

// True when a point of the tile lands in the window on the globe's near side.
bool ShowsTile(C3DTerrax& g, const CSegment& tile) {
  float west, north, width, height;
  g.mErde[kLevel]->GetTileRectF(tile, west, north, width, height);
  float eye[3];
  LonLatToGlobe(kLon, kLat, eye, 25 + kZoomKm / 254.9, 25 + kZoomKm / 254.9, 0);
  for (int i = 0; i <= 4; ++i) {
    for (int j = 0; j <= 4; ++j) {
      float p[3];
      LonLatToGlobe(west + width * i / 4, north - height * j / 4, p, 25, 25, 0);
      if (p[0] * (eye[0] - p[0]) + p[1] * (eye[1] - p[1]) + p[2] * (eye[2] - p[2]) <= 0) continue;
      double x, y, z;
      gluProject(p[0], p[1], p[2], g.mOpenGL->mModelview, g.mOpenGL->mProjection, g.mOpenGL->mViewport, &x, &y, &z);
      if (x >= 0 && x < kW && y >= 0 && y < kH) return true;
    }
  }
  return false;
}

struct SScene {
  bool ok = false;
  C3DTerrax* g = nullptr;
  CLineSegmentList lines, towns;  // the scene's tiles; swapped into the main object's lists
  CTextureTableau font;
  GLUquadric* sphere = nullptr;
  int visibleTiles = 0, heldTiles = 0;

  explicit SScene(int points) {
    g = Globe();
    ok = g != nullptr;
    if (!ok) return;
    std::vector<unsigned char> white(64 * 64 * 4, 255);
    glGenTextures(1, &font.mTexture.mId);
    glBindTexture(GL_TEXTURE_2D, font.mTexture.mId);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    font.mTexture.mWidth = font.mTexture.mHeight = 64;
    for (int c = 0; c < 256; ++c) font.SetRect(c, 0, 0, 8, 12);
    font.MakeTexCoords();
    sphere = gluNewQuadric();
    if (!g->mErde[kLevel]) {
      g->mErde[kLevel] = new CGL_EllipsoidPatched;
      g->mErde[kLevel]->SetTileGrid(gLevelShapes[kLevel].mTileColumns, gLevelShapes[kLevel].mTileRows);
    }
    Camera(*g);

    CSegment centre;
    SetLonLat(centre, kLevel, static_cast<float>(kLon), static_cast<float>(kLat));
    std::vector<CSegment> shown, held;
    for (int dx = -6; dx <= 6; ++dx)
      for (int dy = -6; dy <= 6; ++dy) {
        const CSegment tile(centre.x + dx, centre.y + dy, kLevel);
        (ShowsTile(*g, tile) ? shown : held).push_back(tile);
      }
    // The cache keeps a ring of tiles around the view.
    std::vector<CSegment> ring;
    for (const CSegment& t : held) {
      for (const CSegment& s : shown) {
        if (std::abs(t.x - s.x) <= 1 && std::abs(t.y - s.y) <= 1) {
          ring.push_back(t);
          break;
        }
      }
    }
    visibleTiles = static_cast<int>(shown.size());
    heldTiles = static_cast<int>(ring.size());
    const bool addNames = g->mPlaceNames.mFirst == nullptr;  // the scenes share the place names
    g->mPlaceNames.SetParams(25.001, 25.001, 100000, 0);
    int id = 0;
    for (const std::vector<CSegment>* tiles : {&shown, &ring}) {
      for (const CSegment& tile : *tiles) {
        float west, north, width, height;
        g->mErde[kLevel]->GetTileRectF(tile, west, north, width, height);
        for (int layer = 0; layer < kLineLayerCount; ++layer) {
          std::string reply = "PLY3" + Le32(10);
          for (int p = 0; p < 10; ++p) {
            reply += Le32(static_cast<uint32_t>(points)) + Le32(++id);
            for (int k = 0; k < points; ++k) {
              const float lon = west + width * k / (points - 1.0f);
              const float lat = north - height * (p + 0.5f + 0.3f * std::sin(k * 0.4f + layer)) / 10.0f;
              reply += LeF(lon) + LeF(lat) + LeF(100);
            }
          }
          CLineSegmentElem* t = new CLineSegmentElem(tile.x, tile.y, tile.level);
          t->SetLayer(layer);
          t->TakeReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), 1.0f);
          lines.mSegmentList.push_back(t);
        }
        if (tiles != &shown) continue;
        g->mVisibleSegmentsSet.insert(tile);
        std::string data = Le32(30);
        for (int k = 0; k < 30; ++k) {
          const std::string name = "Town" + std::to_string(k);
          data += Le32(0) + LeF(west + width * ((k * 7) % 30) / 30.0f) + LeF(north - height * k / 30.0f) + LeF(200) +
                  Le32(100000 + 50000 * k) + Le32(static_cast<uint32_t>(name.size())) + Le32(++id) + "GM" +
                  static_cast<char>(k % 3) + '\0' + name;
        }
        const std::string reply = "IMSG" + Le32(8) + data;
        CTextSegmentElem* t = new CTextSegmentElem(tile.x, tile.y, tile.level);
        CCharMap alphabet;
        t->TakeReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), alphabet, &font, "");
        towns.mSegmentList.push_back(t);
        for (int k = 0; addNames && k < 10; ++k) {
          const std::string text = "Name" + std::to_string(k);
          CGL_TextString* label = g->mPlaceNames.AddUserText(text.c_str(), &font, west + width * (k % 5) / 5.0f,
                                                         north - height * (k + 0.5f) / 10.0f, 0.02, 0, false);
          label->mDMax = 5000;
        }
      }
    }
    lines.MarkDrawablePolylines(kLevel);
  }

  enum EParts {
    kEarth = 0,
    kGraticule = 1,
    kLines = 2,
    kLabels = 4,
    kTowns = 8,
    kAll = 15,
    kSmoothingLeftOn = 16,  // line smoothing left on after the graticule, for its cost
  };

  void Frame(int parts) {
    C3DTerrax& t = *g;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera(t);
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0, 0, 0.3f);
    gluSphere(sphere, 25, 128, 128);
    if (parts & kGraticule) t.DrawGradnetz();
    if (parts & kSmoothingLeftOn) glEnable(GL_LINE_SMOOTH);
    if (parts & kLines) t.DrawLines();
    if (parts & kLabels) t.DrawStringList();
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kW, 0, kH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (parts & kTowns) t.DrawTowns();
    if (parts & kGraticule) t.DrawGradnetzText();
    glDisable(GL_LINE_SMOOTH);
    glFinish();
  }

  // The scene's tiles and labels become the main object's for a run.
  void Enter() {
    C3DTerrax& t = *g;
    t.mLineSegmentList.mSegmentList.swap(lines.mSegmentList);
    t.mTextSegmentList.mSegmentList.swap(towns.mSegmentList);
    t.mLevel = kLevel;
    gContext.gZoomDistanceKm = kZoomKm;
    gLastLabelZoom = 0;
    gTownFont = gTownFontSelected = &font;
    t.mGradnetzFont = &font;
    t.SetOption(OPTION_GRADNETZ, true);
    t.SetOption(OPTION_TEXT_TOWNS, true);
    for (int c = 1; c <= 6; ++c) t.mTownDrawState[c] = 1;
    for (int i = 0; i < kLineLayerCount; ++i) SetLineLayerVisible(i, true);
    gMainWindow.mClientRect = plat::RECT{0, 0, kW, kH};
  }
  void Leave() {
    C3DTerrax& t = *g;
    t.mLineSegmentList.mSegmentList.swap(lines.mSegmentList);
    t.mTextSegmentList.mSegmentList.swap(towns.mSegmentList);
  }
};

SScene& Scene(int points) {
  static std::map<int, SScene*> scenes;  // one context; scenes share it and live until the end
  SScene*& scene = scenes[points];
  if (!scene) scene = new SScene(points);
  return *scene;
}

void Run(benchmark::State& state, int parts) {
  SScene& s = Scene(static_cast<int>(state.range(0)));
  if (!s.ok) {
    state.SkipWithError("no off-screen context");
    return;
  }
  s.Enter();
  for (auto _ : state) s.Frame(parts);
  state.counters["visible_tiles"] = s.visibleTiles;
  state.counters["held_tiles"] = s.heldTiles;
  state.counters["drawn_towns"] = static_cast<double>(s.g->mTextSegmentList.mDrawnTowns.size());
  state.counters["labels"] = static_cast<double>(s.g->mPlaceNames.mVisible.size());
  s.Leave();
}

void EarthOnly(benchmark::State& state) { Run(state, SScene::kEarth); }
void Graticule(benchmark::State& state) { Run(state, SScene::kGraticule); }
void LineLayers(benchmark::State& state) { Run(state, SScene::kLines); }
void Labels(benchmark::State& state) { Run(state, SScene::kLabels); }
void Towns(benchmark::State& state) { Run(state, SScene::kTowns); }
void EveryOverlay(benchmark::State& state) { Run(state, SScene::kAll); }
void EveryOverlaySmoothingLeftOn(benchmark::State& state) { Run(state, SScene::kAll | SScene::kSmoothingLeftOn); }

#define OVERLAY_RUN(name) \
  BENCHMARK(name)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0)->MeasureProcessCPUTime()->UseRealTime()
OVERLAY_RUN(EarthOnly);
OVERLAY_RUN(Graticule);
OVERLAY_RUN(LineLayers);
OVERLAY_RUN(Labels);
OVERLAY_RUN(Towns);
OVERLAY_RUN(EveryOverlay);
OVERLAY_RUN(EveryOverlaySmoothingLeftOn);

}  // namespace

BENCHMARK_MAIN();
namespace {
void Parts(benchmark::State& state) {
  SScene& s = Scene(40);
  s.Enter();
  for (auto _ : state) s.Frame(static_cast<int>(state.range(0)));
  s.Leave();
}
BENCHMARK(Parts)->DenseRange(0, 16, 1)->Unit(benchmark::kMillisecond)->MinTime(1.0)->MeasureProcessCPUTime()->UseRealTime();
}
