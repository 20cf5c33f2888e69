#include "app/WinMain.h"

#include <cstdio>

#include "app/CommandLine.h"
#include "app/GraphicsHost.h"
#include "app/MainWindow.h"
#include "app/MessageLoop.h"
#include "app/StartPicture.h"
#include "app/Startup.h"
#include "app/WindowProc.h"
#include "base/Debug.h"
#include "base/Parser.h"
#include "globe/Edition.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "graphics/Host.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/instance_lock.h"
#include "platform/messages.h"
#include "platform/process.h"
#include "platform/sync.h"
#include "platform/window_memory.h"

using namespace plat;

namespace {

// Held until the process ends: the kernel drops the lock with the process.
InstanceLock* gInstanceLock = nullptr;

}  // namespace

int WinMain(void* instance, void*, const std::vector<std::string>& commandLine, int) {
  // 1. The version query: nothing else runs, and another instance does not matter.
  if (CommandLineIs(commandLine, "-version")) {
    std::printf("%s %s\n", kProductTitle, kProgramVersion);
    std::fflush(stdout);
    return 0;
  }

  // 2. One instance per user.
  gInstanceLock = new InstanceLock;
  if (!gInstanceLock->Acquire(kInstanceMutexName)) {
    if (InstanceLockHeld(kInstanceMutexName)) ExitProcess(0);
    // No private runtime folder for the lock: the program runs, but the bridge cannot see it.
    gDebug << "***** WinMain: the single-instance lock cannot be made" << DEBUG_ENDL;
  }

  // 3-7. The command line, the program's folder, the logs, the window class.
  gOffline = CommandLineIs(commandLine, "-offline");
  SetCurrentDirToProgramDir();
  gDebug.SetFileName("debug-terraxonline.txt");
  gDebug2.SetFileName("debug-air.txt");
  std::string argumentError;
  const bool argumentsOk = SGlobalArgs::ParseArgs(gContext, commandLine, &argumentError);
  // Print mode draws off screen only: it needs no display, and no one could answer a box there.
  if (gContext.mPrintGL) UseWindowsWithoutDisplay();
  UseWindowMessageBoxes();
  if (!argumentsOk) EndWithMessage(argumentError);
  RegisterMainWindowClass(instance);
  SGraphicsHost host = ProgramGraphicsHost();
  host.drawFeedbackPass = DrawFeedbackPass;      // the globe's visible-tile search
  host.drawColourPickPass = DrawColourPickPass;  // and its tile under a window point
  SetGraphicsHost(host);

  // 8-10. The main globe object, the global parameters, the edition.
  Terrax3D = new C3DTerrax;
  C3DTerrax& globe = *Terrax3D;
  InitGlobalParameters(globe);
  globe.SetUserAtlasCode();

  // 11-13. The window with the start-up picture; the frame clock.
  HWND hwnd = CreateMainWindow(gContext);
  if (!hwnd) EndWithMessage("Fehler: Das Programmfenster konnte nicht ge\xF6" "ffnet werden (keine Anzeige?)");
  globe.SetWindowTitle();
  CloseOnTerminationSignals(hwnd);
  KeepForMainLoop(hwnd, WM_TERRAX_PIPE);
  LoadStartPicture(gStartPicture, "files/hintergrund.tga");
  const RECT& client = gMainWindow.mClientRect;
  DrawStartPicture(gStartPicture, hwnd, 0, 0, gStartPicture.mWidth, gStartPicture.mHeight,
                   client.right - client.left, client.bottom - client.top);
  SetTimer(hwnd, 1, 16);
  InvalidateRect(hwnd, nullptr, false);
  SetFocus(hwnd);

  // 14. The content server; the server test ends the program itself when it fails.
  if (!gOffline && !globe.TestServer()) ExitProcess(1);

  // 15-18. The OpenGL context, the UI library with the program's description.
  gHostBlock.mWidth = client.right - client.left;
  gHostBlock.mHeight = client.bottom - client.top;
  if (!globe.InitTerrax(hwnd, gHostBlock.mWidth, gHostBlock.mHeight)) {
    EndWithMessage("Fehler: OpenGL konnte f\xFCr das Programmfenster nicht eingerichtet werden");
  }
  gHostBlock.mErrorCallback = &ReportError;
  const std::string description = ResolveResourceFile("TerraxResource.r3d");
  gReslistInterface = new CZ3DReslistInterface;  // the program's one binding, never freed
  if (!gReslistInterface->InitZ3DResource(description.c_str(), &gHostBlock)) ExitProcess(1);

  // 19-21. Every object of the globe; the interface laid out; a second for the picture to be seen,
  // then input.
  globe.InitObjects();
  globe.OnResize(hwnd, gHostBlock.mWidth, gHostBlock.mHeight, false);
  SleepMs(1000);
  AcceptInput(hwnd);

  // 22. The loop, then the settings saved and the window gone.
  RunMessageLoop(hwnd);
  globe.Finish(true);
  DestroyWindow(hwnd);
  return 0;
}
