#include "tests/globe/neighbour_stubs.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/GLHeaders.h"
#include "graphics/Host.h"
#include "interaction/Interaction.h"

namespace neighbours {

std::vector<std::string> gCalls;
bool gPickLayoutText = false;
double gPoint[2] = {10, 20};
std::function<bool(int, int, double*, double*)> gPointUnder;
namespace {
bool gRampUsed = false;
}  // namespace

void Reset() {
  gRampUsed = false;
  gCalls.clear();
  gPickLayoutText = false;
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

// The ramp of the tile under the pointer: row i and column j of the tile as (i, j, 255).
void RampEarthPass() {
  PaintAboutPointer([](double lon, double lat, unsigned char* rgb) {
    const CSegment tile = RampTileOf(lon, lat);
    if (!(tile == Terrax3D->mRampSegment)) return;
    double west = 0, north = 0, width = 0, height = 0;
    Terrax3D->mErde[0]->GetTileRect(tile, west, north, width, height);
    rgb[0] = static_cast<unsigned char>(std::min(255.0, std::floor((north - lat) / height * 256 + 0.5)));
    rgb[1] = static_cast<unsigned char>(std::min(255.0, std::floor((lon - west) / width * 256 + 0.5)));
    rgb[2] = 255;
  });
}

}  // namespace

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

std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof(text), "%.9g", v);
  return text;
}

std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : gCalls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

bool Called(const std::string& line) {
  for (const std::string& c : gCalls)
    if (c == line) return true;
  return false;
}


namespace {
void Record(const std::string& line) { gCalls.push_back(line); }
std::string S(int v) { return std::to_string(v); }
std::string D(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}
}  // namespace

}  // namespace neighbours

CTestGlobe::~CTestGlobe() {
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  delete mOpenGL;
  for (CGL_TessObject* area : mTessObjects) delete area;
  for (CGL_PatchChild* marker : mMarkers) delete marker;  // the measuring mode's, when it was not left
}

using neighbours::D;
using neighbours::Record;
using neighbours::S;

// The view motion's fly-to step: the view centre moves by the record's increments, the altitude
// climbs while climbing steps remain and descends after them.
bool C3DTerrax::FlyStep() {
  if (mFlyStep >= mFlySteps) return false;
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(mRotX), static_cast<float>(mRotY), &lon, &lat);
  lon += mFlyLon;
  lat += mFlyLat;
  mRotY = -lon - 90;
  mRotX = -lat;
  mRotZ += mFlyHeading;
  mTilt += mFlyTilt;
  if (mFlyZoomOutSteps > 0) {
    gContext.gZoomDistanceKm += mFlyZoomOut;
    --mFlyZoomOutSteps;
  } else {
    gContext.gZoomDistanceKm -= mFlyZoomIn;
  }
  if (++mFlyStep == mFlySteps) mFlyToDocument = false;
  return true;
}

GLuint* C3DTerrax::CreateSplitTextures(const char* file, int columns, int rows, const STextureParams& params) {
  Record(std::string("CreateSplitTextures ") + file + " " + S(columns) + " " + S(rows) + " " + S(params.mMinFilter) +
         " " + S(params.mMagFilter) + " " + S(params.mMipmap));
  return new GLuint[static_cast<size_t>(columns) * rows]();
}

void C3DTerrax::SetLineLayer(int layer, bool on) { Record("SetLineLayer " + S(layer) + " " + S(on)); }
void C3DTerrax::SetMapType(int type) {
  Record("SetMapType " + S(type));
  mMapType = type;
}
void C3DTerrax::SetDisplayOption(int id, bool on) { Record("SetDisplayOption " + S(id) + " " + S(on)); }
void C3DTerrax::ReloadAllSegments() { Record("ReloadAllSegments"); }
void C3DTerrax::UpdateVisibleStrings() { Record("UpdateVisibleStrings"); }
void C3DTerrax::RotateGlobe(double dx, double dy) { Record("RotateGlobe " + D(dx) + " " + D(dy)); }
void C3DTerrax::DeleteSelected() { Record("DeleteSelected"); }
bool C3DTerrax::PickLayoutText(int x, int y) {
  Record("PickLayoutText " + S(x) + " " + S(y));
  if (!neighbours::gPickLayoutText || !mUserTexts.mFirst) return false;
  mUserTexts.mFirst->mFlags |= LABEL_SELECTED;
  return true;
}
void C3DTerrax::SelectHoveredTown() {}
void C3DTerrax::DrawSceneForCapture() { Record("DrawSceneForCapture"); }

void C3DTerrax::StopTextureThread() { Record("StopTextureThread"); }
bool C3DTerrax::ReloadCache2() {
  Record("ReloadCache2");
  return false;
}
void C3DTerrax::GetLevelParams() { Record("GetLevelParams"); }
void C3DTerrax::StartAnimation(int index) { Record("StartAnimation " + S(index)); }
// The view centre from the rotations, as the view motion keeps it.
void C3DTerrax::UpdateLonLat() {
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(mRotX), static_cast<float>(mRotY), &lon, &lat);
  mLongitude = lon;
  mLatitude = lat;
}
void C3DTerrax::CreatePositionTexture() { Record("CreatePositionTexture"); }
void C3DTerrax::MoveLayoutText(double dx, double dy) { Record("MoveLayoutText " + D(dx) + " " + D(dy)); }
void C3DTerrax::Activate3DObject(const char* name, double, double) { Record(std::string("Activate3DObject ") + name); }
void COpenGL::DrawFrame() { Record("DrawFrame"); }
void COpenGL::DrawInterfaceOnly() { Record("DrawInterfaceOnly"); }
void COpenGL::DrawEndScreen() { Record("DrawEndScreen"); }
void COpenGL::DrawSceneForCapture() { Record("COpenGL::DrawSceneForCapture"); }
void COpenGL::DrawEarthOnly() {
  Record("DrawEarthOnly");
  if (neighbours::gRampUsed && Terrax3D && Terrax3D->mErde[0]) neighbours::RampEarthPass();
}

// The overlay code's clip plane through the globe's centre: given in eye coordinates, so that with
// the tests' views (the globe's centre at the eye's origin, the viewer on +z) it keeps the half
// towards the viewer.
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  const GLdouble plane[4] = {0, 0, 1, 0};
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glClipPlane(GL_CLIP_PLANE0, plane);
  glPopMatrix();
  glEnable(GL_CLIP_PLANE0);
}
