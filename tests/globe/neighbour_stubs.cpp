#include "tests/globe/neighbour_stubs.h"

#include <cstdio>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/Terrax.h"

namespace neighbours {

std::vector<std::string> gCalls;
std::function<void()> gOnStopTextureThread;

void Reset() { gCalls.clear(); }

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

namespace {
void Record(const std::string& line) { gCalls.push_back(line); }
std::string S(int v) { return std::to_string(v); }
}  // namespace

}  // namespace neighbours

CTestGlobe::~CTestGlobe() {
  for (CGL_TessObject* area : mTessObjects) delete area;
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  delete mOpenGL;
}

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

void C3DTerrax::InitButtonMapLegend() { Record("InitButtonMapLegend"); }
void C3DTerrax::InitButtonMapMain() { Record("InitButtonMapMain"); }
void C3DTerrax::InterfaceRequest(int kind, int a, int b) { Record("InterfaceRequest " + S(kind) + " " + S(a) + " " + S(b)); }
void C3DTerrax::ExecuteCommand(int buttonId, int argument) {
  Record("ExecuteCommand " + S(buttonId) + " " + S(argument) + " ready=" + S(mReady));
}
void C3DTerrax::SwitchLandschaftsName(int id, bool on) { Record("SwitchLandschaftsName " + S(id) + " " + S(on)); }
void C3DTerrax::UpdateUserLegendBox() { Record("UpdateUserLegendBox"); }

void C3DTerrax::StopTextureThread() {
  Record("StopTextureThread");
  if (neighbours::gOnStopTextureThread) neighbours::gOnStopTextureThread();
}
void C3DTerrax::DebugShowVisibleSegments() { Record("DebugShowVisibleSegments"); }
void C3DTerrax::UpdateLonLat() { Record("UpdateLonLat"); }

// The view's projection of a surface point: the point of the globe's frame under the renderer's
// matrices of the last frame.
void C3DTerrax::ProjectLonLat(float lon, float lat, float* x, float* y, float* z) {
  float p[3];
  LonLatToGlobe(lon, lat, p, 25, 25, 0);
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(p[0], p[1], p[2], mOpenGL->mModelview, mOpenGL->mProjection, mOpenGL->mViewport, &wx, &wy, &wz);
  if (x) *x = static_cast<float>(wx);
  if (y) *y = static_cast<float>(wy);
  if (z) *z = static_cast<float>(wz);
}

void SetDefaultMaterial() {
  static const GLfloat white[4] = {1, 1, 1, 1};
  static const GLfloat black[4] = {0, 0, 0, 1};
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, black);
  glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, black);
  glColor4fv(white);
}

float GetLabelScale() { return gContext.gZoomDistanceKm / 90.0f; }
void C3DTerrax::Redraw() { Record("Redraw"); }
void C3DTerrax::SetMapType(int type) {
  Record("SetMapType " + S(type));
  mMapType = type;
}
void C3DTerrax::SetDisplayOption(int id, bool on) { Record("SetDisplayOption " + S(id) + " " + S(on)); }
// The view goes to the point as the view action would leave it: the centre and the altitude kept
// where the scenes read them.
void C3DTerrax::GotoPosition(double longitude, double latitude, double altitude) {
  Record("GotoPosition " + neighbours::Number(longitude) + " " + neighbours::Number(latitude) + " " +
         neighbours::Number(altitude));
  if (altitude >= 0) gContext.gZoomDistanceKm = static_cast<float>(altitude);
  mRotY = -longitude - 90;
  mRotX = -latitude;
  mLongitude = static_cast<float>(longitude);
  mLatitude = static_cast<float>(latitude);
}
void C3DTerrax::ClearTessObjects() {
  Record("ClearTessObjects");
  for (CGL_TessObject* area : mTessObjects) delete area;
  mTessObjects.clear();
}
std::string C3DTerrax::GetUserLegendFieldName(int32_t index) {
  char name[24];
  std::snprintf(name, sizeof(name), "UsrLegTxt%02d", index + 1);
  return name;
}
void C3DTerrax::ShowUserLegendEntry(int32_t row, int32_t colourIndex) {
  Record("ShowUserLegendEntry " + S(row) + " " + S(colourIndex));
}
void C3DTerrax::HideUserLegendEntries() { Record("HideUserLegendEntries"); }

// The overlay code's clip plane through the globe's centre: with the tests' model view (identity,
// the viewer on +z) it keeps the half towards the viewer.
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  const GLdouble plane[4] = {0, 0, 1, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
}
