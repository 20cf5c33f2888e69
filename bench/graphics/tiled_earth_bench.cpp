// Milliseconds per frame of the tiled earth at 1280 x 800 off screen, for each level of detail:
// the base earth (10 x 5 textured tiles) and up to 256 textured tiles of the level around the view
// centre, as the frame composition draws the texture cache.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "graphics/Ellipsoid.h"
#include "graphics/Renderer.h"

namespace {

// Compares the cost of a frame across 15 levels of detail. One off-screen context with synthetic
// textures is made on first use and shared by the runs; the level number picks a row of kLevels,
// which sets tile grid, clip planes and camera height. Ellipsoids, tile list and camera are
// prepared before the timed loop, so the loop holds only drawing: level tiles first, then the base
// earth, then a wait for the renderer.
struct SLevel {
  int lonSegments, latSegments, columns, rows;
  float nearPlane, farPlane;
  double zoomKm;  // a camera height inside the level's distance band
};

// Segments and tiles of the level ellipsoids, the clip planes of each level, and a zoom distance
// that selects the level.
const SLevel kLevels[15] = {
    {80, 40, 10, 5, 0.08f, 200, 8000},
    {320, 160, 20, 10, 0.04f, 100, 4000},
    {200, 100, 50, 25, 0.02f, 50, 2000},
    {400, 200, 100, 50, 0.01f, 10, 1000},
    {800, 400, 200, 100, 0.005f, 50, 500},
    {800, 400, 400, 200, 0.005f, 25, 250},
    {1600, 800, 800, 400, 0.0003f, 12, 120},
    {1600, 800, 1600, 800, 0.0001f, 6, 60},
    {4800, 2400, 4800, 2400, 0.0001f, 3, 30},
    {9600, 4800, 9600, 4800, 0.001f, 1, 15},
    {15360, 7680, 15360, 7680, 0.0005f, 0.5f, 6},
    {30720, 15360, 30720, 15360, 0.00025f, 0.25f, 3},
    {61440, 30720, 61440, 30720, 0.000125f, 0.125f, 1.5},
    {122880, 61440, 122880, 61440, 0.0000625f, 0.0625f, 0.75},
    {245760, 122880, 245760, 122880, 0.00003125f, 0.03125f, 0.3},
};

constexpr double kLon = 10.5;  // view centre
constexpr double kLat = 50.2;

struct SScene {
  COpenGL gl;
  std::vector<GLuint> baseTextures = std::vector<GLuint>(50);
  std::vector<GLuint> slotTextures = std::vector<GLuint>(256);
  bool ok = false;

  SScene() {
    // Both variables must be set before the context exists, because the renderer reads them while
    // starting. The last argument 0 keeps a value the caller has already set.
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    ok = gl.StartRenderToBitmap(nullptr, 1280, 800);
    if (!ok) return;
    gl.mBarHeight = 64;
    std::vector<unsigned char> pixels(256 * 256 * 3);
    auto make = [&](std::vector<GLuint>& names, int seed) {
      glGenTextures(static_cast<GLsizei>(names.size()), names.data());
      for (size_t k = 0; k < names.size(); ++k) {
        // The factor 13 gives each of up to 256 textures in a set its own byte pattern: with seed
        // 0, byte 2 of texture 1 is 14 + 13 = 27.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<unsigned char>(i * 7 + k * 13 + seed);
        glBindTexture(GL_TEXTURE_2D, names[k]);
        // Only mipmap level 0 is uploaded. The default minifying filter expects a full mipmap
        // chain and would leave the texture incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 256, 256, 0, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
      }
    };
    make(baseTextures, 0);
    make(slotTextures, 1);
  }
  ~SScene() { gl.ReleaseContext(); }
};

SScene& Scene() {
  // Held by a pointer that is never deleted, so the context and its textures last until the
  // process ends. A failed start is remembered too, and each run then skips.
  static SScene* scene = new SScene;
  return *scene;
}

void TiledEarthFrame(benchmark::State& state) {
  SScene& scene = Scene();
  if (!scene.ok) {
    state.SkipWithError("no off-screen context");
    return;
  }
  const int level = static_cast<int>(state.range(0));
  const SLevel& l = kLevels[level];
  const float colour[4] = {0.47843137f, 0.85882354f, 0.98431373f, 1.0f};

  CGL_EllipsoidPatched base;
  base.SetShape(kLevels[0].lonSegments, 25, kLevels[0].latSegments, 25, colour);
  base.SetTextures(scene.baseTextures.data(), 10, 5);
  base.InitTiles();
  CGL_EllipsoidPatched earth;
  earth.SetShape(l.lonSegments, 25, l.latSegments, 25, colour);
  earth.SetTileGrid(l.columns, l.rows);
  CGL_MatObject<double>::Matrix4Identity(earth.mMatrix);
  earth.InitTileSteps();

  // Up to 256 tiles around the view centre.
  std::vector<CSegment> tiles;
  if (level > 0) {
    // The window of 16 x 16 tiles is cut at the grid's edges, not wrapped. Level 1 has cx = 10 and
    // cy = 2, so columns 2 to 17 and rows 0 to 9 give 160 tiles; level 2 gives 208, and from level
    // 3 on it is the full 256.
    const int cx = static_cast<int>((kLon + 180) / 360 * l.columns);
    const int cy = static_cast<int>((90 - kLat) / 180 * l.rows);
    for (int y = std::max(0, cy - 8); y < std::min(l.rows, cy + 8); ++y)
      for (int x = std::max(0, cx - 8); x < std::min(l.columns, cx + 8); ++x) tiles.emplace_back(x, y, level);
  }

  const double lon = kLon * M_PI / 180;
  const double lat = kLat * M_PI / 180;
  // Unit vector to the view centre with the pole on +y; longitude 0 on the equator is (-1, 0, 0).
  const double dir[3] = {-std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon)};
  // The globe's radius is 25 units of 254.9 km each. Level 0 at 8000 km puts the eye at about
  // 56.4.
  const double r = 25 + l.zoomKm / 254.9;
  COpenGL& gl = scene.gl;
  gl.SetClipPlanes(l.nearPlane, l.farPlane);

  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.SetPerspective();
    // gluLookAt multiplies onto the current matrix, so each frame relies on SetPerspective to
    // start it afresh.
    gluLookAt(dir[0] * r, dir[1] * r, dir[2] * r, dir[0] * 25, dir[1] * 25, dir[2] * 25, 0, 1, 0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glColor3f(1, 1, 1);
    if (!tiles.empty()) {
      glEnable(GL_TEXTURE_2D);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_NORMAL_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      for (size_t k = 0; k < tiles.size(); ++k) {
        glBindTexture(GL_TEXTURE_2D, scene.slotTextures[k % 256]);
        glPushMatrix();
        glMultMatrixd(earth.mMatrix);
        earth.DrawTile(tiles[k], gl.mMaxAnisotropy, 0);
        glPopMatrix();
      }
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_NORMAL_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_TEXTURE_2D);
    }
    // Drawn after the tiles: under GL_LESS a base fragment at equal or greater depth is rejected,
    // so the tiles stay visible.
    glPushMatrix();
    glMultMatrixd(base.mMatrix);
    base.ArrayDraw(0);
    glPopMatrix();
    // Waits until the frame is really rendered; otherwise the loop would time little more than
    // queuing commands.
    glFinish();
  }
  state.counters["tiles"] = static_cast<double>(tiles.size());
}

BENCHMARK(TiledEarthFrame)->DenseRange(0, 14)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

}  // namespace

BENCHMARK_MAIN();
