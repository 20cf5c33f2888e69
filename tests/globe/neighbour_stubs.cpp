#include "tests/globe/neighbour_stubs.h"

#include <cstring>

#include "base/FileIO.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Terrax.h"

namespace neighbours {

std::vector<std::string> gCalls;
std::map<std::string, std::string> gServerFiles;
CWinHttp* gHttp = nullptr;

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

namespace {

// One "?file=" request of the content server through the test's binding: the file's bytes when the
// reply is a file (type 7); false otherwise.
bool ReceiveFile(const char* serverPath, std::string* bytes) {
  const std::string request = std::string(gContext.mServerScript ? gContext.mServerScript : "") + "?file=" + serverPath;
  int length = 0;
  char* reply = neighbours::gHttp->ReceiveData(request.c_str(), &length);
  if (!reply) return false;
  const bool file = length >= 8 && std::memcmp(reply, "IMSG", 4) == 0 && reply[4] == 7 && reply[5] == 0 &&
                    reply[6] == 0 && reply[7] == 0;
  if (file) bytes->assign(reply + 8, static_cast<size_t>(length - 8));
  neighbours::gHttp->Delete(reply);
  return file;
}

bool ServerFile(const char* serverPath, std::string* bytes) {
  if (neighbours::gHttp) return ReceiveFile(serverPath, bytes);
  auto it = neighbours::gServerFiles.find(serverPath);
  if (it == neighbours::gServerFiles.end()) return false;
  *bytes = it->second;
  return true;
}

}  // namespace

bool C3DTerrax::DownloadFile(const char* serverPath, const char* localFile) {
  Record(std::string("DownloadFile ") + serverPath + " " + localFile);
  std::string bytes;
  return ServerFile(serverPath, &bytes) && CFileIO::WriteFile(localFile, bytes.data(), bytes.size());
}

bool C3DTerrax::DownloadToCache(const char* serverPath, const char* key, CFileCache* cache) {
  Record(std::string("DownloadToCache ") + serverPath + " " + key);
  std::string bytes;
  return ServerFile(serverPath, &bytes) && cache && cache->AddFile(key, bytes.data(), bytes.size());
}

void C3DTerrax::StopTextureThread() { Record("StopTextureThread"); }
void C3DTerrax::Redraw() { Record("Redraw"); }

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

void C3DTerrax::GotoPosition(double longitude, double latitude, double altitude) {
  Record("GotoPosition " + std::to_string(longitude) + " " + std::to_string(latitude) + " " + std::to_string(altitude));
  if (altitude >= 0) gContext.gZoomDistanceKm = static_cast<float>(altitude);
  mRotY = -longitude - 90;
  mRotX = -latitude;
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

void SetLineLayerVisible(int layer, bool on) { Record("SetLineLayerVisible " + S(layer) + " " + S(on)); }

// The overlay code's clip plane through the globe's centre: with the tests' model view (identity,
// the viewer on +z) it keeps the half towards the viewer.
void SetBackClipPlane() {
  Record("SetBackClipPlane");
  const GLdouble plane[4] = {0, 0, 1, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
}
