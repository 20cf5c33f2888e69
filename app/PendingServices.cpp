// Smallest forms of the services of the streaming, the overlays, the interaction tools and the
// frame composition that the window procedure, the message loop and the start-up call. Each does
// the least with which the program starts, shows its level-0 globe with the interface and ends
// through the end screen; what it leaves out writes a trace line.
#include "app/PendingServices.h"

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

// The interface on a 2D projection of the window.
void DrawInterfacePass(COpenGL& gl) {
  gl.SetOrtho2D();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  glColor4f(1, 1, 1, 1);
  InterfaceCommand(EZ3DcomDraw, nullptr);
  InterfaceCommand(EZ3DcomDrawBackdraw, nullptr);
}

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


// The tiles the view shows, listed only in the streaming's debug output.
void C3DTerrax::DebugShowVisibleSegments() {}

// A surface point under the renderer's matrices of the last frame.
void C3DTerrax::ProjectLonLat(float lon, float lat, float* x, float* y, float* z) {
  float p[3];
  LonLatToGlobe(lon, lat, p, 25, 25, 0);
  GLdouble wx = 0, wy = 0, wz = 0;
  gluProject(p[0], p[1], p[2], mOpenGL->mModelview, mOpenGL->mProjection, mOpenGL->mViewport, &wx, &wy, &wz);
  if (x) *x = static_cast<float>(wx);
  if (y) *y = static_cast<float>(wy);
  if (z) *z = static_cast<float>(wz);
}

float GetLabelScale() { return gContext.gZoomDistanceKm / 90.0f; }

void SetDefaultMaterial() {
  const GLfloat white[] = {1, 1, 1, 1};
  SetMaterialColor(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, white);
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

// ---- the view motion

// Half the deltas, the horizontal one widened towards the poles, turned by the heading, go to the
// rotations and become their velocities; the latitude stays within 85 degrees.
void C3DTerrax::RotateGlobe(double dx, double dy) {
  const double c = std::cos(mRotX * 3.141592653589793 / 180.0);
  const double hx = dx * 0.5 / (std::fabs(c) > 1e-6 ? c : 1e-6), hy = dy * 0.5;
  const double h = mRotZ * 3.141592653589793 / 180.0;
  const double ry = hx * std::cos(h) - hy * std::sin(h);
  const double rx = hx * std::sin(h) + hy * std::cos(h);
  mRotY += ry;
  mRotX = std::max(-85.0, std::min(85.0, mRotX - rx));
  mRotVelocityY = ry;
  mRotVelocityX = -rx;
  if (mRefreshCountdown == 0) mRefreshCountdown = 30;
  mViewChanged = true;
}

void C3DTerrax::UpdateLonLat() {
  double lon = std::fmod(-mRotY - 90.0, 360.0);
  if (lon < -180.0) lon += 360.0;
  if (lon > 180.0) lon -= 360.0;
  mLongitude = static_cast<float>(lon);
  mLatitude = static_cast<float>(std::max(-90.0, std::min(90.0, -mRotX)));
}

bool C3DTerrax::FlyStep() {
  if (mFlyStep < mFlySteps) Pending("C3DTerrax::FlyStep");  // a flight is wanted
  return false;
}
void C3DTerrax::SetMapType(int type) {
  Pending("C3DTerrax::SetMapType");
  mMapType = type;
}
void C3DTerrax::SetDisplayOption(int, bool) { Pending("C3DTerrax::SetDisplayOption"); }
bool C3DTerrax::ReloadCache2() { return false; }
void C3DTerrax::GetLevelParams() {}
void C3DTerrax::StartAnimation(int) { Pending("C3DTerrax::StartAnimation"); }
bool C3DTerrax::PickLayoutText(int, int) { return false; }
void C3DTerrax::MoveLayoutText(double, double) {}
void C3DTerrax::DeleteSelected() {
  DeleteSelectedSign();
  Redraw();
}
void C3DTerrax::Activate3DObject(const char*, double, double) { Pending("C3DTerrax::Activate3DObject"); }

// ---- the frames

void COpenGL::DrawInterfaceOnly() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawInterfacePass(*this);
  glFlush();
  SwapBuffers();
}
void COpenGL::DrawSceneForCapture() { Pending("COpenGL::DrawSceneForCapture"); }
void COpenGL::DrawEarthOnly() { Pending("COpenGL::DrawEarthOnly"); }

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
  if (globe->mErde[0]) {
    // The base earth's own matrix turns its tile grid onto the longitudes.
    glPushMatrix();
    glMultMatrixd(globe->mErde[0]->mMatrix);
    globe->mErde[0]->Draw();
    glPopMatrix();
  }
  DrawInterfacePass(*this);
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
  DrawInterfacePass(*this);
  glFlush();
  SwapBuffers();
}

void COpenGL::IntroAction() {
  if (gContext.mPrintGL) return;
  gDebug << "COpenGL::IntroAction START" << DEBUG_ENDL;
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  DrawInterfacePass(*this);
  plat::SleepMs(1);
  glFlush();
  SwapBuffers();
  gDebug << "COpenGL::IntroAction OK" << DEBUG_ENDL;
}
