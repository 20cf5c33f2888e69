// Smallest forms of the services of the overlays and the interaction tools that the window
// procedure, the message loop and the start-up call. Each does the least with which the program
// starts, shows its globe with the interface and ends through the end screen; what it leaves out
// writes a trace line.
#include "app/PendingServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/Debug.h"
#include "base/Exception.h"
#include "content/WinHttp.h"
#include "globe/Edition.h"
#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/LineTile.h"
#include "globe/Paths.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace {

bool SearchPlaced(const char* name, SZ3DcomData& record) {
  record = SZ3DcomData();
  record.mName = name;
  return InterfaceCommand(EZ3DcomSearchChild, &record) != 0 && record.mObject != nullptr;
}

void Pending(const char* what) { gDebug << "(not yet part of the program) " << what << DEBUG_ENDL; }

}  // namespace

// ---- the UI library

bool InitZ3DResource(const char* descriptionPath, SZ3DHostBlock* host) {
  static std::unique_ptr<plat::Library> library;  // loaded until the process ends
  const std::string path = plat::ProgramLibraryPath("Z3DResourceList.dll");
  library = plat::Library::Open(path);
  if (!library) plat::ShowBox(nullptr, path + " DLL nicht gefunden", "CZ3DReslistInterface", plat::MB_OK);
  void* entry = library ? library->Symbol("SendCommand") : nullptr;
  if (!entry) {
    plat::ShowBox(nullptr, "InitZ3DResource() nicht gefunden", "CZ3DReslistInterface", plat::MB_OK);
    return false;
  }
  gInterfaceCommand = reinterpret_cast<Z3DSendCommandFn>(entry);
  // The interaction tools reach the library through their binding, on the same entry.
  gReslistInterface = new CZ3DReslistInterface;  // never freed, as the program's
  gReslistInterface->Bind(gInterfaceCommand, host);
  InterfaceCommand(EZ3DcomInit, host);
  InterfaceCommand(EZ3DcomReadResource, const_cast<char*>(descriptionPath));
  return true;
}

void C3DTerrax::RegisterChild(const char* name) {
  auto* record = new SZ3DcomData;
  record->mName = name;
  if (InterfaceCommand(EZ3DcomSearchChild, record) == 0 || !record->mObject) {
    delete record;
    throw CException(1, name);
  }
  mRegisteredRefs.push_back(record);
}

void C3DTerrax::RegisterResource(const char* name) {
  auto* record = new SZ3DcomData;
  record->mName = name;
  if (InterfaceCommand(EZ3DcomSearchResource, record) == 0 || !record->mObject) {
    delete record;
    throw CException(1, name);
  }
  mRegisteredRefs.push_back(record);
}

void C3DTerrax::SetText(const char* name, const char* text) {
  SZ3DcomData record;
  if (!SearchPlaced(name, record)) return;
  record.mText = text ? text : "";
  record.mFlags = 0;
  InterfaceCommand(EZ3DcomSetString, &record);
}

void C3DTerrax::InitButtonMapLegend() { Pending("C3DTerrax::InitButtonMapLegend"); }
void C3DTerrax::InitButtonMapMain() { Pending("C3DTerrax::InitButtonMapMain"); }
void C3DTerrax::InterfaceRequest(int kind, int, int) { Pending("C3DTerrax::InterfaceRequest"); }
void C3DTerrax::SwitchLandschaftsName(int, bool) { Pending("C3DTerrax::SwitchLandschaftsName"); }
void C3DTerrax::ExecuteCommand(int buttonId, int) {
  switch (buttonId) {
    case 78:  // the end screen's yes button
      gQuitRequested = true;
      plat::PostQuitMessage(0);
      break;
    case 79:  // its no button
      ShowMainKnot();
      InterfaceCommand(EZ3DcomUnloadTableau, const_cast<char*>("TabEnd"));
      Action(0, 0);
      break;
    default:
      Pending("C3DTerrax::ExecuteCommand");
      break;
  }
}

void C3DTerrax::UpdateZoomSlider() {
  if (mRegisteredRefs.size() <= 10 || gContext.gZoomDistanceKm <= 0) return;
  SZ3DcomData& slider = *mRegisteredRefs[10];  // "ZoomButton2"
  const double a = gContext.gZoomDistanceKm;
  slider.mX = a < 0.3 ? 0.0f : static_cast<float>(std::pow((a - 0.3) / 12800.0, 0.2));
  InterfaceCommand(EZ3DcomSetSliderValue, &slider);
}


// ---- the interaction tools

void C3DTerrax::NcMouseMove(intptr_t) {}

// The press as the pointer moves see it; the end screen's two buttons.
void C3DTerrax::LeftButtonDown(intptr_t point) {
  if (gModalActive) return;
  mMouseX = mPressX = mPrevX = plat::LOWORD(static_cast<uintptr_t>(point));
  mMouseY = mPressY = mPrevY = plat::HIWORD(static_cast<uintptr_t>(point));
  mLeftButtonDown = true;
  mMoved = false;
  mRotVelocityX = mRotVelocityY = 0;
  // The library's hover at the press is what its click reports.
  const int32_t at[2] = {mMouseX, mMouseY};
  InterfaceCommand(EZ3DcomMouseMove, const_cast<int32_t*>(at));
  SZ3DcomData click;
  if (InterfaceCommand(EZ3DcomLeftMouseClick, &click) == 0) return;
  mObjectClicked = true;
  if (click.mName == "JaButton") ExecuteCommand(78, 0);
  if (click.mName == "NeinButton") ExecuteCommand(79, 0);
  Redraw();
}

void C3DTerrax::LeftButtonUp(intptr_t) {
  if (gModalActive) return;
  mLeftButtonDown = false;
  mTurning = false;
  mObjectClicked = false;
  mHeldButton = 0;
  EndControlDrag();
  mBothBuffers = true;
  Redraw();
}

void C3DTerrax::MiddleButtonDown(intptr_t) {}
void C3DTerrax::MiddleButtonUp() {}
void C3DTerrax::SetStiftDown() { Pending("C3DTerrax::SetStiftDown"); }
void C3DTerrax::SetStiftVertex() { Pending("C3DTerrax::SetStiftVertex"); }
void C3DTerrax::ResetDrawTools() { Pending("C3DTerrax::ResetDrawTools"); }
void C3DTerrax::ClearPenAndMeasure() {
  mStiftMode = 0;
  mAktMessKreis = nullptr;
  mMeasureDrawing.RemoveAll();
  mMessKreisList.Clear();
}

// The view fields become the place (longitude, latitude), the altitude when it is not negative; then
// the view action.
void C3DTerrax::GotoPosition(double longitude, double latitude, double altitude) {
  mRotY = -longitude - 90.0;
  mRotX = -latitude;
  if (altitude >= 0) gContext.gZoomDistanceKm = static_cast<float>(altitude);
  Action(0, 1);
}

void C3DTerrax::Activate3DObject(const char*, double, double) { Pending("C3DTerrax::Activate3DObject"); }

