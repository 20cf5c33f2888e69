// Smallest forms of the services of the streaming, the overlays, the interaction tools and the
// frame composition that the window procedure, the message loop and the start-up call. Each does
// the least with which the program starts, shows its level-0 globe with the interface and ends
// through the end screen; what it leaves out writes a trace line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "base/Debug.h"
#include "base/Exception.h"
#include "base/GraficsLoader.h"
#include "content/WinHttp.h"
#include "globe/Edition.h"
#include "globe/GlobalContext.h"
#include "globe/Paths.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"
#include "interaction/Z3DReslistInterface.h"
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

void Pending(const char* what) { gDebug << "(not yet part of the program) " << what << DEBUG_ENDL; }

// The interface on a 2D projection of the window.
void DrawInterfaceOnly(COpenGL& gl) {
  gl.SetOrtho2D();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  InterfaceCommand(EZ3DcomDraw, nullptr);
  InterfaceCommand(EZ3DcomDrawBackdraw, nullptr);
}

}  // namespace

// ---- the UI library

void C3DTerrax::UpdateUserLegendBox() { Pending("C3DTerrax::UpdateUserLegendBox"); }

void C3DTerrax::EndControlDrag() {
  gDraggedControl = SZ3DcomData();
  SZ3DcomData* slider = gReslistInterface ? gReslistInterface->Reference(REF_ZOOMBUTTON1) : nullptr;
  if (!slider) return;
  slider->mX = 0.5f;
  InterfaceCommand(EZ3DcomSetSliderValue, slider);
}

// ---- the streaming

GLuint* C3DTerrax::CreateSplitTextures(const char* file, int columns, int rows, const STextureParams& params) {
  GLuint* names = new GLuint[static_cast<size_t>(columns) * rows]();
  int32_t width = 0;
  int32_t height = 0;
  CGraficsLoader loader;
  unsigned char* pixels = loader.ReadGraficsFile(file, &width, &height, 24);
  if (!pixels || width < columns || height < rows) {
    delete[] pixels;
    gDebug << "***** C3DTerrax::CreateSplitTextures: cannot read " << (file ? file : "") << DEBUG_ENDL;
    return names;
  }
  // The loader gives a JPEG as red, green, blue rows from the top.
  const int pieceWidth = width / columns;
  const int pieceHeight = height / rows;
  std::vector<unsigned char> piece(static_cast<size_t>(pieceWidth) * pieceHeight * 3);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      for (int y = 0; y < pieceHeight; ++y) {
        const unsigned char* from =
            pixels + (static_cast<size_t>(r * pieceHeight + y) * width + static_cast<size_t>(c) * pieceWidth) * 3;
        std::memcpy(&piece[static_cast<size_t>(y) * pieceWidth * 3], from, static_cast<size_t>(pieceWidth) * 3);
      }
      CGL_Texture texture;
      texture.CreateFromRGB(piece.data(), pieceWidth, pieceHeight, &params);
      names[r * columns + c] = texture.mId;
    }
  }
  delete[] pixels;
  return names;
}

void C3DTerrax::LoadTextureCache() { Pending("C3DTerrax::LoadTextureCache"); }
void C3DTerrax::StartTextureThread() { Pending("C3DTerrax::StartTextureThread"); }
void C3DTerrax::StopTextureThread() {}
void C3DTerrax::ClearTexLoadList() {}
void C3DTerrax::CreatePositionTexture() { Pending("C3DTerrax::CreatePositionTexture"); }
// Level 0 only: the whole globe between the planes, with the depth buffer's resolution where it is.
void C3DTerrax::SetLevelClipPlanes() {
  mOpenGL->SetClipPlanes(1.0f, 500.0f);
  mOpenGL->SetPerspective();
}

// ---- the overlays

void C3DTerrax::LoadStringListFonts() { Pending("C3DTerrax::LoadStringListFonts"); }
void C3DTerrax::SetFont(int) { Pending("C3DTerrax::SetFont"); }
void C3DTerrax::LoadTextLists() { Pending("C3DTerrax::LoadTextLists"); }


