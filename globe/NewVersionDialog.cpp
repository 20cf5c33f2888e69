/*
 * Shows the modal notice about a newer version and reports whether the user wants the web page,
 * unless a stored flag says not to ask. ShowNewVersionDialog tests the flag, makes sure GTK is
 * started and calls Run, which opens the template and passes the object's address along. Procedure
 * stores the window in that object at WM_INITDIALOG, so Press and IsChecked have a window only
 * from then until Run ends. An answer closes the dialog with 1 or 0, which Run turns into its
 * bool.
 */
#include "globe/NewVersionDialog.h"

#include "base/Debug.h"
#include "base/DialogHelper.h"
#include "globe/FlagFiles.h"
#include "globe/Program.h"
#include "platform/gtk_app.h"
#include "platform/paths.h"

namespace {

using plat::ControlKind;

// The check box "Nicht mehr nachfragen".
constexpr int kNoMoreAsking = 4001;

// "Velmora Terrax Online", 439 x 210 dialog units: the picture at the left, the texts, the check
// box and the buttons beside it.
plat::DialogTemplate NoticeTemplate() {
  plat::DialogTemplate t;
  t.title = "Velmora Terrax Online";
  t.width = 439;
  t.height = 210;
  t.controls = {
      {ControlKind::Picture, -1, plat::ResolvePath(kNewVersionPicture, plat::PathKind::File), 7, 7, 0, 0},
      {ControlKind::Text, -1, "Es gibt eine neue Version des Velmora Minoka-Terrax.", 189, 79, 243, 10},
      {ControlKind::Text, -1, "Wollen Sie jetzt die Internetseite des Minoka-Terrax", 189, 89, 243, 10},
      {ControlKind::Text, -1, "besuchen, um weitere Informationen zu erhalten?", 189, 99, 243, 10},
      {ControlKind::CheckBox, kNoMoreAsking, "Nicht mehr nachfragen", 189, 120, 134, 10},
      {ControlKind::DefaultButton, plat::IDOK, "Ja", 189, 140, 50, 14},
      {ControlKind::Button, plat::IDCANCEL, "Nein", 252, 140, 50, 14},
  };
  return t;
}

// ITEM_COUNT and other values give -1, the id the template also gives the picture and the text
// lines, so they reach no button.
int ItemId(CNewVersionDialog::EItem item) {
  switch (item) {
    case CNewVersionDialog::ITEM_JA: return plat::IDOK;
    case CNewVersionDialog::ITEM_NEIN: return plat::IDCANCEL;
    case CNewVersionDialog::ITEM_NICHT_MEHR_NACHFRAGEN: return kNoMoreAsking;
    default: return -1;
  }
}

}  // namespace

intptr_t CNewVersionDialog::Procedure(plat::DialogWindow* dialog, plat::UINT message, plat::WPARAM wParam,
                                      plat::LPARAM lParam) {
  if (message == plat::WM_INITDIALOG) {
    // The procedure is static; this message is the only place where it gets at the object.
    reinterpret_cast<CNewVersionDialog*>(lParam)->mDialog = dialog;
    DialogHelper(dialog).CenterOnScreen();
    return 1;
  }
  // "Ja", "Nein", and the window closed (IDCANCEL, as "Nein"): the box's state is stored first.
  if (message == plat::WM_COMMAND && (wParam == plat::IDOK || wParam == plat::IDCANCEL)) {
    // The box is read before EndDialog, while its control still exists, and its state is passed on
    // for "Nein" as well as for "Ja".
    WriteFlagLine(kVersionTestFile, kSkipCheckFlag, DialogHelper(dialog).IsChecked(kNoMoreAsking));
    plat::EndDialog(dialog, wParam == plat::IDOK ? 1 : 0);
  }
  return 0;
}

bool CNewVersionDialog::Run() {
  // The earlier value is kept because the flag may already be raised, as it is from the start of
  // the process; clearing it afterwards would end that outer modal phase.
  const bool before = gModalActive;
  gModalActive = true;
  const intptr_t result = plat::DialogBox(NoticeTemplate(), nullptr, &Procedure, reinterpret_cast<plat::LPARAM>(this));
  gModalActive = before;
  mDialog = nullptr;
  return result == 1;
}

void CNewVersionDialog::Press(EItem item) { plat::ClickDlgItem(mDialog, ItemId(item)); }

bool CNewVersionDialog::IsChecked() const { return plat::IsDlgButtonChecked(mDialog, kNoMoreAsking); }

bool ShowNewVersionDialog() {
  // The flag is tested first, so a user who declined further notices does not cause GTK to be
  // started for nothing.
  if (ReadFlagLine(kVersionTestFile, kSkipCheckFlag)) return false;
  if (!plat::EnsureGtk()) {
    gDebug << "***** ShowNewVersionDialog: no display for the dialog" << DEBUG_ENDL;
    return false;
  }
  CNewVersionDialog dialog;
  return dialog.Run();
}
