// The programs' dialogs on GTK 3 (gtk_dialogs.cpp): the file chooser, the printer choice, and
// dialogs made from a template of controls that a dialog procedure drives over their control ids,
// as the globe program's new-version notice and the settings tool use them. Every dialog runs as a
// nested loop of the window layer (messages.h), so timers, posted and sent messages keep running
// meanwhile. Texts are Windows-1252; file names are the file system's bytes. GTK runs on the thread
// that started it (EnsureGtk).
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

// Positions and sizes in dialog units: a quarter of the average character width and an eighth of
// the character height of the font the dialog shows its texts in. A radio button starts a new group
// after a control of another kind; the radio buttons of one group exclude each other. A picture's
// text is the picture file (a path of the file system); a picture keeps its own size. The id -1
// marks a control the procedure never addresses (a caption, a frame).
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
// The dialog procedure: WM_INITDIALOG (lParam as given to DialogBox) before the dialog shows;
// WM_COMMAND with the control id in wParam when a button is pressed, a check box changes or a radio
// button becomes checked; IDCANCEL when the user closes the dialog's window (its close box,
// Escape). Changes made through the item calls below send no WM_COMMAND.
using DLGPROC = intptr_t (*)(DialogWindow* dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs the dialog modally over the owner (or none) until the procedure calls EndDialog; returns
// that result, or -1 when the dialog cannot be shown. The DialogWindow* is the owner to give the
// message boxes the procedure shows (ShowBox), so that they stand above the dialog.
// EndInnermostGtkDialog (gtk_app.h) with an id of 0 or more acts as a press of that control: the
// procedure gets its WM_COMMAND.
intptr_t DialogBox(const DialogTemplate& dialogTemplate, HWND owner, DLGPROC procedure, LPARAM param);
void EndDialog(DialogWindow* dialog, intptr_t result);

// A value of the procedure's own kept with the dialog (null at first), such as the object that
// serves it.
void SetDialogUserData(DialogWindow* dialog, void* data);
void* GetDialogUserData(DialogWindow* dialog);

// The items of a dialog by control id; an unknown id does nothing (false, an empty text).
bool IsDlgButtonChecked(DialogWindow* dialog, int id);
bool CheckDlgButton(DialogWindow* dialog, int id, bool checked);
bool SetDlgItemText(DialogWindow* dialog, int id, const std::string& text);
// At most maxLength characters of the item's text.
std::string GetDlgItemText(DialogWindow* dialog, int id, size_t maxLength);
// An edit takes at most maxLength characters from the user and from SetDlgItemText.
bool LimitDlgItemText(DialogWindow* dialog, int id, int maxLength);
bool SetDlgItemFocus(DialogWindow* dialog, int id);
bool EnableDlgItem(DialogWindow* dialog, int id, bool enabled);
bool IsDlgItemEnabled(DialogWindow* dialog, int id);
// Presses a button, or clicks a check box or a radio button, as the user would: the procedure gets
// the WM_COMMAND of the click.
bool ClickDlgItem(DialogWindow* dialog, int id);

// Where a window of that size stands centred on a screen of that size: the halves truncated toward
// zero, no coordinate below 0.
void CentredPosition(int width, int height, int screenWidth, int screenHeight, int* x, int* y);
// Moves the dialog's window to x, y on the screen and keeps it above the other windows.
void PlaceDialog(DialogWindow* dialog, int x, int y);
// Places the dialog centred (CentredPosition) on the screen it opens on, above the other windows.
void CentreDialogOnScreen(DialogWindow* dialog);
// The dialog window's outer size in pixels.
void GetDialogSize(DialogWindow* dialog, int* width, int* height);

}  // namespace plat