void SetDefaultMaterial() {
  const GLfloat white[] = {1, 1, 1, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
}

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
  UpdateZoomSlider();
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

// ---- what the interaction tools and the documents ask of the other parts

bool C3DTerrax::FlyStep() { return false; }

void C3DTerrax::SetLineLayer(int layer, bool on) {
  SetLineLayerVisible(layer, on);
  Pending("C3DTerrax::SetLineLayer: the layer's tiles");
}
void C3DTerrax::SetMapType(int type) {
  mMapType = type;
  Pending("C3DTerrax::SetMapType: the base map's textures");
}
void C3DTerrax::SetDisplayOption(int, bool) { Pending("C3DTerrax::SetDisplayOption"); }
void C3DTerrax::ReloadAllSegments() { Pending("C3DTerrax::ReloadAllSegments"); }
void C3DTerrax::UpdateVisibleStrings() { gFrameDue = true; }
void C3DTerrax::RotateGlobe(double dx, double dy) {
  mRotX = std::max(-85.0, std::min(85.0, mRotX + dy * 0.5));
  mRotY += dx * 0.5;
  gFrameDue = true;
}
void C3DTerrax::DeleteSelected() { Pending("C3DTerrax::DeleteSelected"); }
bool C3DTerrax::PickLayoutText(int, int) { return false; }
void C3DTerrax::SelectHoveredTown() {}
void C3DTerrax::DrawSceneForCapture() { Pending("C3DTerrax::DrawSceneForCapture"); }
void C3DTerrax::SearchFieldEnter() { Pending("C3DTerrax::SearchFieldEnter"); }
bool C3DTerrax::GetRingAngle(int, int, SZ3DcomData*, float*) { return false; }
float C3DTerrax::TurnRingToPointer(SZ3DcomData*) { return mRingAngle; }
void C3DTerrax::PlaceSign(int, double, double) { Pending("C3DTerrax::PlaceSign"); }
bool C3DTerrax::PickSign(int, int) { return false; }
void C3DTerrax::ShowSignTrim(bool) {}
void C3DTerrax::ClearMeasure() {
  mMeasureDrawing.RemoveAll();
  mCurrentLeg = nullptr;
  mMessKreisList.Clear();
  mAktLine = nullptr;
}
void C3DTerrax::InitMessmodus() { Pending("C3DTerrax::InitMessmodus"); }
void C3DTerrax::LeaveMessmodus() { ResetDrawTools(); }
bool C3DTerrax::UpdateMeasuringPoint() {
  Pending("C3DTerrax::UpdateMeasuringPoint");
  return false;
}
void CMessKreis::SetStart(double, double) { mEndSet = true; }
void CMessKreis::SetEnd(double, double) {}
CMessKreis* CMessKreisList::NewCircle() { return AddTail(new CMessKreis); }
void CMessKreisList::Clear() { RemoveAll(); }
void C3DTerrax::AddUserLegendColour(int) { Pending("C3DTerrax::AddUserLegendColour"); }
void C3DTerrax::GetPaletteColour(int index, float rgba[4]) {
  const float* c = kUserPalette[IsPaletteIndex(index) ? index : 0];
  for (int i = 0; i < 4; ++i) rgba[i] = c[i];
}
void C3DTerrax::ClearTessObjects() { Pending("C3DTerrax::ClearTessObjects"); }
void C3DTerrax::DeleteTessObjectsOfColour(int) { Pending("C3DTerrax::DeleteTessObjectsOfColour"); }
void C3DTerrax::DeleteUserLegendRow(int) { Pending("C3DTerrax::DeleteUserLegendRow"); }
void C3DTerrax::HideUserLegendEntries() { Pending("C3DTerrax::HideUserLegendEntries"); }
void C3DTerrax::ShowUserLegendEntry(int32_t, int32_t) { Pending("C3DTerrax::ShowUserLegendEntry"); }
std::string C3DTerrax::GetUserLegendFieldName(int32_t index) {
  char name[24];
  std::snprintf(name, sizeof(name), "UsrLegTxt%02d", index + 1);
  return name;
}
void C3DTerrax::UpdatePanelStatus() {}
void C3DTerrax::ToggleFlight() { Pending("C3DTerrax::ToggleFlight"); }
void C3DTerrax::StartFlight() { Pending("C3DTerrax::StartFlight"); }

// ---- the frames

void COpenGL::DrawFrame() {
  C3DTerrax* globe = Terrax3D;
  if (!globe) return;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The planes around the globe from the camera's height above it (globe units).
  const float height = gContext.gZoomDistanceKm / 255.12f;
  SetPerspectiveNearFar(std::max(0.005f, height * 0.5f), height + 60.0f);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gContext.mCamera.LookAt();
  glTranslated(globe->mTransX, globe->mTransY, globe->mTransZ);
  glRotated(globe->mRotX, 1, 0, 0);
  glRotated(globe->mRotY, 0, 1, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  if (globe->mErde[0]) globe->mErde[0]->Draw();
  DrawInterfaceOnly(*this);
  if (!gContext.mPrintGL) {
    SwapBuffers();
    return;
  }
  // Print mode: the level-0 globe is complete at once.
  glFlush();
  const bool written = WriteScreenshotTga(gContext.mPrintFile.c_str());
  if (!written) ShowMessageBox(("Fehler beim Schreiben der Datei " + gContext.mPrintFile).c_str());
  plat::ExitProcess(written ? 0 : 1);
}

void COpenGL::DrawEndScreen() {
  if (gContext.mPrintGL) return;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawInterfaceOnly(*this);
  glFlush();
  SwapBuffers();
}

void COpenGL::IntroAction() {
  if (gContext.mPrintGL) return;
  gDebug << "COpenGL::IntroAction START" << DEBUG_ENDL;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawInterfaceOnly(*this);
  plat::SleepMs(1);
  glFlush();
  SwapBuffers();
  gDebug << "COpenGL::IntroAction OK" << DEBUG_ENDL;
}
