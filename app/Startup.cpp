#include "app/Startup.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/MainWindow.h"
#include "base/Debug.h"
#include "base/Exception.h"
#include "base/FileIO.h"
#include "content/WinHttp.h"
#include "globe/GlobalContext.h"
#include "globe/Paths.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/process.h"

namespace {

// The default settings files of the program folder.
constexpr const char kDefaultSettings[] = "Settings/Settings.txt";
constexpr const char kDefaultServer[] = "Settings/Server.txt";

// Searches a placed element by name; true when the interface has it.
bool SearchChild(const char* name, SZ3DcomData& record) {
  record = SZ3DcomData();
  record.mName = name;
  return InterfaceCommand(EZ3DcomSearchChild, &record) != 0 && record.mObject != nullptr;
}

// A cursor of the program's folder (a PNG picture) with its hot spot; null when it cannot be read.
plat::HCURSOR LoadProgramCursor(const char* file, bool hotSpotInTheMiddle) {
  std::vector<unsigned char> rgba;
  int width = 0;
  int height = 0;
  if (!ReadProgramPicture(file, &rgba, &width, &height)) return nullptr;
  const int hotX = hotSpotInTheMiddle ? width / 2 : 0;
  const int hotY = hotSpotInTheMiddle ? height / 2 : height - 1;
  return plat::CreateCursorFromPixels(rgba.data(), width, height, hotX, hotY, file);
}

}  // namespace

void EndWithMessage(const std::string& text) {
  ShowMessageBox(text.c_str());
  plat::ExitProcess(1);
}

// ---- the global parameters

void InitGlobalParameters(C3DTerrax& globe) {
  gDebug << "InitGlobalParameters START" << DEBUG_ENDL;
  if (!CPaths::InitUserPath(gContext)) {
    ShowMessageBox("Fehler: Benutzer-Pfad konnte nicht gefunden werden");
    globe.Finish(false);
    plat::ExitProcess(1);
  }
  LoadSettingsFiles(globe);
  InitWinHttp(gContext.gProxyRecord, [](const std::string& text) { ShowMessageBox(text.c_str()); });
  gDebug << "InitGlobalParameters OK" << DEBUG_ENDL;
}

void LoadSettingsFiles(C3DTerrax& globe) {
  const std::string settings = CPaths::MakePath(gContext.mSettPath, "settings.txt");
  // The settings tool writes this spelling; the file layer finds a "Server.txt" as well.
  const std::string server = CPaths::MakePath(gContext.mSettPath, "server.txt");
  if (!CFileIO::Exists(settings.c_str())) CopyDefaultFile(kDefaultSettings, settings.c_str());
  if (!CFileIO::Exists(server.c_str())) CopyDefaultFile(kDefaultServer, server.c_str());
  CopyFlightTargets();

  globe.LoadParams(settings.c_str());
  globe.LoadServerParams(server.c_str());

  // Whatever the file said: the relief on, the urban areas off, the layout on.
  globe.SetOption(OPTION_PROFILE, true);
  globe.SetOption(OPTION_URBANSPRAWLS, false);
  gContext.mServerScript = "/cgi-bin/segloader8t";
  globe.mStartBox[0] = 2.4372f;
  globe.mStartBox[1] = 56.6136f;
  globe.mStartBox[2] = 18.9554f;
  globe.mStartBox[3] = 46.5264f;
  NormalizeLonLatBox(globe.mStartBox);
  globe.SetOption(OPTION_LAYOUT, true);
}

bool CopyDefaultFile(const char* source, const char* target) {
  if (CFileIO::CopyFile(source, target)) return true;
  const bool sourceExists = CFileIO::Exists(source);
  char text[2048];
  std::snprintf(text, sizeof text, "Fehler beim Kopieren der Datei %s nach %s %s", source, target,
                sourceExists ? "(Quelldatei existiert)" : "(Quelldatei existiert nicht)");
  EndWithMessage(text);
}

void CopyFlightTargets() {
  for (int i = 2; i <= 9; ++i) {
    const std::string name = "f" + std::to_string(i) + ".gv3";
    const std::string target = CPaths::MakePath(gContext.mSettPath, name);
    if (CFileIO::Exists(target.c_str())) continue;
    CFileIO::CopyFile(("Flugziele/" + name).c_str(), target.c_str());
  }
}

