// Milliseconds per frame at 1280 x 800 off screen with every overlay on, at level 3 over a region
// with many lines and towns: 16 visible tiles, each with a line tile of every one of the 12 layers
// (10 polylines of N points each: the argument, 40 for a dense region, 10 for a sparser one) and a
// town tile of 30 towns; the graticule and its labels. The earth is a plain sphere here; the run
// "EarthOnly" gives its share, the runs of one overlay each theirs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "globe/Gradnetz.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/TownDrawing.h"
#include "graphics/Renderer.h"

namespace {

constexpr int kW = 1280, kH = 800;
constexpr int kLevel = 3;
constexpr double kLon = 10, kLat = 50, kZoomKm = 700;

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

// The one off-screen context of the run.
bool Context() {
  static bool ok = [] {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    static COpenGL* gl = new COpenGL;
    return gl->StartRenderToBitmap(nullptr, kW, kH);
  }();
  return ok;
}

struct SScene {
  bool ok = false;
  CLineSegmentList lines, towns;
  CGL_EllipsoidPatched earth;
  std::set<CSegment> visible;
  CTextureTableau font;
  GLUquadric* sphere = nullptr;
  STownView view;
  uint8_t classes[8] = {0, 1, 1, 1, 1, 1, 1, 0};

  explicit SScene(int points) {
    ok = Context();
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
    gTownFont = gTownFontSelected = &font;
    earth.SetTileGrid(100, 50);
    sphere = gluNewQuadric();

    CSegment centre;
    SetLonLat(centre, kLevel, static_cast<float>(kLon), static_cast<float>(kLat));
    for (int dx = -2; dx <= 1; ++dx)
      for (int dy = -2; dy <= 1; ++dy) visible.insert(CSegment(centre.x + dx, centre.y + dy, kLevel));
    CCharMap alphabet;
    int id = 0;
    for (const CSegment& tile : visible) {
      float west, north, width, height;
      earth.GetTileRectF(tile, west, north, width, height);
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
      std::string data = Le32(30);
      for (int k = 0; k < 30; ++k) {
        const std::string name = "Town" + std::to_string(k);
        data += Le32(0) + LeF(west + width * ((k * 7) % 30) / 30.0f) + LeF(north - height * k / 30.0f) + LeF(200) +
                Le32(100000 + 50000 * k) + Le32(static_cast<uint32_t>(name.size())) + Le32(++id) + "GM" +
                static_cast<char>(k % 3) + '\0' + name;
      }
      const std::string reply = "IMSG" + Le32(8) + data;
      CTextSegmentElem* t = new CTextSegmentElem(tile.x, tile.y, tile.level);
      t->TakeReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), alphabet, &font, "");
      towns.mSegmentList.push_back(t);
    }
    lines.MarkDrawablePolylines(kLevel);
  }

  void Camera() {
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45, static_cast<double>(kW) / kH, 0.01, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float eye[3];
    LonLatToGlobe(kLon, kLat, eye, 25 + kZoomKm / 254.9, 25 + kZoomKm / 254.9, 0);
    gluLookAt(eye[0], eye[1], eye[2], 0, 0, 0, 0, 1, 0);
    glGetDoublev(GL_MODELVIEW_MATRIX, view.modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, view.projection);
    glGetIntegerv(GL_VIEWPORT, view.viewport);
    view.clientWidth = kW;
    view.clientHeight = kH;
    view.zoomDistanceKm = kZoomKm;
  }

  enum EParts { kEarth = 0, kGraticule = 1, kLines = 2, kTowns = 4, kAll = 7, kStrips = 8, kRibbons = 16 };

  void Frame(int parts) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    Camera();
    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glColor3f(0, 0, 0.3f);
    gluSphere(sphere, 25, 128, 128);
    std::vector<SGradnetzText> texts;
    CGL_GradSegmentList grid;
    if (parts & kGraticule) grid.Draw(kLevel, visible, earth, nullptr, texts, [this](double lon, double lat, float& x, float& y) {
      float p[3];
      LonLatToGlobe(lon, lat, p, 25, 25, 0);
      double wx, wy, wz;
      gluProject(p[0], p[1], p[2], view.modelview, view.projection, view.viewport, &wx, &wy, &wz);
      x = static_cast<float>(wx);
      y = static_cast<float>(wy);
      return true;
    });
    glDisable(GL_LIGHTING);
    glEnable(GL_BLEND);
    if (parts & kLines) lines.DrawLines(kLevel, nullptr);
    if (parts & (kStrips | kRibbons)) {
      // One style alone, for the share of each.
      const int32_t style = (parts & kStrips) ? LINE_STYLE_STRIP : LINE_STYLE_RIBBON;
      glEnableClientState(GL_VERTEX_ARRAY);
      for (CSegmentElem* t : lines.mSegmentList) {
        CLineSegmentElem* tile = static_cast<CLineSegmentElem*>(t);
        if (tile->mStyle == style) tile->Draw(nullptr);
      }
      glDisableClientState(GL_VERTEX_ARRAY);
    }
    glViewport(0, 0, kW, kH);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluOrtho2D(0, kW, 0, kH);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (parts & kTowns) towns.DrawTowns(kLevel, classes, 0, 0, 0, view);
    if (parts & kGraticule) DrawGradnetzTexts(texts, kLevel, &font);
    glFinish();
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
  for (auto _ : state) s.Frame(parts);
  state.counters["drawn_towns"] = static_cast<double>(s.towns.mDrawnTowns.size());
}

void EarthOnly(benchmark::State& state) { Run(state, SScene::kEarth); }
void Graticule(benchmark::State& state) { Run(state, SScene::kGraticule); }
void LineLayers(benchmark::State& state) { Run(state, SScene::kLines); }
void Towns(benchmark::State& state) { Run(state, SScene::kTowns); }
void StripLayers(benchmark::State& state) { Run(state, SScene::kStrips); }
void RibbonLayers(benchmark::State& state) { Run(state, SScene::kRibbons); }
void EveryOverlay(benchmark::State& state) { Run(state, SScene::kAll); }

BENCHMARK(EarthOnly)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Graticule)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(LineLayers)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(Towns)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(StripLayers)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(RibbonLayers)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(EveryOverlay)->Arg(40)->Arg(10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
