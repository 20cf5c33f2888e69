#include "app/GraphicsHost.h"

#include "content/Drucker.h"
#include "content/FileCache.h"
#include "globe/Program.h"
#include "platform/process.h"

namespace {

plat::GLWindow* MainWindow() { return gMainWindow.mHwnd; }

plat::RECT ClientRect() { return gMainWindow.mClientRect; }

// A fatal error is never reported as success: the exit code is 1.
void ShowAndEnd(const char* text) {
  ShowMessageBox(text);
  plat::ExitProcess(1);
}

}  // namespace

SGraphicsHost ProgramGraphicsHost() {
  SGraphicsHost host;
  host.mainWindow = MainWindow;
  host.clientRect = ClientRect;
  host.stdColor = GetStdColor;
  host.showMessage = ShowMessageBox;
  host.fatalError = ShowAndEnd;
  host.printPicture = PrintProgramPicture;
  host.findCachedFile = FindCachedFile;  // the document patches' descriptors and pictures
  return host;
}