void NormalizeLonLatBox(float box[4]) {
  if (box[0] > box[2]) std::swap(box[0], box[2]);
  if (box[1] > box[3]) std::swap(box[1], box[3]);
}

std::string ResolveResourceFile(const char* name) {
  const std::string path = std::string("resource-mnk/") + (name ? name : "");
  if (!CFileIO::Exists(path.c_str())) EndWithMessage("Datei nicht gefunden: " + path);
  return path;
}

// ---- the OpenGL context

bool C3DTerrax::InitTerrax(plat::GLWindow* window, int width, int height) {
  gDebug << "C3DTerrax::InitTerrax START" << DEBUG_ENDL;
  bool ok = false;
  if (gContext.mPrintGL) {
    ok = mOpenGL->StartRenderToBitmap(window, gContext.mPrintWidth, gContext.mPrintHeight);
  } else {
    ok = mOpenGL->InitOpenGL(window, width, height);
    mOpenGL->mBarHeight = 64;
  }
  mMaxAnisotropy = mOpenGL->mMaxAnisotropy;
  gDebug << "C3DTerrax::InitTerrax " << (ok ? "OK" : "FAILED") << DEBUG_ENDL;
  return ok;
}

// ---- the objects

void C3DTerrax::SetLoadBar(SZ3DcomData* bar, int percent, int fullWidth) {
  if (!bar || !bar->mObject) return;
  const long long width = static_cast<long long>(fullWidth) * percent / 100;
  bar->mX = static_cast<float>(std::min<long long>(width, fullWidth));
  bar->mFlags = 1;  // the width only
  InterfaceCommand(EZ3DcomSetBoxSize, bar);
}

