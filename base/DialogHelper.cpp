/*
 * Passes a dialog's item reads and writes to the platform layer, places dialogs on the screen, and
 * turns the results of the file and print dialogs into what callers expect. The member calls work
 * on mDialog, and the static overloads do the same work for a dialog the caller names. Both
 * CenterOnScreen and FileDialog call RefreshScreenSize first, so gDialogScreen holds the current
 * size when they go on.
 */
#include "base/DialogHelper.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/clipboard.h"

SDialogScreen gDialogScreen;

namespace {

void RefreshScreenSize() {
  gDialogScreen.mWidth = plat::GetSystemMetrics(plat::SM_CXSCREEN);
  gDialogScreen.mHeight = plat::GetSystemMetrics(plat::SM_CYSCREEN);
}

// With maxLength 4, "Hello" arrives as "Hel" and a zero byte. A null buffer or a length below 1
// writes nothing.
void CopyText(const std::string& text, char* buffer, int maxLength) {
  if (!buffer || maxLength <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(maxLength - 1));
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
}

}  // namespace

void DialogHelper::CopyToClipboard(plat::HWND, const char* text) {
  if (!text || !*text) return;
  plat::SetClipboardText(text);
}

bool DialogHelper::IsChecked(int id) const { return plat::IsDlgButtonChecked(mDialog, id); }

void DialogHelper::CheckItem(int id, bool checked) { plat::CheckDlgButton(mDialog, id, checked); }

void DialogHelper::SetItemText(int id, const char* text) { SetItemText(mDialog, id, text); }

void DialogHelper::SetItemText(plat::DialogWindow* dialog, int id, const char* text) {
  plat::SetDlgItemText(dialog, id, text ? text : "");
}

void DialogHelper::GetItemText(int id, char* buffer, int maxLength) const { GetItemText(mDialog, id, buffer, maxLength); }

void DialogHelper::GetItemText(plat::DialogWindow* dialog, int id, char* buffer, int maxLength) {
  // Must come before the subtraction below: a maxLength of 0 would give -1, which turns into a
  // huge limit as a size_t.
  if (maxLength <= 0) return;
  CopyText(plat::GetDlgItemText(dialog, id, static_cast<size_t>(maxLength - 1)), buffer, maxLength);
}

void DialogHelper::FocusItem(int id) { plat::SetDlgItemFocus(mDialog, id); }

void DialogHelper::CenteredPosition(int width, int height, int screenWidth, int screenHeight, int* x, int* y) {
  plat::CentredPosition(width, height, screenWidth, screenHeight, x, y);
}

void DialogHelper::CenterWindow(plat::DialogWindow* window, int screenWidth, int screenHeight) {
  if (!window) return;
  int w = 0;
  int h = 0;
  plat::GetDialogSize(window, &w, &h);
  int x = 0;
  int y = 0;
  CenteredPosition(w, h, screenWidth, screenHeight, &x, &y);
  plat::PlaceDialog(window, x, y);
}

void DialogHelper::CenterOnScreen() {
  RefreshScreenSize();
  CenterWindow(mDialog, gDialogScreen.mWidth, gDialogScreen.mHeight);
}

bool DialogHelper::FileDialog(const char* title, bool save, const char* pattern, char* result, bool multiSelect) {
  // Emptied first, so every false return further down leaves an empty text instead of an old name.
  if (result) result[0] = 0;
  // The dialog may change the current folder; the program's relative paths need it back.
  char* here = getcwd(nullptr, 0);
  plat::FileDialogRequest request;
  request.title = title ? title : "";
  request.save = save;
  request.pattern = pattern ? pattern : "";
  request.multiSelect = multiSelect;
  RefreshScreenSize();
  std::vector<std::string> names;
  bool confirmed = plat::RunFileDialog(request, &names);
  // Done before the result is looked at, so a cancelled dialog gets its folder back too. The text
  // was allocated by getcwd and must be freed; it is null when getcwd failed.
  if (here) {
    if (chdir(here) != 0) {
      // The folder is gone; nothing to go back to.
    }
    std::free(here);
  }
  if (!confirmed || names.empty() || !result) return false;

  std::string out;
  if (names.size() == 1) {
    out = names[0];
    out += '\0';
  } else {
    // The folder once, then the names inside it.
    const size_t slash = names[0].rfind('/');
    // The folder comes from the first name alone. "/a/x.txt" and "/a/y.txt" become "/a", "x.txt"
    // and "y.txt", each with its zero byte, plus the last zero: 3 + 6 + 6 + 1 = 16 bytes.
    out = names[0].substr(0, slash == std::string::npos ? 0 : slash);
    out += '\0';
    for (const std::string& n : names) {
      const size_t s = n.rfind('/');
      out += s == std::string::npos ? n : n.substr(s + 1);
      out += '\0';
    }
    out += '\0';
  }
  // A choice that does not fit the buffer is not half returned.
  if (out.size() > static_cast<size_t>(kFileDialogBufferSize)) return false;
  std::memcpy(result, out.data(), out.size());
  return true;
}

plat::PrinterChoice* DialogHelper::PrintDialog(plat::HWND owner) {
  // Static because the caller gets a pointer to it; a later call works on the same record, so copy
  // a choice that must outlive it.
  static plat::PrinterChoice record;
  return plat::RunPrintDialog(owner, &record) ? &record : nullptr;
}
