// The dialog's items in memory, for running the dialog procedure without a display: texts, checked
// radio buttons (one group), enabled items, the focus, and how the dialog ended.
#pragma once
#include <map>
#include <string>

#include "platform/messagebox.h"
#include "settingstool/ConnectionSettings.h"

class CMemoryDialog : public DialogHelper {
 public:
  void SetText(int item, const std::string& text) override { mTexts[item] = text; }
  std::string GetText(int item) override { return mTexts[item]; }
  void CheckButton(int item, bool checked) override {
    mChecked[item] = checked;
    if (checked && item == IDC_OWN_PROXY) mChecked[IDC_SYSTEM_PROXY] = false;
    if (checked && item == IDC_SYSTEM_PROXY) mChecked[IDC_OWN_PROXY] = false;
  }
  bool IsButtonChecked(int item) override { return mChecked[item]; }
  void EnableItem(int item, bool enabled) override { mEnabled[item] = enabled; }
  void SetFocus(int item) override { mFocus = item; }
  void CentreAboveAll() override { mCentred = true; }
  void* Window() override { return this; }
  void EndDialog(int result) override { mEnded = result; }

  // A press of the user: a radio button is checked first, as the real one is.
  void Press(ConnectionSettingsDialog& procedure, int item) {
    if (item == IDC_OWN_PROXY || item == IDC_SYSTEM_PROXY) CheckButton(item, true);
    procedure.OnCommand(item);
  }
  bool Enabled(int item) const {
    auto found = mEnabled.find(item);
    return found == mEnabled.end() || found->second;
  }

  std::map<int, std::string> mTexts;
  std::map<int, bool> mChecked;
  std::map<int, bool> mEnabled;
  int mFocus = -1;
  bool mCentred = false;
  int mEnded = 0;  // 0 while the dialog is open
};
