#include "tests/interaction/ToolGlobe.h"

#include <sstream>

#include "base/DxInput7.h"
#include "globe/GlobalContext.h"
#include "graphics/GLHeaders.h"
#include "interaction/InteractionHost.h"
#include "interaction/TerraxPipe.h"
#include "tests/support/OffscreenContext.h"

namespace standins {

std::vector<std::string> gCalls;
int gFrames[3] = {0, 0, 0};
int gFlySteps = 0;
bool gReloadStarts = true;
std::function<void()> gDrawFrame;
std::function<void()> gDrawEarthOnly;
bool gLegendHit = false;
std::vector<std::string> gSounds;
std::vector<std::string> gMessages;

// Puts back the chosen answers as well as the records, and drops both drawing callbacks, which may
// capture locals of a finished test.
void Reset() {
  gCalls.clear();
  for (int& f : gFrames) f = 0;
  gFlySteps = 0;
  gReloadStarts = true;
  gDrawFrame = nullptr;
  gDrawEarthOnly = nullptr;
  gLegendHit = false;
  gSounds.clear();
  gMessages.clear();
}

// Matches the start of the line, not the whole method name: "SetStift" finds both SetStiftDown and
// SetStiftVertex, and an empty prefix returns everything in call order.
std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : gCalls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}

int TotalFrames() { return gFrames[0] + gFrames[1] + gFrames[2]; }

// The size handed over counts the closing zero: "abc" arrives as 4 bytes, an empty text as 1.
void SendPipeRequest(C3DTerrax& globe, const std::string& text) {
  char* payload = new char[text.size() + 1];
  std::copy(text.begin(), text.end(), payload);
  payload[text.size()] = 0;
  globe.ProcessPipeMessage(text.size() + 1, payload);
}

namespace {

// Record("LeftButtonDown", 5, 7) gives "LeftButtonDown 5 7". Doubles keep the stream's six
// significant digits, so 12.3456789 is recorded as 12.3457, and a bool becomes 1 or 0.
template <class... T>
void Record(const T&... parts) {
  std::ostringstream line;
  // The global locale could bring a decimal comma or digit grouping into lines that tests compare
  // as text.
  line.imbue(std::locale::classic());
  bool first = true;
  ((line << (first ? "" : " ") << parts, first = false), ...);
  gCalls.push_back(line.str());
}

bool PlaySound(const char* file, bool loop) {
  gSounds.push_back(std::string(file ? file : "") + (loop ? " loop" : " once"));
  return true;
}
void StopSound() { gSounds.push_back("stop"); }
void ShowMessage(const char* text, const char*) { gMessages.push_back(text ? text : ""); }

}  // namespace

}  // namespace standins

using standins::Record;

// Runs before the base destructor, while the members still exist. TearDown deletes through a
// CToolGlobe pointer, so this body is reached whether or not the base destructor is virtual.
CToolGlobe::~CToolGlobe() {
  delete mPipe;
  ClearTessObjects();
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  delete mOpenGL;
}

// The GL context is made current first, and the interface and host are in place before the globe
// is constructed, so its constructor can already use them.
void ToolsTest::SetUp() {
  testsupport::UseTestContext(kWidth, kHeight);
  standins::Reset();
  testui::ResetUi();
  for (const char* name : {"DebugStr", "StatusStr", "TranspSliderDlg", "Dokulist", "H\xF6heStr", "LongStr", "LatiStr",
                           "ZoomButton1", "ZoomButton2", "TerraxRing"})
    Ui().placed.insert(name);
  Ui().resources = {"verdana12", "verdana12b"};
  mBinding.Bind(&testui::RecordingSendCommand, &gHostBlock);
  mBinding.RegisterStartupReferences();
  gReslistInterface = &mBinding;
  SInteractionHost host;
  host.showMessage = standins::ShowMessage;
  host.playSound = standins::PlaySound;
  host.stopSound = standins::StopSound;
  SetInteractionHost(host);

  mGlobe = new CToolGlobe;
  Terrax3D = mGlobe;
  mGlobe->mRenderMode = 0;
  mGlobe->mDrawable = true;
  // The home box as the start-up puts it: west, south, east, north.
  const float home[4] = {2.4372f, 46.5264f, 18.9554f, 56.6136f};
  std::copy(home, home + 4, mGlobe->mStartBox);
  // These globals outlive the globe; without this a flight, a drag or a quit request from an
  // earlier test would carry over.
  gModalActive = false;
  gQuitRequested = false;
  gFlightMode = false;
  gStreamingRequested = false;
  gDraggedControl = SZ3DcomData();
  gDebugText.clear();
  gSoundFile.reset();
  gContext.gZoomDistanceKm = 12800.0f;
  gContext.mWindowWidth = kWidth;
  gContext.mWindowHeight = kHeight;
  gContext.mPrintGL = false;
  gContext.mCamera.Init();
  CGL_MatObject<double>::Matrix4Identity(gContext.mCamera.mRotation.mMatrix);
  gHostBlock.mWidth = kWidth;
  gHostBlock.mHeight = kHeight;
  Ui().ClearCalls();
}

