/*
 * Runs the server and proxy settings dialog: it fills the fields from the stored file, answers
 * presses, tries the proxy out and writes the fields back. OnInit comes first and OnCommand takes
 * each later press. Testing and storing both build a new record from the fields through
 * ReadDialogControls, so what the user typed lives in the widgets and not in this object. Loading
 * and storing share mServerFile, which SetUpPaths fills in before either uses it. The full field
 * checks belong to storing; a test checks only that a chosen own proxy has an address.
 */
#include "settingstool/ConnectionSettings.h"

#include <algorithm>
#include <utility>

#include "base/CNumbers.h"
#include "content/WinHttp.h"
#include "platform/messagebox.h"
#include "platform/text.h"
#include "webclient/SystemProxy.h"

const char kKonfigoCaption[] = "Konfigo";
const char kTextNoProxyAddress[] = "Adresse des Proxy-Server!";
const char kTextInternetInitFailed[] = "Internet-Initialisierung fehlgeschlagen";
const char kTextConnectionWorks[] = "Verbindung funktioniert";
const char kTextProxyRefused[] = "Verbindung fehlgeschlagen - falsche oder fehlende Proxy-Daten";
const char kTextUnknownError[] = "Verbindung fehlgeschlagen - unbekannter Fehler";
const char kTextNoServer[] = "Bitte geben Sie die Adresse des Servers ein.";
const char kTextBadPort[] = "Bitte geben Sie als Proxy-Port eine Zahl von 1 bis 65535 ein.";
// The literal is split because a hex escape takes in every hex digit after it: unsplit, the "c" of
// "che" would be read as part of \xFC. The first \xFC needs no split, as "r" is no hex digit.
const char kTextLineBreak[] =
    "Die Angaben d\xFCrfen keine Tabulatoren oder Zeilenumbr\xFC"
    "che enthalten.";
const char kTextNotStored[] = "Die Einstellungen konnten nicht gespeichert werden:";

namespace {

// The dialog reads at most this many characters from a field.
constexpr size_t kFieldLength = 255;

// An empty text counts as blank too, since all_of is true for an empty range.
bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t'; });
}

// The cast is needed where char is signed: there \xFC is -4, which is below 0x20, and a server or
// user name with an umlaut would be refused.
bool HasControlCharacter(const std::string& text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// A port as the user must give it: decimal digits only (blanks around them allowed), 1 to 65535.
bool IsPort(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // An empty or all-blank text has to leave here, because substr throws when its start is npos.
  // For " 8080 " first is 1 and last is 4, so substr(1, 4) passes "8080" on.
  if (first == std::string::npos) return false;
  const size_t last = text.find_last_not_of(' ');
  int port = 0;
  return webbrill::ParsePortNumber(text.substr(first, last - first + 1), &port);
}

}  // namespace

// The dialog is only bound here, not called: CKonfigoWindow passes itself while it is still being
// constructed. It must outlive this object.
ConnectionSettingsDialog::ConnectionSettingsDialog(DialogHelper& dialog, SOptions options)
    : mDialog(dialog), mOptions(std::move(options)) {}

void ConnectionSettingsDialog::SetUpPaths() {
  if (mOptions.programDir.empty()) {
    InitSettingsPaths(mPaths);
  } else {
    InitSettingsPaths(mPaths, mOptions.programDir);
  }
  mServerFile = JoinSettingsPath(mPaths.mSettings, "server.txt");
}

void ConnectionSettingsDialog::Show(const std::string& text) {
  plat::ShowBox(mDialog.Window(), text, kKonfigoCaption, plat::MB_OK);
}

void ConnectionSettingsDialog::OnInit() {
  SetUpPaths();
  CKonfigo record;
  if (ReadServerConfigFile(record, mServerFile)) {
    mDialog.SetText(IDC_SERVER, record.mServer);
    mDialog.SetText(IDC_PROXY_ADR, record.mProxyAdr);
    mDialog.SetInt(IDC_PROXY_PORT, record.mProxyPort);
    mDialog.SetText(IDC_PROXY_NAME, record.mProxyName);
    mDialog.SetText(IDC_PROXY_PASS, record.mPassword);
    // CheckButton does not call the dialog back, so the proxy fields have to be enabled or
    // disabled by hand to match the button.
    mDialog.CheckButton(record.OwnProxy() ? IDC_OWN_PROXY : IDC_SYSTEM_PROXY, true);
    EnableProxyFields(record.OwnProxy());
  } else {
    mDialog.CheckButton(IDC_SYSTEM_PROXY, true);
    for (int item : {IDC_SERVER, IDC_PROXY_ADR, IDC_PROXY_NAME, IDC_PROXY_PASS}) mDialog.SetText(item, "");
    mDialog.SetInt(IDC_PROXY_PORT, 0);
    EnableProxyFields(false);
  }
  // The second group shows the user's proxy setting, which the library uses in that mode. A setting
  // that is not plain "host:port" (a list, or one with a user and password) is not shown.
  std::string host;
  int port = 0;
  if (webbrill::SplitProxyHostPort(webbrill::ReadSystemProxy().proxyList, &host, &port)) {
    mDialog.SetText(IDC_SYSTEM_ADR, host);
    mDialog.SetInt(IDC_SYSTEM_PORT, port);
  } else {
    mDialog.SetText(IDC_SYSTEM_ADR, "");
    // Emptied as text, because SetInt would show a 0.
    mDialog.SetText(IDC_SYSTEM_PORT, "");
  }
  mDialog.CentreAboveAll();
  mDialog.SetFocus(IDC_SERVER);
  mDialog.EnableItem(IDC_SYSTEM_ADR, false);
  mDialog.EnableItem(IDC_SYSTEM_PORT, false);
}

