// The globe's end of the pipe: the pipe object that the start-up makes, and the commands the
// requests of the bridge carry ("load" opens a document, "goto" puts the view on a place).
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

void C3DTerrax::CreatePipe() {
  if (!mPipe) mPipe = new C3DTerraxPipe(gMainWindow.mHwnd, &PostToWindow);
  mPipe->mMainWindow = gMainWindow.mHwnd;
  // A request that arrives while a box or dialog is open waits in the queue until it has closed.
  if (gMainWindow.mHwnd) plat::KeepForMainLoop(gMainWindow.mHwnd, kPipeCommandMessage);
  if (!mPipe->Create(kTerraxPipeName)) gDebug << "***** C3DTerrax::CreatePipe: no pipe" << DEBUG_ENDL;
}

void C3DTerrax::ProcessPipeMessage(uintptr_t size, char* payload) {
  // The request is kept as a text of its own: the payload is freed here whatever becomes of it.
  const std::unique_ptr<char[]> owned(payload);
  if (!payload || size == 0) return;
  // Requests run one at a time in the order they came, never inside a box, a dialog or a long task
  // with its own message pump: one that comes meanwhile waits here until the phase has ended.
  if (mPendingPipeCommands.size() >= kMaxPendingPipeCommands) {
    gDebug << "***** Pipe command dropped: too many are waiting" << DEBUG_ENDL;
    return;
  }
  mPendingPipeCommands.emplace_back(payload, static_cast<size_t>(size));
  if (gModalActive || plat::InModalLoop()) {
    gDebug << "Pipe command waits for the end of a modal phase" << DEBUG_ENDL;
    return;
  }
  RunPendingPipeCommands();
}

void C3DTerrax::RunPendingPipeCommands() {
  while (!mPendingPipeCommands.empty() && !gModalActive && !plat::InModalLoop()) {
    const std::string payload = std::move(mPendingPipeCommands.front());
    mPendingPipeCommands.pop_front();
    SPipeCommand command;
    if (!ReadPipeCommand(payload.data(), payload.size(), &command)) continue;
    if (command.mKind == EPipeCommandKind::Load)
      RunLoadCommand(command.mLoad);
    else
      RunGotoCommand(command.mGoto);
    gDebug << "OK" << DEBUG_ENDL;
  }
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