// Terrax3D is cleared before the globe goes, so nothing can reach a half-destroyed object through
// it, while gReslistInterface stays set until the destructor is through. gModalActive ends as
// true, the opposite of what SetUp gives a test.
void ToolsTest::TearDown() {
  DxInputRelease();
  Terrax3D = nullptr;
  delete mGlobe;
  mGlobe = nullptr;
  gReslistInterface = nullptr;
  SetInteractionHost(SInteractionHost());
  gModalActive = true;
  gFlightMode = false;
}

std::vector<std::string> ToolsTest::Names(uint32_t code) const {
  std::vector<std::string> out;
  for (const testui::SCall& c : testui::Ui().CallsOf(code)) out.push_back(c.name);
  return out;
}

// ---- the frame (its passes count, and draw what a test gives them)

void COpenGL::DrawFrame() {
  ++standins::gFrames[0];
  if (standins::gDrawFrame) standins::gDrawFrame();
}
void COpenGL::DrawInterfaceOnly() { ++standins::gFrames[1]; }
void COpenGL::DrawEndScreen() { ++standins::gFrames[2]; }
void COpenGL::DrawSceneForCapture() { Record("DrawSceneForCapture"); }
void COpenGL::DrawEarthOnly() {
  Record("DrawEarthOnly");
  if (standins::gDrawEarthOnly) standins::gDrawEarthOnly();
}

// ---- mouse buttons, dispatcher, drawing tools

void C3DTerrax::LeftButtonDown(intptr_t lParam) {
  Record("LeftButtonDown", plat::LOWORD(lParam), plat::HIWORD(lParam));
  mMouseX = mPressX = mPrevX = plat::LOWORD(lParam);
  mMouseY = mPressY = mPrevY = plat::HIWORD(lParam);
  mLeftButtonDown = true;
  mMoved = false;
}
void C3DTerrax::LeftButtonUp(intptr_t lParam) {
  Record("LeftButtonUp", plat::LOWORD(lParam), plat::HIWORD(lParam));
  mLeftButtonDown = false;
  mTurning = false;
  mObjectClicked = false;
  EndControlDrag();
}
// Only 78 and 79 have an effect here; other identifiers are just recorded and still answer true.
bool C3DTerrax::ExecuteCommand(int32_t buttonId, bool argument) {
  Record("ExecuteCommand", buttonId, argument ? 1 : 0);
  if (buttonId == 78) {  // the end screen's yes
    gQuitRequested = true;
    plat::PostQuitMessage(0);
  } else if (buttonId == 79) {  // its no
    ShowMainKnot();
    if (gReslistInterface) gReslistInterface->SendCommand(EZ3DcomUnloadTableau, const_cast<char*>("TabEnd"));
    Action(0, 0);
  }
  return true;
}
void C3DTerrax::SetStiftDown() { Record("SetStiftDown", mStiftMode); }
void C3DTerrax::SetStiftVertex() { Record("SetStiftVertex", mStiftMode, mMeasureLon, mMeasureLat); }
void C3DTerrax::ResetDrawTools() { Record("ResetDrawTools"); }
void C3DTerrax::ClearPenAndMeasure() {
  Record("ClearPenAndMeasure");
  mStiftMode = 0;
  // Cleared before the list, so it does not point at a circle the list has dropped.
  mAktMessKreis = nullptr;
  mMeasureDrawing.RemoveAll();
  mMessKreisList.Clear();
}
void C3DTerrax::GotoPosition(double longitude, double latitude, double altitude) {
  Record("GotoPosition", longitude, latitude, altitude);
  // UpdateLonLat is the inverse: longitude 10 gives mRotY -100, and 100 - 90 is 10 again. A
  // negative altitude keeps the present distance.
  mRotY = -longitude - 90.0;
  mRotX = -latitude;
  if (altitude >= 0) gContext.gZoomDistanceKm = static_cast<float>(altitude);
  Action(0, 1);
}

// ---- streaming, view motion, frame objects

