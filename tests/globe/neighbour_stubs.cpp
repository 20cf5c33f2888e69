#include "tests/globe/neighbour_stubs.h"

#include <cstdio>
#include <sstream>

#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"

namespace neighbours {

std::vector<std::string> gCalls;
bool gPickSign = false;
bool gPickLayoutText = false;
bool gRingAngleFound = false;
float gRingAngle = 0;
double gPoint[2] = {10, 20};
std::function<bool(int, int, double*, double*)> gPointUnder;
std::map<const CMessKreis*, SLeg> gLegs;

void Reset() {
  gCalls.clear();
  gPickSign = false;
  gPickLayoutText = false;
  gRingAngleFound = false;
  gRingAngle = 0;
  gPoint[0] = 10;
  gPoint[1] = 20;
  gPointUnder = nullptr;
  gLegs.clear();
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

void PaletteColour(int index, float rgba[4]) {
  rgba[0] = static_cast<float>(index) / 16.0f;
  rgba[1] = 1.0f - static_cast<float>(index) / 16.0f;
  rgba[2] = 0.5f;
  rgba[3] = 1.0f;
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
void COpenGL::DrawEarthOnly() { Record("DrawEarthOnly"); }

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
