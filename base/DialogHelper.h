// Chores around the programs' dialogs: centring a dialog, its check boxes and texts, the file and
// print dialogs, and a text on the clipboard. An object serves one dialog (a dialog of
// platform/dialogs.h); the calls that take a window of their own use nothing else of the object.
// Window thread only.
#pragma once

#include "platform/dialogs.h"
#include "platform/messages.h"

// The screen size shared by the file dialog and CenterOnScreen, refreshed by both before use.
struct SDialogScreen {
  int mWidth = 0;
  int mHeight = 0;
};
extern SDialogScreen gDialogScreen;

class DialogHelper {
 public:
  // The size of FileDialog's result buffer.
  static constexpr int kFileDialogBufferSize = 16000;

  explicit DialogHelper(plat::DialogWindow* dialog = nullptr) : mDialog(dialog) {}

  // A non-empty text (Windows-1252) goes to the clipboard; an empty one, or a clipboard that
  // cannot be reached, changes nothing. The owner may be null.
  static void CopyToClipboard(plat::HWND owner, const char* text);

  bool IsChecked(int id) const;
  void CheckItem(int id, bool checked);
  void SetItemText(int id, const char* text);
  static void SetItemText(plat::DialogWindow* dialog, int id, const char* text);
  // At most maxLength - 1 characters and a zero byte; an empty text when the item has none.
  void GetItemText(int id, char* buffer, int maxLength) const;
  static void GetItemText(plat::DialogWindow* dialog, int id, char* buffer, int maxLength);
  void FocusItem(int id);

  // Moves the window so that its centre lies at the screen's centre (halves truncated toward
  // zero), no coordinate below 0, size unchanged, and keeps it above the other windows.
  static void CenterWindow(plat::DialogWindow* window, int screenWidth, int screenHeight);
  // The position CenterWindow gives a window of that size.
  static void CenteredPosition(int width, int height, int screenWidth, int screenHeight, int* x, int* y);
  // Refreshes the shared screen size and centres the dialog with CenterWindow.
  void CenterOnScreen();

  // The open or save dialog with the one pattern as its only choice (matched in any case). True
  // when the user confirmed: the chosen name in result (kFileDialogBufferSize bytes); with
  // multi-select and several names, the folder and then each name, each ended by a zero byte,
  // and one more zero byte. The current folder is the one before the call afterwards.
  static bool FileDialog(const char* title, bool save, const char* pattern, char* result, bool multiSelect);

  // The print dialog; the chosen printer, or null when the user cancelled. The record stays valid
  // until the next call.
  static plat::PrinterChoice* PrintDialog(plat::HWND owner);

  plat::DialogWindow* mDialog;
};