void C3DTerrax::RotateGlobe(float dx, float dy) { Record("RotateGlobe", dx, dy); }
bool C3DTerrax::FlyStep() {
  // With gFlySteps at 2 the calls answer true, true, false; the refusal leaves no line.
  if (standins::gFlySteps <= 0) return false;
  --standins::gFlySteps;
  Record("FlyStep");
  return true;
}
// A pass that starts takes the request with it.
bool C3DTerrax::ReloadCache2() {
  Record("ReloadCache2");
  if (standins::gReloadStarts) gStreamingRequested = false;
  return standins::gReloadStarts;
}
void C3DTerrax::ReloadAllSegments() { Record("ReloadAllSegments"); }
int C3DTerrax::GetLevelParams() {
  Record("GetLevelParams");
  return mLevel;
}
void C3DTerrax::StopTextureThread() { Record("StopTextureThread"); }
void C3DTerrax::SetLineLayer(int layer, bool on) { Record("SetLineLayer", layer, on); }
void C3DTerrax::StartAnimation(int index) { Record("StartAnimation", index); }
void C3DTerrax::UpdateLonLat(int32_t*) {
  // Brings the longitude into -180 to 180: mRotY -280 gives 190, stored as -170.
  double lon = -mRotY - 90.0;
  while (lon < -180.0) lon += 360.0;
  while (lon > 180.0) lon -= 360.0;
  mCenterLon = static_cast<float>(lon);
  mCenterLat = static_cast<float>(-mRotX);
}
void C3DTerrax::CreatePositionTexture() { Record("CreatePositionTexture"); }
void C3DTerrax::Activate3DObject(const char* name, double longitude, double latitude) {
  Record("Activate3DObject", name, longitude, latitude);
}
void C3DTerrax::UpdateVisibleStrings() { Record("UpdateVisibleStrings"); }

// ---- documents

void C3DTerrax::PlaceSearch(const char* text) { Record("PlaceSearch", text); }
bool C3DTerrax::ActivateDocumentByKey(const CDocumentInfo& query) {
  const bool pipe = mDocumentLists.mCurrentDocuments == &mDocumentLists.mPipeDocuments;
  Record("ActivateDocumentByKey", query.mKey >> 16, (query.mKey >> 8) & 0xFF, query.mKey & 0xFF, query.mAtlasCode,
         pipe ? "pipe" : "main", mEditionAtlasCode);
  // The low byte of the key is left out of the match: 0x010203 finds 0x010207, provided the atlas
  // codes agree. Only the list current at the time of the call is searched.
  for (const CDocumentInfo& d : *mDocumentLists.mCurrentDocuments)
    if ((d.mKey >> 8) == (query.mKey >> 8) && d.mAtlasCode == query.mAtlasCode) return true;
  return false;
}
void C3DTerrax::ScanDocumentFolder() {
  const bool pipe = mDocumentLists.mCurrentDocuments == &mDocumentLists.mPipeDocuments;
  Record("ScanDocumentFolder", pipe ? "pipe" : "main", mEditionAtlasCode);
}
void C3DTerrax::SetSliderTranspPos() { Record("SetSliderTranspPos"); }
bool C3DTerrax::DragLegend(int x, int y) {
  Record("DragLegend", x, y);
  return standins::gLegendHit;
}
bool C3DTerrax::ScrollLegend(int delta) {
  Record("ScrollLegend", delta);
  return true;
}

// ---- the scenes' two legend steps, as the scenes define them (their file would bring the whole
// scene and document code along)

void C3DTerrax::ReadUserLegendTexts() {
  int32_t row = 0;
  // Entries past kUserLegendRows are not reached and keep their stored text.
  for (CUserLegendInfo* info = mUserLegendList.mFirst; info && row < kUserLegendRows; info = info->mNextElem, ++row)
    info->mText = gReslistInterface->GetTextFieldText(GetUserLegendFieldName(row).c_str());
}

void C3DTerrax::ShowUserLegend() {
  Record("ShowUserLegend");
  // Hiding the rows first removes those left over from a longer list.
  HideUserLegendEntries();
  int32_t row = 0;
  for (const CUserLegendInfo* info = mUserLegendList.mFirst; info && row < kUserLegendRows;
       info = info->mNextElem, ++row) {
    ShowUserLegendEntry(row, info->mColorIndex);
    // An empty text is not written, so the field keeps what it held.
    if (!info->mText.empty()) gReslistInterface->SetTextFieldText(GetUserLegendFieldName(row).c_str(), info->mText);
  }
  UpdateUserLegendBox();
}

// ---- the overlays' clip plane

void SetBackClipPlane() {
  // Keeps points with z >= 0 in the coordinates set by the modelview matrix at the time of the
  // call, so the caller's matrix matters. The plane stays enabled until someone disables it.
  const GLdouble plane[4] = {0, 0, 1, 0};
  glClipPlane(GL_CLIP_PLANE0, plane);
  glEnable(GL_CLIP_PLANE0);
}
