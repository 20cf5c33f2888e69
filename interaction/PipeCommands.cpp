// The globe's end of the pipe: the pipe object that the start-up makes, and the commands the
// requests of the bridge carry ("load" opens a document, "goto" puts the view on a place).
#include <cstring>
#include <memory>
#include <string>

#include "base/Debug.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/PipeCommand.h"
#include "interaction/TerraxPipe.h"
#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

bool PostToWindow(plat::GLWindow* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                  C3DTerraxPipe::ReleaseFn release) {
  return plat::PostMessage(window, message, wParam, lParam, release);
}

}  // namespace

bool C3DTerrax::CreatePipe() {
  if (!mPipe) mPipe = new C3DTerraxPipe(gMainWindow.mHwnd, &PostToWindow);
  mPipe->mMainWindow = gMainWindow.mHwnd;
  // A request that arrives while a box or dialog is open waits in the queue until it has closed.
  if (gMainWindow.mHwnd) plat::KeepForMainLoop(gMainWindow.mHwnd, kPipeCommandMessage);
  return mPipe->Create(kTerraxPipeName);
}

void C3DTerrax::ProcessPipeMessage(uintptr_t size, const char* payload) {
  if (!payload || size == 0) return;
  if (gModalActive || plat::InModalLoop()) {
    // Never inside a modal phase: the request goes behind it, as a copy of its own (the caller
    // releases this payload when the call returns).
    const size_t n = static_cast<size_t>(size);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), payload, n);
    copy[n] = 0;
    if (plat::PostMessage(gMainWindow.mHwnd, kPipeCommandMessage, size, reinterpret_cast<intptr_t>(copy.get()),
                          &C3DTerraxPipe::ReleasePayload))
      copy.release();
    else
      gDebug << "***** Pipe command lost: the window took no message" << DEBUG_ENDL;
    return;
  }
  SPipeCommand command;
  if (!ReadPipeCommand(payload, static_cast<size_t>(size), &command)) return;
  if (command.mKind == EPipeCommandKind::Load)
    RunLoadCommand(command.mLoad);
  else
    RunGotoCommand(command.mGoto);
  gDebug << "OK" << DEBUG_ENDL;
}

void C3DTerrax::RunLoadCommand(const SPipeLoad& load) {
  gDebug << "load= atlas " << load.mAtlasCode << DEBUG_ENDL;
  gDebug << "Seitenzahl=" << load.mPage << DEBUG_ENDL;
  gDebug << "Kartenzahl=" << load.mMap << DEBUG_ENDL;
  CDocumentInfo query;
  query.mKey = load.Key();
  query.mAtlasCode = load.mAtlasCode;

  const int32_t userAtlasCode = mEditionAtlasCode;
  mDocumentLists.UsePipeDocuments(true);
  mEditionAtlasCode = kPipeAtlasCode;
  if (ActivateDocumentByKey(query)) {
    ScanDocumentFolder();
  } else {
    const std::string text = "Karte nicht gefunden:  Seite:" + std::to_string(load.mPage) +
                             " Karte:" + std::to_string(load.mMap) + " Usercode=" + std::to_string(mEditionAtlasCode);
    ShowMessageBox(text.c_str());
  }
  mDocumentLists.UsePipeDocuments(false);
  mEditionAtlasCode = userAtlasCode;
}

void C3DTerrax::RunGotoCommand(const SPipeGoto& go) {
  if (go.mHeading) {
    mRotZ = *go.mHeading;
    NormalizeHeading();
    SetHeading();
  }
  if (go.mTilt) mTilt = *go.mTilt;
  if (!go.MovesView()) return;
  GotoPosition(*go.mLongitude, *go.mLatitude, *go.mAltitude);
  if (gMainWindow.mHwnd) {
    plat::SetForegroundWindow(gMainWindow.mHwnd);
    plat::SetFocus(gMainWindow.mHwnd);
  }
}
