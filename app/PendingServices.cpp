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
#include "globe/Paths.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "platform/library.h"
#include "platform/messagebox.h"
#include "platform/process.h"
#include "platform/sync.h"

namespace {

// Something the frame shows changed: the next tick of the loop draws.
bool gFrameDue = true;
// The pointer of the last mouse message and of the right-button drag.
int gLastX = 0;
int gLastY = 0;

int PointX(intptr_t p) { return plat::GET_X_LPARAM(p); }
int PointY(intptr_t p) { return plat::GET_Y_LPARAM(p); }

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
void C3DTerrax::UpdateUserLegendBox() { Pending("C3DTerrax::UpdateUserLegendBox"); }
void C3DTerrax::QueueButtonRelease(const char*, int) { Pending("C3DTerrax::QueueButtonRelease"); }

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

void C3DTerrax::EndControlDrag() {
  if (mRegisteredRefs.size() <= 9) return;
  SZ3DcomData& slider = *mRegisteredRefs[9];  // "ZoomButton1"
  slider.mX = 0.5f;
  InterfaceCommand(EZ3DcomSetSliderValue, &slider);
}

void C3DTerrax::UpdateZoomSlider() {
  if (mRegisteredRefs.size() <= 10 || gContext.gZoomDistanceKm <= 0) return;
  SZ3DcomData& slider = *mRegisteredRefs[10];  // "ZoomButton2"
  const double a = gContext.gZoomDistanceKm;
  slider.mX = a < 0.3 ? 0.0f : static_cast<float>(std::pow((a - 0.3) / 12800.0, 0.2));
  InterfaceCommand(EZ3DcomSetSliderValue, &slider);
}

void C3DTerrax::ShowMainKnot() {
  InterfaceCommand(EZ3DcomActivateKnot, const_cast<char*>("MainKnot"));
  mRenderMode = 0;
  if (gMainWindow.mArrowCursor) plat::SetCursor(static_cast<plat::HCURSOR>(gMainWindow.mArrowCursor));
  gFrameDue = true;
}


// ---- the overlays

void C3DTerrax::LoadStringListFonts() { Pending("C3DTerrax::LoadStringListFonts"); }
void C3DTerrax::SetFont(int) { Pending("C3DTerrax::SetFont"); }
void C3DTerrax::LoadTextLists() { Pending("C3DTerrax::LoadTextLists"); }


// ---- the interaction tools

void C3DTerrax::InitSigns() { Pending("C3DTerrax::InitSigns"); }
void C3DTerrax::InitSignTableau() { Pending("C3DTerrax::InitSignTableau"); }
void C3DTerrax::CreatePipe() { Pending("C3DTerrax::CreatePipe"); }

void C3DTerrax::ProcessPipeMessage(uintptr_t, char* payload) {
  Pending("C3DTerrax::ProcessPipeMessage");
  delete[] payload;
}

bool C3DTerrax::PollBoard(plat::GLWindow*, uint32_t, uintptr_t, intptr_t) { return false; }

void C3DTerrax::TimerTick(uintptr_t timerId, bool fromWindowProc) {
  if (gModalActive || timerId != 1) return;
  if (InterfaceCommand(EZ3DcomTooltipTick, nullptr) != 0) gFrameDue = true;
  // The streaming trigger: a round while one is wanted and no countdown runs; a running countdown
  // ends in the level of the view and a wanted round.
  if (mRenderMode == 0) {
    if (gStreamingRequested && mRefreshCountdown == 0) {
      ReloadCache2();
    } else if (mRefreshCountdown > 0 && --mRefreshCountdown == 0) {
      GetLevelParams();
      gStreamingRequested = true;
    }
  }
  if (fromWindowProc || !gFrameDue) return;
  Redraw();
}

void C3DTerrax::Redraw() {
  if (!mReady) return;
  gFrameDue = false;
  if (mRenderMode == 0) mOpenGL->DrawFrame();
  if (mRenderMode == 2) mOpenGL->DrawEndScreen();
}

void C3DTerrax::Action(int, int) {
  gContext.gZoomDistanceKm = std::min(12800.0f, std::max(15.0f, gContext.gZoomDistanceKm));
  mTransZ = gContext.gZoomDistanceKm / 255.12 - 35.0;
  GetLevelParams();
  UpdateZoomSlider();
  mLabelHold = true;
  mRefreshCountdown = 30;  // a streaming round follows when it has run down
  gFrameDue = true;
}

void C3DTerrax::OnResize(plat::GLWindow* window, int width, int height, bool redraw) {
  if (width <= 0 || height <= 0) return;
  InterfaceCommand(width >= 960 ? EZ3DcomActivate : EZ3DcomDeactivate, const_cast<char*>("VelmoraImgBt"));
  mOpenGL->Resize(width, height);
  plat::GetClientRect(window, &gMainWindow.mClientRect);
  plat::GetWindowRect(window, &gMainWindow.mWindowRect);
  gContext.mWindowWidth = width;
  gContext.mWindowHeight = height;
  gHostBlock.mWidth = width;
  gHostBlock.mHeight = height;
  InterfaceCommand(EZ3DcomAdjust, nullptr);
  gFrameDue = true;
  if (redraw) Redraw();
}

void C3DTerrax::OnCloseRequest() {
  if (gContext.mPrintGL) {
    gQuitRequested = true;
    plat::PostQuitMessage(0);
    return;
  }
  mRenderMode = 2;
  StopTextureThread();
  for (const char* knot : {"SuchlistKnot", "DokulistKnot", "TranspSliderKnot", "SmartBoardKnot"}) {
    InterfaceCommand(EZ3DcomDeactivateKnot, const_cast<char*>(knot));
  }
  SZ3DcomData tools;
  tools.mName = "ToolButton";
  InterfaceCommand(EZ3DcomResetRadioGroup, &tools);
  InterfaceCommand(EZ3DcomActivateKnot, const_cast<char*>("EndKnot"));
  InterfaceCommand(EZ3DcomAdjust, nullptr);
  InterfaceCommand(EZ3DcomLoadTableau, const_cast<char*>("TabEnd"));
  Redraw();
}

void C3DTerrax::GetMinMaxInfo(plat::MINMAXINFO* info) {
  if (!info) return;
  info->ptMinTrackSize = plat::POINT{800, 480};
  const bool one = plat::GetSystemMetrics(plat::SM_CMONITORS) <= 1;
  const plat::POINT most{plat::GetSystemMetrics(one ? plat::SM_CXMAXIMIZED : plat::SM_CXVIRTUALSCREEN),
                         plat::GetSystemMetrics(one ? plat::SM_CYMAXIMIZED : plat::SM_CYVIRTUALSCREEN)};
  info->ptMaxSize = most;
  info->ptMaxTrackSize = most;
  info->ptMaxPosition = plat::POINT{0, 0};
}

void C3DTerrax::NcMouseMove(intptr_t) {}

void C3DTerrax::MouseMove(intptr_t point) {
  const int x = PointX(point);
  const int y = PointY(point);
  if (mRightDrag) {
    // The globe turns under the pointer.
    mRotY += (x - gLastX) * 0.25;
    mRotX = std::max(-90.0, std::min(90.0, mRotX + (y - gLastY) * 0.25));
    gFrameDue = true;
  }
  gLastX = x;
  gLastY = y;
  const int32_t at[2] = {x, y};
  InterfaceCommand(EZ3DcomMouseMove, const_cast<int32_t*>(at));
  gFrameDue = true;
}

void C3DTerrax::LeftButtonDown(intptr_t point) {
  mLeftButtonDown = true;
  MouseMove(point);
  SZ3DcomData click;
  if (InterfaceCommand(EZ3DcomLeftMouseClick, &click) == 0) return;
  if (click.mName == "JaButton") ExecuteCommand(78, 0);
  if (click.mName == "NeinButton") ExecuteCommand(79, 0);
  gFrameDue = true;
}

void C3DTerrax::LeftButtonUp(intptr_t) {
  mLeftButtonDown = false;
  gFrameDue = true;
}

void C3DTerrax::RightButtonDown(intptr_t point) {
  mRightDrag = true;
  gLastX = PointX(point);
  gLastY = PointY(point);
}

void C3DTerrax::RightButtonUp() {
  mRightDrag = false;
  Redraw();
}

void C3DTerrax::MiddleButtonDown(intptr_t) {}
void C3DTerrax::MiddleButtonUp() {}

void C3DTerrax::MouseWheel(int delta, bool) {
  const int16_t notches = static_cast<int16_t>(delta);
  gContext.gZoomDistanceKm *= notches > 0 ? 0.85f : 1.0f / 0.85f;
  Action(0, 0);
}

void C3DTerrax::KeyDown(uintptr_t, intptr_t) {}
void C3DTerrax::KeyUp(uintptr_t) {}

void C3DTerrax::WmChar(uintptr_t character, intptr_t) {
  const uint8_t c = static_cast<uint8_t>(character);
  InterfaceCommand(EZ3DcomKeyInput, const_cast<uint8_t*>(&c));
  gFrameDue = true;
}

void C3DTerrax::OnGmsg(uintptr_t, intptr_t) { Pending("C3DTerrax::OnGmsg"); }

void C3DTerrax::Finish(bool saveSettings) {
  gDebug << "C3DTerrax::Finish() START" << DEBUG_ENDL;
  if (saveSettings) SaveParamsDb(CPaths::MakePath(gContext.mSettPath, "settings.txt").c_str());
  if (mOpenGL) mOpenGL->ReleaseContext();
  if (gWinHttp) gWinHttp->CloseConnection();
  gDebug << "C3DTerrax::Finish OK" << DEBUG_ENDL;
}
