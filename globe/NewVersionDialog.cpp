#include "globe/NewVersionDialog.h"

#include "base/Debug.h"
#include "globe/FlagFiles.h"
#include "globe/Program.h"
#include "platform/gtk_app.h"
#include "platform/paths.h"

CNewVersionDialog::CNewVersionDialog() : mForm("Velmora Terrax Online") {
  mForm.AddPicture(plat::ResolvePath(kNewVersionPicture, plat::PathKind::File));
  mForm.AddLabel("Es gibt eine neue Version des Velmora Minoka-Terrax.");
  mForm.AddLabel("Wollen Sie jetzt die Internetseite des Minoka-Terrax");
  mForm.AddLabel("besuchen, um weitere Informationen zu erhalten?");
  mItems[ITEM_NICHT_MEHR_NACHFRAGEN] = mForm.AddCheckBox("Nicht mehr nachfragen");
  mItems[ITEM_JA] = mForm.AddButton("Ja", [this] { Answer(true); }, true);
  mItems[ITEM_NEIN] = mForm.AddButton("Nein", [this] { Answer(false); });
}

void CNewVersionDialog::Answer(bool yes) {
  WriteFlagLine(kVersionTestFile, kSkipCheckFlag, IsChecked());
  mForm.Close(yes ? 1 : 0);
}

bool CNewVersionDialog::Run() {
  mForm.CentreAboveAll();
  const bool before = gModalActive;
  gModalActive = true;
  int result = mForm.Run();
  gModalActive = before;
  if (result < 0) {  // the window's close box or Escape: the same as "Nein"
    WriteFlagLine(kVersionTestFile, kSkipCheckFlag, IsChecked());
    result = 0;
  }
  return result == 1;
}

void CNewVersionDialog::Press(EItem item) {
  if (item >= 0 && item < ITEM_COUNT) mForm.Press(mItems[item]);
}

bool CNewVersionDialog::IsChecked() const { return mForm.IsChecked(mItems[ITEM_NICHT_MEHR_NACHFRAGEN]); }

void* CNewVersionDialog::Window() const { return mForm.Window(); }

bool ShowNewVersionDialog() {
  if (ReadFlagLine(kVersionTestFile, kSkipCheckFlag)) return false;
  if (!plat::EnsureGtk()) {
    gDebug << "***** ShowNewVersionDialog: no display for the dialog" << DEBUG_ENDL;
    return false;
  }
  CNewVersionDialog dialog;
  return dialog.Run();
}
