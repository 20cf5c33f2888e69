// The dialog "Server Einstellungen" as a GTK dialog from a template (platform/dialogs.h): its
// controls, and the item operations of the dialog procedure on the running dialog.
#pragma once

#include "platform/dialogs.h"
#include "settingstool/ConnectionSettings.h"

class CKonfigoWindow : public DialogHelper {
 public:
  explicit CKonfigoWindow(ConnectionSettingsDialog::SOptions options = ConnectionSettingsDialog::SOptions());

  // Opens the dialog and runs it until it ends: IDOK when the settings were stored, else IDCANCEL
  // (also when no dialog can be shown). GTK must have been started (plat::EnsureGtk).
  int Run();

  // While Run runs: presses an item as the user would (a button, or a radio button).
  void Press(int item);
  bool IsItemEnabled(int item) const;

  // While Run runs: the item operations of the dialog procedure.
  void SetText(int item, const std::string& text) override;
  std::string GetText(int item) override;
  void CheckButton(int item, bool checked) override;
  bool IsButtonChecked(int item) override;
  void EnableItem(int item, bool enabled) override;
  void SetFocus(int item) override;
  void CentreAboveAll() override;
  // The running dialog (a plat::DialogWindow*), the owner of its message boxes; null otherwise.
  void* Window() override;
  void EndDialog(int result) override;

 private:
  static intptr_t Procedure(plat::DialogWindow* dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam);

  ConnectionSettingsDialog mProcedure;
  plat::DialogWindow* mDialog = nullptr;  // while Run runs
};
