// The dialog "Server Einstellungen" without its widgets: what happens when it opens, when a radio
// button or a button is pressed. The widgets stand behind DialogHelper, so the dialog runs with GTK
// (KonfigoWindow.h) and in tests without a display.
#pragma once
#include <string>

#include "content/ServerSettings.h"
#include "platform/messagebox.h"
#include "settingstool/SettingsPaths.h"

// The dialog's items. OK and "Abbrechen" carry the ids of the answers, so that closing the window
// (IDCANCEL) is "Abbrechen".
enum EKonfigoItem {
  IDC_OK = plat::IDOK,
  IDC_CANCEL = plat::IDCANCEL,  // "Abbrechen"
  IDC_SERVER = 1000,            // "Adresse des Servers:"
  IDC_OWN_PROXY,                // radio button "Proxy-Einstellungen"
  IDC_PROXY_ADR,                // "Adresse des Proxy-Server:"
  IDC_PROXY_PORT,               // "Proxy-Port:"
  IDC_PROXY_NAME,               // "Proxy Benutzername:"
  IDC_PROXY_PASS,               // "Proxy Passwort:" (hidden characters)
  IDC_SYSTEM_PROXY,             // radio button "Proxy-Einstellungen des Internet-Explorers verwenden"
  IDC_SYSTEM_ADR,               // the user's proxy setting, shown only
  IDC_SYSTEM_PORT,
  IDC_TEST,                     // "Proxy-Einstellungen testen"
};

// The dialog window's item operations. Texts are Windows-1252.
class DialogHelper {
 public:
  virtual ~DialogHelper() = default;
  virtual void SetText(int item, const std::string& text) = 0;
  void SetInt(int item, int value) { SetText(item, std::to_string(value)); }
  virtual std::string GetText(int item) = 0;
  // Checking a radio button unchecks the other one of its group; neither calls the dialog back.
  virtual void CheckButton(int item, bool checked) = 0;
  virtual bool IsButtonChecked(int item) = 0;
  virtual void EnableItem(int item, bool enabled) = 0;
  virtual void SetFocus(int item) = 0;
  // The window opens in the middle of the screen, above all other windows.
  virtual void CentreAboveAll() = 0;
  // The owner of the dialog's message boxes.
  virtual void* Window() = 0;
  // Ends the dialog with IDOK (stored) or IDCANCEL.
  virtual void EndDialog(int result) = 0;
};

// The dialog's texts.
extern const char kKonfigoCaption[];          // "Konfigo", the caption of every box
extern const char kTextNoProxyAddress[];      // "Adresse des Proxy-Server!"
extern const char kTextInternetInitFailed[];  // "Internet-Initialisierung fehlgeschlagen"
extern const char kTextConnectionWorks[];     // "Verbindung funktioniert"
extern const char kTextProxyRefused[];        // "Verbindung fehlgeschlagen - falsche oder fehlende Proxy-Daten"
extern const char kTextUnknownError[];        // "Verbindung fehlgeschlagen - unbekannter Fehler"
extern const char kTextNoServer[];
extern const char kTextBadPort[];
extern const char kTextLineBreak[];
extern const char kTextNotStored[];

// The dialog procedure.
class ConnectionSettingsDialog {
 public:
  struct SOptions {
    std::string programDir;       // empty: the running program's folder
    std::string webbrillLibrary;  // empty: the HTTP client library of the program's folder
  };

  explicit ConnectionSettingsDialog(DialogHelper& dialog, SOptions options = SOptions());

  // Dialog start: the folders, the fields from "server.txt" (or the defaults), the user's proxy
  // setting in the second group, the window in the middle of the screen, the focus in the server
  // field.
  void OnInit();
  // A press of a radio button (once it is checked) or of a button.
  void OnCommand(int item);
  // The window's close box: ends without storing.
  void OnClose();

  // The record of the fields: PROXYMODE 1 when the own proxy is chosen, the texts as typed (at most
  // 255 characters each), PROXYPORT as "%d" reads it (0 when the field holds no number), the password
  // kept and scrambled.
  void ReadDialogControls(CKonfigo& record);
  // The four fields of the own proxy.
  void EnableProxyFields(bool enabled);
  const std::string& ServerFile() const { return mServerFile; }

 private:
  void SetUpPaths();
  void TestProxySettings();
  void Store();
  // The first field that keeps the settings from being stored: its message and focus; true when none.
  bool CheckFields();
  void Show(const std::string& text);

  DialogHelper& mDialog;
  SOptions mOptions;
  SSettingsPaths mPaths;
  std::string mServerFile;
};