// Disabling a field leaves its text in place. ReadDialogControls reads these fields in both modes,
// so an own proxy that is switched off is still stored and can be chosen again later.
void ConnectionSettingsDialog::EnableProxyFields(bool enabled) {
  for (int item : {IDC_PROXY_ADR, IDC_PROXY_PORT, IDC_PROXY_NAME, IDC_PROXY_PASS}) mDialog.EnableItem(item, enabled);
}

void ConnectionSettingsDialog::ReadDialogControls(CKonfigo& record) {
  auto field = [this](int item) { return mDialog.GetText(item).substr(0, kFieldLength); };
  record.mProxyMode = mDialog.IsButtonChecked(IDC_OWN_PROXY) ? 1 : 0;
  record.mServer = field(IDC_SERVER);
  record.mProxyAdr = field(IDC_PROXY_ADR);
  record.mProxyName = field(IDC_PROXY_NAME);
  // The number is taken unchecked here. Store relies on CheckFields having run before; a test
  // passes on what was typed.
  record.mProxyPort = cnum::ToInt(field(IDC_PROXY_PORT).c_str());
  std::string password = field(IDC_PROXY_PASS);
  record.SetProxyPassword(password, ScrambleKey());
  std::fill(password.begin(), password.end(), '\0');
  record.FormAddressAndPort();
}

void ConnectionSettingsDialog::OnCommand(int item) {
  switch (item) {
    case IDC_OWN_PROXY: EnableProxyFields(true); break;
    case IDC_SYSTEM_PROXY: EnableProxyFields(false); break;
    case IDC_TEST: TestProxySettings(); break;
    case IDC_OK: Store(); break;
    case IDC_CANCEL: mDialog.EndDialog(plat::IDCANCEL); break;
    default: break;
  }
}

void ConnectionSettingsDialog::OnClose() { mDialog.EndDialog(plat::IDCANCEL); }

void ConnectionSettingsDialog::TestProxySettings() {
  CKonfigo record;
  ReadDialogControls(record);
  // Declared outside the branch because proxyArgument may point to it until Init has returned.
  ProxyRecord proxy{};
  if (record.OwnProxy()) {
    if (record.mProxyAdr.empty()) {
      Show(kTextNoProxyAddress);
      mDialog.SetFocus(IDC_PROXY_ADR);
      return;
    }
    proxy = MakeProxyRecord(record);
  }
  // A fresh binding for each test; the library keeps what it needs of the record.
  CWinHttp http;
  // A null pointer stands for the user's own system proxy setting, so that mode needs no address
  // check.
  ProxyRecord* proxyArgument = record.OwnProxy() ? &proxy : nullptr;
  const bool bound = mOptions.webbrillLibrary.empty() ? http.Init(proxyArgument)
                                                       : http.Init(proxyArgument, mOptions.webbrillLibrary);
  if (!bound) {
    Show(kTextInternetInitFailed);
    return;
  }
  // The proxy is tested against the content server, whatever the server field says.
  const std::string url = ContentServerHost() + "/cgi-bin/version.pl";
  switch (http.GetFile(url.c_str(), nullptr)) {
    case WEBBRILL_CONNECTED: Show(kTextConnectionWorks); break;
    case WEBBRILL_PROXY_REFUSED: Show(kTextProxyRefused); break;
    default: Show(kTextUnknownError); break;
  }
}

// Goes from the checks that hold in both modes to those of the own proxy, and stops at the first
// failure, so the user sees one message at a time. Control characters are looked for in the proxy
// address and name even in system mode, since both are stored then as well.
bool ConnectionSettingsDialog::CheckFields() {
  for (int item : {IDC_SERVER, IDC_PROXY_ADR, IDC_PROXY_NAME}) {
    if (HasControlCharacter(mDialog.GetText(item))) {
      Show(kTextLineBreak);
      mDialog.SetFocus(item);
      return false;
    }
  }
  if (IsBlank(mDialog.GetText(IDC_SERVER))) {
    Show(kTextNoServer);
    mDialog.SetFocus(IDC_SERVER);
    return false;
  }
  // In system mode the proxy address and port may hold anything: a port of "abc" does not stop the
  // storing and goes into the record as 0. With the own proxy chosen, "abc" and "70000" are both
  // refused below.
  if (!mDialog.IsButtonChecked(IDC_OWN_PROXY)) return true;
  if (IsBlank(mDialog.GetText(IDC_PROXY_ADR))) {
    Show(kTextNoProxyAddress);
    mDialog.SetFocus(IDC_PROXY_ADR);
    return false;
  }
  if (!IsPort(mDialog.GetText(IDC_PROXY_PORT))) {
    Show(kTextBadPort);
    mDialog.SetFocus(IDC_PROXY_PORT);
    return false;
  }
  return true;
}

void ConnectionSettingsDialog::Store() {
  if (!CheckFields()) return;
  // Runs again although OnInit has done it, as it also creates the folders: a settings folder
  // removed while the dialog was open is made anew before the file is written.
  SetUpPaths();
  CKonfigo record;
  ReadDialogControls(record);
  // The path is converted for the message because the dialog's texts are Windows-1252.
  if (!WriteServerConfigFile(record, mServerFile)) {
    // The dialog stays open: closing it now would let the user believe the settings were kept.
    Show(std::string(kTextNotStored) + "\n" + plat::Utf8ToCp1252(mServerFile));
    return;
  }
  mDialog.EndDialog(plat::IDOK);
}
