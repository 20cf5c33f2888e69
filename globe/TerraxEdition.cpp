// The main globe object's federal-state edition and the main window's title.
#include "globe/Edition.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

void C3DTerrax::SetUserAtlasCode() {
  // Whatever the settings file said; the edition's regional code follows when the interface is set.
  mEditionAtlasCode = 100031;
  mSaveAtlasCode = 100031;
  mMapType = 1;  // satellite
  mEdition = ReadStateEdition();
  mEditionAtlasCode = EditionAtlasCode(mEdition);
}

void C3DTerrax::SetWindowTitle() {
  if (gMainWindowCalls.setTitle) gMainWindowCalls.setTitle(gMainWindow.mHwnd, EditionWindowTitle(mEdition).c_str());
}
