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

void Record(const std::string& line) { gCalls.push_back(line); }

namespace {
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

void C3DTerrax::InitButtonMapLegend() { Record("InitButtonMapLegend"); }
void C3DTerrax::InitButtonMapMain() { Record("InitButtonMapMain"); }
void C3DTerrax::InterfaceRequest(int kind, int a, int b) { Record("InterfaceRequest " + S(kind) + " " + S(a) + " " + S(b)); }
void C3DTerrax::ExecuteCommand(int buttonId, int argument) {
  Record("ExecuteCommand " + S(buttonId) + " " + S(argument) + " ready=" + S(mReady));
}
void C3DTerrax::SwitchLandschaftsName(int id, bool on) { Record("SwitchLandschaftsName " + S(id) + " " + S(on)); }
void C3DTerrax::UpdateUserLegendBox() { Record("UpdateUserLegendBox"); }

void C3DTerrax::Redraw() { Record("Redraw"); }
// The view goes to the point as the view action would leave it: the centre and the altitude kept
// where the scenes read them.
void C3DTerrax::GotoPosition(double longitude, double latitude, double altitude) {
  Record("GotoPosition " + neighbours::Number(longitude) + " " + neighbours::Number(latitude) + " " +
         neighbours::Number(altitude));
  if (altitude >= 0) gContext.gZoomDistanceKm = static_cast<float>(altitude);
  mRotY = -longitude - 90;
  mRotX = -latitude;
  mCenterLon = static_cast<float>(longitude);
  mCenterLat = static_cast<float>(latitude);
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

// The interaction tools and the frame update.
void C3DTerrax::DrawInterface() { Record("DrawInterface"); }
void C3DTerrax::DrawBackdraw() { Record("DrawBackdraw"); }
void C3DTerrax::DrawTessObjects() { Record("DrawTessObjects"); }
void C3DTerrax::DrawSigns() { Record("DrawSigns"); }
void C3DTerrax::DrawToolCursor() { Record("DrawToolCursor"); }
void C3DTerrax::DrawMeasureText() { Record("DrawMeasureText"); }
void C3DTerrax::Action(int zoomStep, int mode) { Record("Action " + S(zoomStep) + " " + S(mode)); }
void C3DTerrax::UpdateZoomSlider() { Record("UpdateZoomSlider"); }
void C3DTerrax::SetHeading() { Record("SetHeading"); }
void C3DTerrax::UpdateAnimationState() { Record("UpdateAnimationState"); }
void C3DTerrax::SetText(const char* element, const char* text) { Record(std::string("SetText ") + element + " " + text); }
void DrawCrosshair() { Record("DrawCrosshair"); }
