// The dialog "Server Einstellungen" as a GTK form: the items from top to bottom, their texts, and the
// presses handed to the dialog procedure.
#pragma once
#include <map>

#include "platform/gtk_form.h"
#include "settingstool/ConnectionSettings.h"

class CKonfigoWindow : public DialogHelper {
 public:
  // GTK must have been started (plat::EnsureGtk).
  explicit CKonfigoWindow(ConnectionSettingsDialog::SOptions options = ConnectionSettingsDialog::SOptions());

  // Opens the dialog and runs it until it ends: IDOK when the settings were stored, else IDCANCEL.
  int Run();
  // Presses an item as the user would (a button, or a radio button).
  void Press(int item);
  bool IsItemEnabled(int item) const;

  void SetText(int item, const std::string& text) override;
  std::string GetText(int item) override;
  void CheckButton(int item, bool checked) override;
  bool IsButtonChecked(int item) override;
  void EnableItem(int item, bool enabled) override;
  void SetFocus(int item) override;
  void CentreAboveAll() override;
  void* Window() override;
  void EndDialog(int result) override;

 private:
  int FormId(int item) const;

  plat::GtkForm mForm;
  std::map<int, int> mFormIds;  // dialog item -> form item
  ConnectionSettingsDialog mProcedure;
  int mResult = -1;
};
