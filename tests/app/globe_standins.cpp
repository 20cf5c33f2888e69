/*
 * Turns calls to the globe object, the OpenGL object and some free functions into lines of text in
 * gCalls, in place of the real work. A method builds its line and passes it to Record, which
 * stores it and then runs the test's hook. Methods that must answer give a fixed or simple result,
 * some of them without recording anything. The list and the hook are global, so Reset has to
 * separate one test from the next. There is no lock, so two threads must not record at the same
 * time.
 */
#include "tests/app/globe_standins.h"

#include "base/Exception.h"
#include "globe/GlobalContext.h"

namespace standins {

std::vector<std::string> gCalls;
std::function<void(const std::string&)> gOnCall;
std::vector<std::string> gMissingElements;

// The hook goes too, so a test sets gOnCall after this call. It must not be called from inside a
// hook, as that would destroy the function being run.
void Reset() {
  gCalls.clear();
  gOnCall = nullptr;
  gMissingElements.clear();
}

// Only the beginning of a line is compared, so "OnGmsg 1" also finds "OnGmsg 17"; an empty prefix
// returns the whole list.
std::vector<std::string> CallsOf(const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& c : gCalls) {
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  }
  return out;
}

// The line is stored before the hook runs, so the hook finds its own call at the end of gCalls. A
// hook that causes further recorded calls is entered again and needs its own condition to stop.
void Record(const std::string& line) {
  gCalls.push_back(line);
  if (gOnCall) gOnCall(line);
}

}  // namespace standins

// Runs before the base class destructor, while the members still exist. Delete the object through
// a CTestGlobe pointer, as the tests do; through a base pointer this body would need a virtual
// destructor there.
CTestGlobe::~CTestGlobe() {
  for (int level = 0; level < kLevelCount; ++level) {
    delete mErde[level];
    delete mErdeSegments[level];
  }
  delete[] mProfilePatches;
  delete[] mBaseTextures;
  delete mOpenGL;
}

using standins::Record;

namespace {
// A bool widens to 0 or 1, so switching layer 3 on is recorded as "SetLineLayer 3 1".
std::string S(long long v) { return std::to_string(v); }
}  // namespace

void C3DTerrax::UpdateUserLegendBox() { Record("UpdateUserLegendBox"); }
void C3DTerrax::EndControlDrag() { Record("EndControlDrag"); }
// The caller receives a new array of columns * rows texture names, all 0 because of the trailing
// parentheses, and has to free it with delete[].
GLuint* C3DTerrax::CreateSplitTextures(const char*, int columns, int rows, const STextureParams&) {
  Record("CreateSplitTextures");
  return new GLuint[static_cast<size_t>(columns) * rows]();
}
void C3DTerrax::LoadTextureCache() { Record("LoadTextureCache"); }
void C3DTerrax::StartTextureThread() { Record("StartTextureThread"); }
void C3DTerrax::StopTextureThread() { Record("StopTextureThread"); }
void C3DTerrax::ClearTexLoadList() { Record("ClearTexLoadList"); }
void C3DTerrax::CreatePositionTexture() { Record("CreatePositionTexture"); }
void C3DTerrax::SetLevelClipPlanes() { Record("SetLevelClipPlanes"); }
void C3DTerrax::InitTileDiskCache() { Record("InitTileDiskCache"); }
void SetBackClipPlane() {}
void C3DTerrax::UpdateLonLat(int32_t*) { Record("UpdateLonLat"); }
// Proportional to the zoom distance: 90 km gives 1, 180 km gives 2.
float GetLabelScale() { return gContext.gZoomDistanceKm / 90.0f; }
void SetDefaultMaterial() { Record("SetDefaultMaterial"); }
void C3DTerrax::InitSigns() { Record("InitSigns"); }
void C3DTerrax::InitSignTableau() { Record("InitSignTableau"); }
void C3DTerrax::CreatePipe() { Record("CreatePipe"); }
// Takes over the buffer: the text is copied into the line first, then freed, so the caller must
// not touch it afterwards. The text must end with a zero byte, since size is only reported;
// "goto?x=7" with size 9 gives "ProcessPipeMessage 9 goto?x=7".
void C3DTerrax::ProcessPipeMessage(uintptr_t size, char* payload) {
  Record("ProcessPipeMessage " + S(static_cast<long long>(size)) + " " + (payload ? payload : ""));
  delete[] payload;
}
// False leaves the message unconsumed, so the window procedure goes on to the message's own
// handler.
bool C3DTerrax::PollBoard(plat::GLWindow*, uint32_t message, uintptr_t, intptr_t) {
  Record("PollBoard " + S(message));
  return false;
}
// The ending tells which path ran the update: " window" for the window procedure, " loop" for the
// message loop.
void C3DTerrax::TimerTick(uintptr_t id, bool fromWindowProc) {
  Record("TimerTick " + S(static_cast<long long>(id)) + (fromWindowProc ? " window" : " loop"));
}
void C3DTerrax::Redraw() { Record("Redraw"); }
void C3DTerrax::Action(int, int) { Record("Action"); }
void C3DTerrax::OnResize(plat::GLWindow*, int width, int height, bool redraw) {
  Record("OnResize " + S(width) + " " + S(height) + (redraw ? " redraw" : ""));
}
void C3DTerrax::OnCloseRequest() { Record("OnCloseRequest"); }
// Only the minimum size is written; the other fields keep what the caller put there.
void C3DTerrax::GetMinMaxInfo(plat::MINMAXINFO* info) {
  Record("GetMinMaxInfo");
  info->ptMinTrackSize = plat::POINT{800, 480};
}
void C3DTerrax::NcMouseMove(intptr_t) { Record("NcMouseMove"); }
// The coordinates are unpacked with their sign, so a pointer left of the window is recorded as -5,
// not 65531.
void C3DTerrax::MouseMove(intptr_t p) {
  Record("MouseMove " + S(plat::GET_X_LPARAM(p)) + " " + S(plat::GET_Y_LPARAM(p)));
}
void C3DTerrax::MouseWheel(int delta, bool) { Record("MouseWheel " + S(delta)); }
void C3DTerrax::KeyDown(uintptr_t key, intptr_t) { Record("KeyDown " + S(static_cast<long long>(key))); }
void C3DTerrax::KeyUp(uintptr_t key) { Record("KeyUp " + S(static_cast<long long>(key))); }
void C3DTerrax::WmChar(uintptr_t c, intptr_t) { Record("WmChar " + S(static_cast<long long>(c))); }
void C3DTerrax::OnGmsg(uintptr_t code, intptr_t) { Record("OnGmsg " + S(static_cast<long long>(code))); }
void C3DTerrax::Finish(bool save) { Record(std::string("Finish") + (save ? " save" : "")); }
void COpenGL::DrawFrame() { Record("DrawFrame"); }
void COpenGL::DrawEndScreen() { Record("DrawEndScreen"); }
void COpenGL::IntroAction() { Record("IntroAction"); }

