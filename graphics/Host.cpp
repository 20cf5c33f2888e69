#include "graphics/Host.h"

#include "base/Debug.h"

namespace {

plat::GLWindow* NoWindow() { return nullptr; }

plat::RECT NoClientRect() { return plat::RECT{0, 0, 0, 0}; }

const float* OpaqueBlack(int) {
  static const float kBlack[4] = {0, 0, 0, 1};
  return kBlack;
}

void TraceMessage(const char* text) { gDebug << "***** " << (text ? text : "") << DEBUG_ENDL; }

// Looks showMessage up when called, so a program that installs only showMessage gets fatal texts
// there too.
void FatalAsMessage(const char* text) { GraphicsHost().showMessage(text); }

int NothingCached(const CFileCache&, const char*, SFileReadInfo*, const char** dataFile) {
  if (dataFile) *dataFile = nullptr;
  return -1;
}

void NoPrinter(plat::GLWindow*, const unsigned char*, int, int, const char*) {}

void NoPass(COpenGL&) {}

SGraphicsHost WithStandIns(SGraphicsHost host) {
  if (!host.mainWindow) host.mainWindow = NoWindow;
  if (!host.clientRect) host.clientRect = NoClientRect;
  if (!host.stdColor) host.stdColor = OpaqueBlack;
  if (!host.showMessage) host.showMessage = TraceMessage;
  if (!host.fatalError) host.fatalError = FatalAsMessage;
  if (!host.findCachedFile) host.findCachedFile = NothingCached;
  if (!host.printPicture) host.printPicture = NoPrinter;
  if (!host.drawFeedbackPass) host.drawFeedbackPass = NoPass;
  if (!host.drawColourPickPass) host.drawColourPickPass = NoPass;
  return host;
}

SGraphicsHost& Installed() {
  static SGraphicsHost host = WithStandIns(SGraphicsHost());
  return host;
}

}  // namespace

void SetGraphicsHost(const SGraphicsHost& host) { Installed() = WithStandIns(host); }

const SGraphicsHost& GraphicsHost() { return Installed(); }
