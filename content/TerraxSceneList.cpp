// The scene list of the scene dialog on the main globe object: the own scenes of the drawings
// folder and the publisher's scenes of the content server, shown in the list box "Szenenlist".
#include <string>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "content/UiBinding.h"

std::string C3DTerrax::NewSceneFilePath() { return ::NewSceneFilePath(gContext.mZeichnungenPath); }

int32_t C3DTerrax::ReadSceneCounter() { return ::ReadSceneCounter(gContext.mZeichnungenPath); }

void C3DTerrax::WriteSceneCounter(int32_t counter) {
  if (!::WriteSceneCounter(gContext.mZeichnungenPath, counter))
    gDebug << "***** C3DTerrax::WriteSceneCounter: the counter file cannot be written" << DEBUG_ENDL;
}

bool C3DTerrax::LoadSzenenListeFile() { return mSzenenListe.LoadSzenenListeFile(gContext.mZeichnungenPath); }

bool C3DTerrax::LoadServerSzenenListe(int32_t kind) {
  // Without a binding no request can be made: the same as no reply.
  if (!gWinHttp) return false;
  return mSzenenListe.LoadServerSzenenListe(*gWinHttp, kind, [this] { StopTextureThread(); },
                                            mSzenenListe.mRequestPauseMs);
}

void C3DTerrax::SortSzenenListe(int32_t order) { mSzenenListe.SortSzenenListe(order); }

void C3DTerrax::ShowSzenenListe() {
  gDebug << "C3DTerrax::ShowSzenenListe START" << DEBUG_ENDL;
  SZ3DcomData list;
  list.mName = "Szenenlist";
  if (UiBinding().SendCommand(EZ3DcomSearchChild, &list) && list.mObject) {
    UiBinding().SendCommand(EZ3DcomLBClear, &list);
    const std::vector<SSzeneFile>& entries = mSzenenListe.mUserSzeneList;
    gDebug << "UserListSize=" << static_cast<int32_t>(entries.size()) << DEBUG_ENDL;
    for (const SSzeneFile& entry : entries) {
      gDebug << "mUserSzeneList[i].mName=" << entry.mName.c_str() << DEBUG_ENDL;
      list.mText = entry.mName;
      UiBinding().SendCommand(EZ3DcomLBAddstring, &list);
    }
  }
  gDebug << "C3DTerrax::ShowSzenenListe OK" << DEBUG_ENDL;
}

bool C3DTerrax::SzeneNameExists(const std::string& name) const { return mSzenenListe.SzeneNameExists(name); }

bool C3DTerrax::DeleteSzene(const std::string& name) {
  const bool deleted = mSzenenListe.DeleteSzene(name, gContext.mZeichnungenPath);
  if (deleted) ShowSzenenListe();
  return deleted;
}

void C3DTerrax::AskDeleteSzene() {
  const bool modalBefore = gModalActive;
  gModalActive = true;
  if (mSzenenListe.AskDeleteSzene(gMainWindow.mHwnd, gContext.mZeichnungenPath)) ShowSzenenListe();
  // The button's release went to the box (the question, or the hint).
  mLeftButtonDown = false;
  mObjectClicked = false;
  gModalActive = modalBefore;
}
