/*
 * Puts the settings dialog on the screen and connects it with ConnectionSettingsDialog, which
 * decides what happens. Run hands this object to DialogBox as the start parameter; Procedure
 * attaches it to the window on WM_INITDIALOG, lets OnInit fill the fields and passes later
 * commands to OnCommand. The dialog procedure calls back into the item operations here, which
 * forward to the platform functions for mDialog. That pointer is set on WM_INITDIALOG and cleared
 * when DialogBox has returned, so the item operations belong between the two.
 */
#include "settingstool/KonfigoWindow.h"

#include <utility>

namespace {

using plat::ControlKind;

// The fields take at most as many characters as the dialog reads from them.
constexpr int kFieldLength = 255;

// "Server Einstellungen", 294 x 321 dialog units: the server field, the own proxy in the first frame,
// the user's proxy setting with the hint in the second, the buttons at the bottom.
plat::DialogTemplate KonfigoTemplate() {
  plat::DialogTemplate t;
  t.title = "Server Einstellungen";
  t.width = 294;
  t.height = 321;
  // Each entry gives kind, id, text, x, y, width and height; -1 marks controls that are never
  // addressed. The right edges line up at 287, which leaves a margin of 7 in the width of 294: the
  // server field ends at 110 + 177, the frames at 7 + 280, "Abbrechen" at 227 + 60. Fields inside
  // a frame end at 280.
  t.controls = {
      {ControlKind::GroupBox, -1, "", 7, 32, 280, 104},
      {ControlKind::GroupBox, -1, "", 7, 146, 280, 116},
      // The two radio buttons stand next to each other in the list: they are one group.
      {ControlKind::RadioButton, IDC_OWN_PROXY, "Proxy-Einstellungen", 14, 42, 266, 10},
      {ControlKind::RadioButton, IDC_SYSTEM_PROXY, "Proxy-Einstellungen des Internet-Explorers verwenden", 14, 156,
       266, 10},

      {ControlKind::Text, -1, "Adresse des Servers:", 7, 12, 100, 10},
      {ControlKind::Edit, IDC_SERVER, "", 110, 10, 177, 13},

      {ControlKind::Text, -1, "Adresse des Proxy-Server:", 14, 62, 94, 10},
      {ControlKind::Edit, IDC_PROXY_ADR, "", 110, 60, 170, 13},
      {ControlKind::Text, -1, "Proxy-Port:", 14, 80, 94, 10},
      {ControlKind::Edit, IDC_PROXY_PORT, "", 110, 78, 60, 13},
      {ControlKind::Text, -1, "Proxy Benutzername:", 14, 98, 94, 10},
      {ControlKind::Edit, IDC_PROXY_NAME, "", 110, 96, 170, 13},
      {ControlKind::Text, -1, "Proxy Passwort:", 14, 116, 94, 10},
      {ControlKind::Password, IDC_PROXY_PASS, "", 110, 114, 170, 13},

      {ControlKind::Text, -1, "Adresse des Proxy-Server:", 14, 176, 94, 10},
      {ControlKind::Edit, IDC_SYSTEM_ADR, "", 110, 174, 170, 13},
      {ControlKind::Text, -1, "Proxy-Port:", 14, 194, 94, 10},
      {ControlKind::Edit, IDC_SYSTEM_PORT, "", 110, 192, 60, 13},
      {ControlKind::Text, -1, "Sie k\xF6nnen die Proxy-Einstellungen des Internet-Explorers \xE4ndern unter:", 14, 214,
       266, 10},
      {ControlKind::Text, -1, "Start/Einstellungen/Systemsteuerung/Internetoptionen/Verbindungen/", 14, 226, 266, 10},
      {ControlKind::Text, -1, "LAN-Einstellungen/Einstellungen", 14, 238, 266, 10},

      {ControlKind::DefaultButton, IDC_OK, "OK", 7, 296, 60, 15},
      {ControlKind::Button, IDC_TEST, "Proxy-Einstellungen testen", 92, 296, 110, 15},
      {ControlKind::Button, IDC_CANCEL, "Abbrechen", 227, 296, 60, 15},
  };
  return t;
}

}  // namespace

// mProcedure is constructed before mDialog gets its initial null, so the constructor it calls may
// keep the reference but must not use an item operation.
CKonfigoWindow::CKonfigoWindow(ConnectionSettingsDialog::SOptions options) : mProcedure(*this, std::move(options)) {}

intptr_t CKonfigoWindow::Procedure(plat::DialogWindow* dialog, plat::UINT message, plat::WPARAM wParam,
                                   plat::LPARAM lParam) {
  // The object and mDialog must be set before OnInit runs, because OnInit at once fills, checks
  // and disables items through mDialog.
  if (message == plat::WM_INITDIALOG) {
    auto* self = reinterpret_cast<CKonfigoWindow*>(lParam);
    plat::SetDialogUserData(dialog, self);
    self->mDialog = dialog;
    for (int item : {IDC_SERVER, IDC_PROXY_ADR, IDC_PROXY_PORT, IDC_PROXY_NAME, IDC_PROXY_PASS, IDC_SYSTEM_ADR,
                     IDC_SYSTEM_PORT}) {
      plat::LimitDlgItemText(dialog, item, kFieldLength);
    }
    self->mProcedure.OnInit();
    return 1;
  }
  // The test for null below covers a message that arrives before WM_INITDIALOG has attached the
  // object.
  auto* self = static_cast<CKonfigoWindow*>(plat::GetDialogUserData(dialog));
  // Closing the window comes as IDCANCEL, the command of "Abbrechen".
  if (self && message == plat::WM_COMMAND) self->mProcedure.OnCommand(static_cast<int>(wParam));
  return 0;
}

int CKonfigoWindow::Run() {
  // The last argument comes back as lParam of WM_INITDIALOG, where it is cast to CKonfigoWindow*;
  // the two types must stay the same.
  const intptr_t result = plat::DialogBox(KonfigoTemplate(), nullptr, &Procedure, reinterpret_cast<plat::LPARAM>(this));
  mDialog = nullptr;
  // Every result other than IDOK, a failure to open included, counts as cancelled, so a caller can
  // take IDOK as proof that the settings were stored.
  return result == plat::IDOK ? plat::IDOK : plat::IDCANCEL;
}

void CKonfigoWindow::Press(int item) { plat::ClickDlgItem(mDialog, item); }
bool CKonfigoWindow::IsItemEnabled(int item) const { return plat::IsDlgItemEnabled(mDialog, item); }

void CKonfigoWindow::SetText(int item, const std::string& text) { plat::SetDlgItemText(mDialog, item, text); }
// npos asks for the whole text; ReadDialogControls does the cutting to 255 characters.
std::string CKonfigoWindow::GetText(int item) { return plat::GetDlgItemText(mDialog, item, std::string::npos); }
void CKonfigoWindow::CheckButton(int item, bool checked) { plat::CheckDlgButton(mDialog, item, checked); }
bool CKonfigoWindow::IsButtonChecked(int item) { return plat::IsDlgButtonChecked(mDialog, item); }
void CKonfigoWindow::EnableItem(int item, bool enabled) { plat::EnableDlgItem(mDialog, item, enabled); }
void CKonfigoWindow::SetFocus(int item) { plat::SetDlgItemFocus(mDialog, item); }
void CKonfigoWindow::CentreAboveAll() { plat::CentreDialogOnScreen(mDialog); }
void* CKonfigoWindow::Window() { return mDialog; }
// The result given here reaches the caller through the return value of DialogBox in Run.
void CKonfigoWindow::EndDialog(int result) { plat::EndDialog(mDialog, result); }
