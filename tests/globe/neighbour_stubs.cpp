#include "tests/globe/neighbour_stubs.h"

#include "base/FileIO.h"
#include "globe/Terrax.h"

namespace neighbours {

std::vector<std::string> gCalls;
std::map<std::string, std::string> gServerFiles;

void Reset() {
  gCalls.clear();
  gServerFiles.clear();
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

void SetLineLayerVisible(int layer, bool on) { Record("SetLineLayerVisible " + S(layer) + " " + S(on)); }

// The overlay code's clip plane through the globe's centre: with the tests' model view (identity,
// the viewer on +z) it keeps the half towards the viewer.
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  const GLdouble plane[4] = {0, 0, 1, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
}