// What the interaction tools and the documents ask of the other parts.
bool C3DTerrax::FlyStep() { return false; }
void C3DTerrax::SetLineLayer(int layer, bool on) { Record("SetLineLayer " + S(layer) + " " + S(on)); }
void C3DTerrax::SetMapType(int type) { Record("SetMapType " + S(type)); }
void C3DTerrax::SetDisplayOption(int id, bool on) { Record("SetDisplayOption " + S(id) + " " + S(on)); }
void C3DTerrax::ReloadAllSegments() { Record("ReloadAllSegments"); }
void C3DTerrax::RotateGlobe(float, float) { Record("RotateGlobe"); }
void C3DTerrax::DeleteSelected() { Record("DeleteSelected"); }
bool C3DTerrax::PickLayoutText(int, int) { return false; }
void C3DTerrax::SelectHoveredTown() {}
void C3DTerrax::DrawSceneForCapture() { Record("DrawSceneForCapture"); }
void C3DTerrax::SearchFieldEnter() { Record("SearchFieldEnter"); }
// The angle is left unwritten, so a caller may read it only after a true result.
bool C3DTerrax::GetRingAngle(int, int, SZ3DcomData&, float*) { return false; }
float C3DTerrax::TurnRingToPointer(SZ3DcomData&) { return mRingAngle; }
void C3DTerrax::PlaceSign(int cell, double, double) { Record("PlaceSign " + S(cell)); }
bool C3DTerrax::PickSign(int, int) { return false; }
void C3DTerrax::ShowSignTrim(bool) {}
void C3DTerrax::ClearMeasure() { Record("ClearMeasure"); }
void C3DTerrax::InitMessmodus() { Record("InitMessmodus"); }
void C3DTerrax::LeaveMessmodus() { Record("LeaveMessmodus"); }
bool C3DTerrax::UpdateMeasuringPoint() { return false; }
void C3DTerrax::AddUserLegendColour(int index) { Record("AddUserLegendColour " + S(index)); }
// Opaque white for any index, and true, so a caller always has a colour to go on with.
bool C3DTerrax::GetPaletteColour(int32_t, float rgba[4]) {
  rgba[0] = rgba[1] = rgba[2] = rgba[3] = 1;
  return true;
}
void C3DTerrax::ClearTessObjects() { Record("ClearTessObjects"); }
void C3DTerrax::DeleteTessObjectsOfColour(int index) { Record("DeleteTessObjectsOfColour " + S(index)); }
void C3DTerrax::DeleteUserLegendRow(int row) { Record("DeleteUserLegendRow " + S(row)); }
void C3DTerrax::HideUserLegendEntries() { Record("HideUserLegendEntries"); }
void C3DTerrax::ShowUserLegendEntry(int32_t row, int32_t) { Record("ShowUserLegendEntry " + S(row)); }
// The index counts from 0 and the field names from 1: index 0 gives "UsrLegTxt1".
std::string C3DTerrax::GetUserLegendFieldName(int32_t index) { return "UsrLegTxt" + S(index + 1); }
void C3DTerrax::UpdatePanelStatus() {}
void C3DTerrax::ToggleFlight() { Record("ToggleFlight"); }
void C3DTerrax::StartFlight() { Record("StartFlight"); }
