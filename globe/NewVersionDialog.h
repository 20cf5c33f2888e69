// The notice that a newer version of the program exists, offering its web page: a picture, three
// lines of text, the check box "Nicht mehr nachfragen" and the buttons "Ja" and "Nein", a dialog
// from a template (platform/dialogs.h). Either button first stores the check box as the flag
// SKIPCHECK of "VersionTest.txt"; closing the window counts as "Nein".
#pragma once

#include "platform/dialogs.h"

// The picture beside the texts, in the program's folder.
inline constexpr const char kNewVersionPicture[] = "files\\NeueVersion.png";

class CNewVersionDialog {
 public:
  enum EItem { ITEM_JA, ITEM_NEIN, ITEM_NICHT_MEHR_NACHFRAGEN, ITEM_COUNT };

  // Shows the notice, centred and above other windows, until it is answered: true for "Ja"; false
  // also when no dialog can be shown. GTK must have been started (plat::EnsureGtk).
  bool Run();

  // While Run runs: presses a button or clicks the check box as the user would.
  void Press(EItem item);
  bool IsChecked() const;

 private:
  static intptr_t Procedure(plat::DialogWindow* dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

  plat::DialogWindow* mDialog = nullptr;  // while Run runs
};

// False at once when the flag SKIPCHECK of "VersionTest.txt" is set, or when no dialog can be shown
// (no display); otherwise the notice, and true when the user chose "Ja".
bool ShowNewVersionDialog();
