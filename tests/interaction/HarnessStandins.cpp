// The window harness's globe points: the colour pass of the program's position reader paints the
// tile under the pointer about the pointer, the bare-earth pass that tile's position ramp.
#include "tests/interaction/HarnessStandins.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "graphics/Host.h"
#include "tests/globe/neighbour_stubs.h"

namespace neighbours {

double gPoint[2] = {10, 20};
std::function<bool(int, int, double*, double*)> gPointUnder;
namespace {
bool gRampUsed = false;
}  // namespace

void ResetPositionRamp() {
  gRampUsed = false;
  gPoint[0] = 10;
  gPoint[1] = 20;
  gPointUnder = nullptr;
}

namespace {

constexpr int kRampReach = 2;  // pixels painted on each side of the pointer

bool PointAt(int x, int y, double* lon, double* lat) {
  if (gPointUnder) return gPointUnder(x, y, lon, lat);
  *lon = gPoint[0];
  *lat = gPoint[1];
  return true;
}

CSegment RampTileOf(double lon, double lat) {
  const int columns = static_cast<int>(360 / kRampTileDegrees), rows = static_cast<int>(180 / kRampTileDegrees);
  int x = static_cast<int>(std::floor((lon + 180) / kRampTileDegrees));
  int y = static_cast<int>(std::floor((90 - lat) / kRampTileDegrees));
  x = std::min(std::max(x, 0), columns - 1);
  y = std::min(std::max(y, 0), rows - 1);
  return CSegment(x, y, 0);
}

// Paints the pixels about the pointer (y from the top) with colour(lon, lat, rgb), the rest black.
template <class F>
void PaintAboutPointer(const F& colour) {
  const int height = gContext.mWindowHeight;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  if (!Terrax3D) return;
  const int size = 2 * kRampReach + 1;
  std::vector<unsigned char> block(static_cast<size_t>(size) * size * 3, 0);
  const int x0 = Terrax3D->mMouseX - kRampReach, top = Terrax3D->mMouseY - kRampReach;
  for (int r = 0; r < size; ++r)
    for (int c = 0; c < size; ++c) {
      double lon = 0, lat = 0;
      if (!PointAt(x0 + c, top + r, &lon, &lat)) continue;
      colour(lon, lat, &block[((size - 1 - r) * size + c) * 3]);  // bottom row first
    }
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glWindowPos2i(std::max(x0, 0), std::max(height - 1 - (top + size - 1), 0));
  glDrawPixels(size, size, GL_RGB, GL_UNSIGNED_BYTE, block.data());
  glPopAttrib();
}

plat::RECT RampClientRect() { return plat::RECT{0, 0, gContext.mWindowWidth, gContext.mWindowHeight}; }

// Candidate k of the globe's pick in the colour 1000 + k.
void RampPickPass(COpenGL&) {
  PaintAboutPointer([](double lon, double lat, unsigned char* rgb) {
    const CSegment tile = RampTileOf(lon, lat);
    const std::vector<CSegment>& candidates = Terrax3D->mCandidateSegments;
    for (size_t k = 0; k < candidates.size(); ++k)
      if (candidates[k] == tile) {
        const unsigned colour = 1000 + static_cast<unsigned>(k);
        rgb[0] = colour & 0xFF;
        rgb[1] = (colour >> 8) & 0xFF;
        rgb[2] = (colour >> 16) & 0xFF;
        return;
      }
  });
}

// The ramp of the position tile (the tile the pick found) about the pointer: row i and column j of
// the tile as (i, j, 255), the rest black.
void RampEarthPass() {
  PaintAboutPointer([](double lon, double lat, unsigned char* rgb) {
    const CSegment tile = RampTileOf(lon, lat);
    if (!(tile == static_cast<const CSegment&>(Terrax3D->mPositionTile))) return;
    double west = 0, north = 0, width = 0, height = 0;
    Terrax3D->mErde[0]->GetTileRect(tile, west, north, width, height);
    rgb[0] = static_cast<unsigned char>(std::min(255.0, std::floor((north - lat) / height * 256 + 0.5)));
    rgb[1] = static_cast<unsigned char>(std::min(255.0, std::floor((lon - west) / width * 256 + 0.5)));
    rgb[2] = 255;
  });
}

}  // namespace

// The bare-earth pass the position reader asks for (COpenGL::DrawEarthOnly): the harness has no
// camera that puts the globe's tiles where gPointUnder says, so the calls are linked to this
// (CMakeLists.txt wraps the symbol). Without the ramp no point is found.
extern "C" void __wrap__ZN7COpenGL13DrawEarthOnlyEv(COpenGL*) {
  if (gRampUsed && Terrax3D && Terrax3D->mErde[0]) {
    RampEarthPass();
    return;
  }
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

void UsePositionRamp(C3DTerrax& globe) {
  if (!globe.mErde[0]) globe.mErde[0] = new CGL_EllipsoidPatched;
  const int columns = static_cast<int>(360 / kRampTileDegrees), rows = static_cast<int>(180 / kRampTileDegrees);
  globe.mErde[0]->SetTileGrid(columns, rows);
  globe.mLevel = 0;
  globe.mVisibleSegmentsSet.clear();
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < columns; ++x) globe.mVisibleSegmentsSet.insert(CSegment(x, y, 0));
  SGraphicsHost host = GraphicsHost();
  host.clientRect = RampClientRect;
  host.drawColourPickPass = RampPickPass;
  SetGraphicsHost(host);
  gRampUsed = true;
}

}  // namespace neighbours

