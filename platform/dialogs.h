// The programs' dialogs on GTK 3 (gtk_dialogs.cpp): the file chooser, the printer choice, and
// dialogs made from a template of controls that a dialog procedure drives, as the globe program's
// new-version notice and the settings tool use them. Every dialog runs as a nested loop of the
// window layer (messages.h), so timers, posted and sent messages keep running meanwhile. Texts are
// Windows-1252; file names are the file system's bytes.
//
// Without a display the dialogs do not open: the file dialog and the printer choice report a
// cancel, DialogBox returns -1.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/messages.h"

namespace plat {

// ---- file dialog

struct FileDialogRequest {
  std::string title;
  bool save = false;
  std::string pattern;  // one pattern, "*.jpg"; matched without regard to case; empty: every file
  bool multiSelect = false;
};

// Shows the open or save dialog, centred on the screen and above the other windows; true when the
// user confirmed, with the chosen names (absolute paths). A save dialog asks before it replaces a
// file.
bool RunFileDialog(const FileDialogRequest& request, std::vector<std::string>* names);

// Answers the file dialogs instead of GTK (tests); null restores GTK. Returns the previous one.
using FileDialogHandler = std::function<bool(const FileDialogRequest&, std::vector<std::string>*)>;
FileDialogHandler SetFileDialogHandler(FileDialogHandler handler);

// The GTK form of a pattern that ignores case: "*.jpg" -> "*.[jJ][pP][gG]".
std::string CaseInsensitiveGlob(const std::string& pattern);

// ---- printer choice

// What the print dialog chose: the printer with its settings and page, and the printable page in
// device pixels at the printer's resolution. The GTK objects (GtkPrinter, GtkPrintSettings,
// GtkPageSetup) belong to the record until the next choice.
struct PrinterChoice {
  std::string printer;  // UTF-8, as the print system names it
  int pageWidth = 0;    // printable width and height in device pixels
  int pageHeight = 0;
  int dpi = 0;
  void* gtkPrinter = nullptr;
  void* gtkSettings = nullptr;
  void* gtkPageSetup = nullptr;
};
// Shows the print dialog; true when the user chose a printer.
bool RunPrintDialog(HWND owner, PrinterChoice* choice);

// ---- dialogs from a template

enum class ControlKind { Text, Edit, Password, CheckBox, RadioButton, GroupBox, Button, DefaultButton, Picture };

// Positions and sizes in dialog units (a quarter of the average character width, an eighth of the
// character height of the dialog font). A radio button starts a new group after a control of
// another kind. A picture's text is the picture file.
struct DialogControl {
  ControlKind kind;
  int id;
  std::string text;
  int x, y, width, height;
};

struct DialogTemplate {
  std::string title;
  int width = 0;
  int height = 0;
  std::vector<DialogControl> controls;
};

struct DialogWindow;
// The dialog procedure: WM_INITDIALOG (lParam as given to DialogBox) before the dialog shows,
// WM_COMMAND with the control id in wParam when a button is pressed or a check or radio button
// changes; IDCANCEL when the user closes the dialog's window.
using DLGPROC = intptr_t (*)(DialogWindow* dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally over the owner (or none) until the procedure calls EndDialog; returns
// that result, or -1 when the dialog cannot be shown.
intptr_t DialogBox(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC procedure, LPARAM param);
void EndDialog(DialogWindow* dialog, intptr_t result);

// The items of a dialog by control id; an unknown id does nothing (false, an empty text).
bool IsDlgButtonChecked(DialogWindow* dialog, int id);
bool CheckDlgButton(DialogWindow* dialog, int id, bool checked);
bool SetDlgItemText(DialogWindow* dialog, int id, const std::string& text);
// At most maxLength characters of the item's text.
std::string GetDlgItemText(DialogWindow* dialog, int id, size_t maxLength);
bool SetDlgItemFocus(DialogWindow* dialog, int id);
bool EnableDlgItem(DialogWindow* dialog, int id, bool enabled);
// Moves the dialog's window to x, y on the screen and keeps it above the other windows.
void PlaceDialog(DialogWindow* dialog, int x, int y);
// The dialog window's outer size in pixels.
void GetDialogSize(DialogWindow* dialog, int* width, int* height);

}  // namespace plat
