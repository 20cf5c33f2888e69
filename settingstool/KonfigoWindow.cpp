#include "settingstool/KonfigoWindow.h"

#include "platform/messagebox.h"

namespace {
constexpr int kFieldLength = 255;
constexpr int kProxyGroup = 1;
}  // namespace

CKonfigoWindow::CKonfigoWindow(ConnectionSettingsDialog::SOptions options)
    : mForm("Server Einstellungen"), mProcedure(*this, std::move(options)) {
  auto entry = [this](int item, const char* label, bool hidden = false) {
    mFormIds[item] = mForm.AddEntry(label, kFieldLength, hidden);
  };
  auto radio = [this](int item, const char* label) {
    const int id = mForm.AddRadio(label, kProxyGroup);
    mFormIds[item] = id;
    // Both buttons of the group toggle; the one that became checked is the press.
    mForm.OnToggle(id, [this, item, id] {
      if (mForm.IsChecked(id)) mProcedure.OnCommand(item);
    });
  };
  auto button = [this](int item, const char* label, bool isDefault = false) {
    mFormIds[item] = mForm.AddButton(label, [this, item] { mProcedure.OnCommand(item); }, isDefault);
  };

  entry(IDC_SERVER, "Adresse des Servers:");
  mForm.BeginGroup();
  radio(IDC_OWN_PROXY, "Proxy-Einstellungen");
  entry(IDC_PROXY_ADR, "Adresse des Proxy-Server:");
  entry(IDC_PROXY_PORT, "Proxy-Port:");
  entry(IDC_PROXY_NAME, "Proxy Benutzername:");
  entry(IDC_PROXY_PASS, "Proxy Passwort:", true);
  mForm.EndGroup();
  mForm.BeginGroup();
  radio(IDC_SYSTEM_PROXY, "Proxy-Einstellungen des Internet-Explorers verwenden");
  entry(IDC_SYSTEM_ADR, "Adresse des Proxy-Server:");
  entry(IDC_SYSTEM_PORT, "Proxy-Port:");
  mForm.AddLabel("Sie k\xF6nnen die Proxy-Einstellungen des Internet-Explorers \xE4ndern unter:");
  mForm.AddLabel("Start/Einstellungen/Systemsteuerung/Internetoptionen/Verbindungen/");
  mForm.AddLabel("LAN-Einstellungen/Einstellungen");
  mForm.EndGroup();
  button(IDC_OK, "OK", true);
  button(IDC_TEST, "Proxy-Einstellungen testen");
  button(IDC_CANCEL, "Abbrechen");
}

int CKonfigoWindow::Run() {
  mResult = -1;
  mProcedure.OnInit();
  const int closed = mForm.Run();
  if (closed < 0) mProcedure.OnClose();
  return mResult == plat::IDOK ? plat::IDOK : plat::IDCANCEL;
}

int CKonfigoWindow::FormId(int item) const {
  auto found = mFormIds.find(item);
  return found == mFormIds.end() ? -1 : found->second;
}

void CKonfigoWindow::Press(int item) { mForm.Press(FormId(item)); }
bool CKonfigoWindow::IsItemEnabled(int item) const { return mForm.IsEnabled(FormId(item)); }

void CKonfigoWindow::SetText(int item, const std::string& text) { mForm.SetText(FormId(item), text); }
std::string CKonfigoWindow::GetText(int item) { return mForm.GetText(FormId(item)); }
void CKonfigoWindow::CheckButton(int item, bool checked) { mForm.SetChecked(FormId(item), checked); }
bool CKonfigoWindow::IsButtonChecked(int item) { return mForm.IsChecked(FormId(item)); }
void CKonfigoWindow::EnableItem(int item, bool enabled) { mForm.SetEnabled(FormId(item), enabled); }
void CKonfigoWindow::SetFocus(int item) { mForm.SetFocus(FormId(item)); }
void CKonfigoWindow::CentreAboveAll() { mForm.CentreAboveAll(); }
void* CKonfigoWindow::Window() { return mForm.Window(); }

void CKonfigoWindow::EndDialog(int result) {
  mResult = result;
  mForm.Close(result);
}
