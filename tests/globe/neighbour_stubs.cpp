#include "tests/globe/neighbour_stubs.h"

#include "base/FileIO.h"
#include "globe/Terrax.h"

namespace neighbours {

std::vector<std::string> gCalls;
std::map<std::string, std::string> gServerFiles;
std::atomic<int> gOverlayFetches{0};
std::atomic<int> gOverlayClears{0};

void Reset() {
  gCalls.clear();
  gServerFiles.clear();
  gOverlayFetches = 0;
  gOverlayClears = 0;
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

bool C3DTerrax::DownloadFile(const char* serverPath, const char* localFile) {
  Record(std::string("DownloadFile ") + serverPath + " " + localFile);
  auto it = neighbours::gServerFiles.find(serverPath);
  if (it == neighbours::gServerFiles.end()) return false;
  return CFileIO::WriteFile(localFile, it->second.data(), it->second.size());
}

void C3DTerrax::ShowMessageKnot(const char* line1, const char* line2) {
  Record(std::string("ShowMessageKnot ") + line1 + " " + line2);
}
void C3DTerrax::HideMessageKnot() { Record("HideMessageKnot"); }

void C3DTerrax::InitButtonMapLegend() { Record("InitButtonMapLegend"); }
void C3DTerrax::InitButtonMapMain() { Record("InitButtonMapMain"); }
void C3DTerrax::InterfaceRequest(int kind, int a, int b) { Record("InterfaceRequest " + S(kind) + " " + S(a) + " " + S(b)); }
void C3DTerrax::ExecuteCommand(int buttonId, int argument) {
  Record("ExecuteCommand " + S(buttonId) + " " + S(argument) + " ready=" + S(mReady));
}
void C3DTerrax::SwitchLandschaftsName(int id, bool on) { Record("SwitchLandschaftsName " + S(id) + " " + S(on)); }
void C3DTerrax::UpdateUserLegendBox() { Record("UpdateUserLegendBox"); }

void SetLineLayerVisible(int layer, bool on) { Record("SetLineLayerVisible " + S(layer) + " " + S(on)); }

// The overlay code's clip plane through the globe's centre: with the tests' model view (identity,
// the viewer on +z) it keeps the half towards the viewer.
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  const GLdouble plane[4] = {0, 0, 1, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
}

// The overlays' frame and streaming steps.
void C3DTerrax::DrawLines() { Record("DrawLines"); }
void C3DTerrax::DrawTowns() { Record("DrawTowns"); }
void C3DTerrax::DrawGradnetz() { Record("DrawGradnetz"); }
void C3DTerrax::DrawGradnetzText() { Record("DrawGradnetzText"); }
void C3DTerrax::DrawStringList() { Record("DrawStringList"); }
void C3DTerrax::DrawObjectLists() { Record("DrawObjectLists"); }
void C3DTerrax::UpdateVisibleStrings() { Record("UpdateVisibleStrings"); }
void C3DTerrax::LoadLineSegments() { Record("LoadLineSegments"); }
void C3DTerrax::RemoveUnusedLineSegments() { Record("RemoveUnusedLineSegments"); }
void C3DTerrax::MarkDrawablePolylines() { Record("MarkDrawablePolylines " + S(mLevel)); }
// Worker thread: the calls are counted, not recorded (the record belongs to the window thread).
void C3DTerrax::FetchNewOverlaySegments() { ++neighbours::gOverlayFetches; }
void C3DTerrax::ClearNewOverlaySegments() { ++neighbours::gOverlayClears; }

// The documents.
void C3DTerrax::UpdateDocumentProfiles() { Record("UpdateDocumentProfiles"); }
void C3DTerrax::LayoutLegend(int width, int height) { Record("LayoutLegend " + S(width) + " " + S(height)); }

// The interaction tools.
void C3DTerrax::Redraw() { Record("Redraw"); }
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