void C3DTerrax::InitObjects() {
  gDebug << "C3DTerrax::InitObjects START" << DEBUG_ENDL;
  // 1. The version line of the loading screen.
  SetText("VersionStr", (std::string("Version: ") + kProgramVersion).c_str());

  // 2. The load bar: its frame's width minus the border, read once.
  SZ3DcomData frame;
  int fullWidth = 0;
  if (SearchChild("LoadBox0", frame)) {
    InterfaceCommand(EZ3DcomGetBoxSize, &frame);
    fullWidth = std::max(0, static_cast<int>(frame.mX) - 2);
  }
  SZ3DcomData bar;
  SearchChild("LoadBox1", bar);
  SetLoadBar(&bar, 0, fullWidth);

  // 3, 4.
  DisableConfiguredElements();
  mOpenGL->IntroAction();

  // 5. Cursors, colour, cameras, material.
  mTurnCursor = LoadProgramCursor("files/cursor_drehen.png", true);
  mPenCursor = LoadProgramCursor("files/cursor_stift.png", false);
  glColor4f(1, 1, 1, 1);
  CGL_MatObject<double>::Matrix4Identity(gContext.mCamera.mRotation.mMatrix);
  CGL_MatObject<double>::Matrix4Identity(mOrientationCamera.mRotation.mMatrix);
  SetDefaultMaterial();

  // 6. The character map for comparing names; the town fonts carry the six town-class symbols at
  // 163 to 168, which must compare as themselves.
  gContext.mStringCompare.LoadFilter("FontsNeu/Alphabet,txt");
  for (int c = 163; c <= 168; ++c) {
    gContext.mStringCompare.Set(static_cast<unsigned char>(c), static_cast<unsigned char>(c));
  }

  // 7. The globe's font: Arial of normal weight, height 25.
  mFont = mOpenGL->MakeFont(8, 25, 0xFFFFFF, 0, 0);

  // 8. The motorway texture of the line layers; the second record stays empty.
  const STextureParams linear{GL_LINEAR, GL_LINEAR, false, false};
  mMotorwayTextures[0].LoadTransparentTexture("files/autobahn.tga", "files/a_autobahn.tga", &linear);
  mMotorwayTextures[1] = CGL_Texture();
  gContext.mMotorwayTextures[0] = mMotorwayTextures[0].mId;
  gContext.mMotorwayTextures[1] = 0;

  // 9. The drawing pen, the first element of the first 3D object list.
  C3DObjectListElem* pen = m3DObjectLists[0].AddTail();
  pen->mScale = 0.5f;
  pen->OpenFile3D("files/Stift2.3dl");
  pen->SetOverrideColor(0.4f, 0.4f, 0.4f, 1.0f);
  pen->MakeDisplayList();
  CGL_MatObject<double>::Matrix4Identity(pen->mMatrix);
  CGL_MatObject<double>::Matrix4Translate(pen->mMatrix, 0.0, 25.85, 0.0);
  CGL_MatObject<double>::Matrix4RotateZ(pen->mMatrix, -30.0);
  CGL_MatObject<double>::Matrix4Scale(pen->mMatrix, 0.5);
  pen->mFlags &= ~(OBJ_BUILT | OBJ_ANIMATED);
  pen->mObjectId = 20000;
  gPenObject = pen;

  // 11, 12. The relief patches and the earth objects.
  InitProfilePatches();
  InitErde();
  InitErde2();
  CreatePositionTexture();

  // 13.
  SetLoadBar(&bar, 5, fullWidth);
  mOpenGL->IntroAction();

  // 14. The small orientation globe.
  mErdeSmall.CreateTexturedSphere(14.5f, 64, 64, "files/LevelK.tga", nullptr);
  mErdeSmall.MakeDisplayList();
  CGL_MatObject<double>::Matrix4Identity(mErdeSmall.mMatrix);
  CGL_MatObject<double>::Matrix4RotateX(mErdeSmall.mMatrix, 90.0);

  // 15-17. The fonts: the label fonts mipmapped, the small fonts exact; the small fonts' glyph
  // rectangles widened.
  mLabelFontParams = STextureParams{GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, true, false};
  mSmallFontParams = STextureParams{GL_NEAREST, GL_NEAREST, false, false};
  LoadStringListFonts();
  struct SWiden {
    int font, dx0, dy0, dx1, dy1;
  };
  for (const SWiden& w : {SWiden{9, -2, -2, 2, 2}, SWiden{10, -3, -2, 3, 2}, SWiden{11, -2, -2, 2, 2}}) {
    SetFont(w.font);
    if (CTextureTableau* font = mTableauList.GetTab(w.font)) {
      font->AdjustRects(w.dx0, w.dy0, w.dx1, w.dy1, 1);
      font->MakeTexCoords();
    }
  }
  gTownFont = mTableauList.GetTab(9);
  gTownFontSelected = mTableauList.GetTab(10);

  // 18, 19.
  InitSigns();
  LoadTextLists();
  SetLoadBar(&bar, 5, fullWidth);
  mOpenGL->IntroAction();

  // 20. The user's texts on the globe.
  mUserTexts.SetParams(25.0, 25.0, 200000, 1);
  mUserTexts.mParams.mFlags |= OBJ_BUILT | OBJ_VISIBLE;

  // 21.
  SetLoadBar(&bar, 6, fullWidth);
  mOpenGL->IntroAction();
  SetLoadBar(&bar, 7, fullWidth);
  mOpenGL->IntroAction();

  // 22. The texture cache: 256 slots of 256 x 256, every flag clear.
  for (int i = 0; i < CTextureCache::kSlotCount; ++i) {
    mTextureCache.CreateSlot(CTextureCache::kSlotSize, CTextureCache::kSlotSize, i, CTextureCache::kSlotCount);
  }
  mTextureCache.ClearFlags();

  // 23. The interface elements the frame addresses by index, registered anew in their order.
  try {
    if (gReslistInterface) gReslistInterface->RegisterStartupReferences();
  } catch (const CException& e) {
    EndWithMessage(std::string("Objekt nicht gefunden: ") + (e.mText ? e.mText : ""));
  }

  // 24-28. The spring slider in its middle, the texture worker (always), the interface from the
  // parameters, the view from the loaded zoom distance.
  EndControlDrag();
  SetOption(OPTION_TEXTHREAD, true);
  StartTextureThread();
  SetTerraxFlags();
  Action(0, 0);
  UpdateZoomSlider();
  mTransZ = gContext.gZoomDistanceKm / 255.12 - 35.0;  // 255.12 km per globe unit

  // 29.
  SetLoadBar(&bar, 100, fullWidth);
  mOpenGL->IntroAction();

  // 30. The tile disk cache, compacted first when it has grown beyond 64 MiB.
  InitTileDiskCache();

  // 31-33. The sign tableau; the pipe server thread, after the texture worker; the globe view.
  InitSignTableau();
  CreatePipe();
  if (mLevel == 0) SetLevelClipPlanes();
  ShowMainKnot();
  gDebug << "C3DTerrax::InitObjects OK" << DEBUG_ENDL;
}
