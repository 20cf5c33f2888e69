/*
 * Builds the file chooser, the print dialog and the template dialogs with GTK 3 and runs them all
 * through RunGtkDialog. DialogBox turns a template into widgets at fixed positions, connects their
 * signals to the dialog procedure by way of SendCommand, and keeps running the window until
 * EndDialog has set the ended flag. The DialogWindow that ties this together is a local of
 * DialogBox, so a pointer to it is valid only until DialogBox returns. The item functions find
 * their widgets in its id map and convert texts between Windows-1252 and GTK's UTF-8.
 */
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <cstring>
#include <map>
#include <memory>
#include <mutex>

#include "platform/dialogs.h"
#include "platform/gtk_app.h"
#include "platform/text.h"

namespace plat {

namespace {

std::mutex gHandlerMutex;
FileDialogHandler gFileDialogHandler;

// Lets GTK finish what a destroyed dialog leaves (unmapping), so it disappears from the screen.
void FlushGtk() {
  while (gtk_events_pending()) gtk_main_iteration_do(FALSE);
}

}  // namespace

// Only ASCII letters become a pair in brackets; digits, wildcards and all other bytes pass
// unchanged, so "*.jp2" gives "*.[jJ][pP]2".
std::string CaseInsensitiveGlob(const std::string& pattern) {
  std::string out;
  for (char c : pattern) {
    const bool lower = c >= 'a' && c <= 'z';
    const bool upper = c >= 'A' && c <= 'Z';
    if (!lower && !upper) {
      out += c;
      continue;
    }
    const char l = lower ? c : static_cast<char>(c - 'A' + 'a');
    const char u = upper ? c : static_cast<char>(c - 'a' + 'A');
    out += '[';
    out += l;
    out += u;
    out += ']';
  }
  return out;
}

FileDialogHandler SetFileDialogHandler(FileDialogHandler handler) {
  std::lock_guard<std::mutex> lock(gHandlerMutex);
  // After the swap the parameter holds the previous handler, which is what goes back to the
  // caller.
  std::swap(gFileDialogHandler, handler);
  return handler;
}

bool RunFileDialog(const FileDialogRequest& request, std::vector<std::string>* names) {
  if (!names) return false;
  names->clear();
  FileDialogHandler handler;
  {
    std::lock_guard<std::mutex> lock(gHandlerMutex);
    // The handler is copied under the lock and called after its release, so a handler may itself
    // call SetFileDialogHandler without blocking on the mutex.
    handler = gFileDialogHandler;
  }
  if (handler) return handler(request, names);
  if (!EnsureGtk()) return false;

  const std::string title = Cp1252ToUtf8(request.title);
  GtkWidget* dialog = gtk_file_chooser_dialog_new(
      title.c_str(), nullptr, request.save ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN,
      "_Abbrechen", GTK_RESPONSE_CANCEL, request.save ? "_Speichern" : "_\xC3\x96" "ffnen", GTK_RESPONSE_ACCEPT,
      nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  if (!request.pattern.empty()) {
    // One choice, named by the pattern, matching it in any case as the Windows dialog does.
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, Cp1252ToUtf8(request.pattern).c_str());
    gtk_file_filter_add_pattern(filter, CaseInsensitiveGlob(request.pattern).c_str());
    gtk_file_chooser_add_filter(chooser, filter);
  }
  // Choosing several files makes sense only for opening; a save dialog ignores the request's
  // multiSelect.
  gtk_file_chooser_set_select_multiple(chooser, request.multiSelect && !request.save ? TRUE : FALSE);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, request.save ? TRUE : FALSE);
  // The chooser starts in the process's working folder. The string is a fresh allocation that must
  // be freed here.
  if (gchar* here = g_get_current_dir()) {
    gtk_file_chooser_set_current_folder(chooser, here);
    g_free(here);
  }
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);

  const bool confirmed = RunGtkDialog(dialog) == GTK_RESPONSE_ACCEPT;
  if (confirmed) {
    // GTK hands over both the list and the names in it, so each name is copied and freed before
    // the list nodes go.
    GSList* files = gtk_file_chooser_get_filenames(chooser);
    for (GSList* f = files; f; f = f->next) {
      names->push_back(static_cast<const char*>(f->data));
      g_free(f->data);
    }
    g_slist_free(files);
  }
  // The names are read from the chooser, so the dialog may go only after the loop above.
  gtk_widget_destroy(dialog);
  FlushGtk();
  return confirmed && !names->empty();
}

// The record owns one reference to each of its GTK objects. They are released before anything can
// fail, so a cancel or a missing display leaves an empty record, not the earlier choice. On entry
// the three pointers must be null or come from an earlier call.
bool RunPrintDialog(HWND, PrinterChoice* choice) {
  if (!choice) return false;
  // The objects of the earlier choice go with it.
  if (choice->gtkPrinter) g_object_unref(choice->gtkPrinter);
  if (choice->gtkSettings) g_object_unref(choice->gtkSettings);
  if (choice->gtkPageSetup) g_object_unref(choice->gtkPageSetup);
  *choice = PrinterChoice{};
  if (!EnsureGtk()) return false;

  GtkWidget* dialog = gtk_print_unix_dialog_new("Drucken", nullptr);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  const bool chosen = RunGtkDialog(dialog) == GTK_RESPONSE_OK;
  GtkPrintUnixDialog* unix = GTK_PRINT_UNIX_DIALOG(dialog);
  GtkPrinter* printer = chosen ? gtk_print_unix_dialog_get_selected_printer(unix) : nullptr;
  if (printer) {
    GtkPrintSettings* settings = gtk_print_unix_dialog_get_settings(unix);  // a new reference
    GtkPageSetup* page = gtk_print_unix_dialog_get_page_setup(unix);
    // The dialog owns the printer and the page setup and is destroyed below; these references keep
    // both alive in the record. The settings need none, as their getter already gave one.
    g_object_ref(printer);
    g_object_ref(page);
    int dpi = gtk_print_settings_get_resolution(settings);
    // Keeps the pixel sizes below from becoming zero or negative when the settings hold no usable
    // resolution.
    if (dpi <= 0) dpi = 300;
    choice->printer = gtk_printer_get_name(printer);
    choice->dpi = dpi;
    // GTK's page size leaves out the margins. A printable width of 7.5 inches at 300 dpi gives
    // 2250 pixels; a fraction of a pixel is cut off.
    choice->pageWidth = static_cast<int>(gtk_page_setup_get_page_width(page, GTK_UNIT_INCH) * dpi);
    choice->pageHeight = static_cast<int>(gtk_page_setup_get_page_height(page, GTK_UNIT_INCH) * dpi);
    choice->gtkPrinter = printer;
    choice->gtkSettings = settings;
    choice->gtkPageSetup = page;
  }
  gtk_widget_destroy(dialog);
  FlushGtk();
  return printer != nullptr;
}

// ---- dialogs from a template

struct DialogWindow {
  GtkWidget* window = nullptr;
  // Controls with id -1 are not entered; of two controls with the same id the later one is found.
  // The widgets belong to the window, not to this map.
  std::map<int, GtkWidget*> items;
  DLGPROC procedure = nullptr;
  void* userData = nullptr;
  // Set by EndDialog and not cleared again: it ends DialogBox's loop and silences SendCommand.
  bool ended = false;
  intptr_t result = 0;
  bool quiet = false;  // a change made by the program itself sends no WM_COMMAND
};

namespace {

// What a signal handler needs to know about its control; DialogBox owns these records while the
// widgets point to them.
struct Command {
  DialogWindow* dialog;
  int id;
};

// Widget signals reach the procedure only through here, which is where the quiet and ended flags
// take effect. DialogBox calls the procedure directly for WM_INITDIALOG and for responses of the
// dialog itself.
void SendCommand(DialogWindow* dialog, int id) {
  if (!dialog->quiet && !dialog->ended) dialog->procedure(dialog, WM_COMMAND, static_cast<WPARAM>(id), 0);
}

void OnClicked(GtkWidget*, gpointer data) {
  auto* c = static_cast<Command*>(data);
  SendCommand(c->dialog, c->id);
}

void OnToggled(GtkWidget* w, gpointer data) {
  auto* c = static_cast<Command*>(data);
  // A radio button reports the click that checks it, not the uncheck of the one it replaces.
  if (GTK_IS_RADIO_BUTTON(w) && !gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w))) return;
  SendCommand(c->dialog, c->id);
}

// Null for a null dialog as well as for an unknown id, so a caller that got a widget may use the
// dialog pointer without testing it again.
GtkWidget* Item(DialogWindow* dialog, int id) {
  if (!dialog) return nullptr;
  auto it = dialog->items.find(id);
  return it == dialog->items.end() ? nullptr : it->second;
}

// Pixels per dialog unit in the font the dialog shows its texts in: a quarter of the average width
// of the 52 letters, an eighth of the line height.
struct DialogUnits {
  double x = 6.0 / 4;
  double y = 13.0 / 8;
  // Truncates to whole pixels: with the default of 1.5, 7 units give 10 pixels, not 10.5.
  int X(int units) const { return static_cast<int>(units * x); }
  int Y(int units) const { return static_cast<int>(units * y); }
};

// Measures with the window's own Pango layout, so the units follow the user's font. If the 52
// letters take 364 by 16 pixels, x is 364 / 52 / 4 = 1.75 and y is 16 / 8 = 2.
DialogUnits MeasureDialogUnits(GtkWidget* window) {
  DialogUnits units;
  PangoLayout* layout =
      gtk_widget_create_pango_layout(window, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
  int width = 0;
  int height = 0;
  pango_layout_get_pixel_size(layout, &width, &height);
  g_object_unref(layout);
  if (width > 0 && height > 0) {  // else the units of an 8-point dialog font at 96 dpi
    units.x = width / 52.0 / 4;
    units.y = height / 8.0;
  }
  return units;
}

// Makes the widget for one control and names the signal to connect, null for kinds that send no
// command. The caller keeps radioGroup between calls and must pass the controls in template order,
// since a control of another kind clears it and so ends the group.
GtkWidget* MakeControl(const DialogControl& c, GSList** radioGroup, const char** signal) {
  const std::string text = Cp1252ToUtf8(c.text);
  GtkWidget* w = nullptr;
  *signal = nullptr;
  if (c.kind != ControlKind::RadioButton) *radioGroup = nullptr;
  switch (c.kind) {
    case ControlKind::Text:
      w = gtk_label_new(text.c_str());
      gtk_label_set_xalign(GTK_LABEL(w), 0.0f);
      gtk_label_set_line_wrap(GTK_LABEL(w), TRUE);
      break;
    case ControlKind::Edit:
    case ControlKind::Password:
      w = gtk_entry_new();
      gtk_entry_set_text(GTK_ENTRY(w), text.c_str());
      // The template's width, not GTK's minimum of some characters.
      gtk_entry_set_width_chars(GTK_ENTRY(w), 1);
      // Enter in the field presses the window's default widget, which DialogBox sets for a
      // DefaultButton.
      gtk_entry_set_activates_default(GTK_ENTRY(w), TRUE);
      if (c.kind == ControlKind::Password) {
        gtk_entry_set_visibility(GTK_ENTRY(w), FALSE);
        gtk_entry_set_input_purpose(GTK_ENTRY(w), GTK_INPUT_PURPOSE_PASSWORD);
      }
      break;
    case ControlKind::CheckBox:
      w = gtk_check_button_new_with_label(text.c_str());
      *signal = "toggled";
      break;
    case ControlKind::RadioButton:
      // A null group starts a new one. Each added button changes the group's list, so its head is
      // fetched again for the next button.
      w = gtk_radio_button_new_with_label(*radioGroup, text.c_str());
      *radioGroup = gtk_radio_button_get_group(GTK_RADIO_BUTTON(w));
      *signal = "toggled";
      break;
    case ControlKind::GroupBox:
      w = gtk_frame_new(text.empty() ? nullptr : text.c_str());
      break;
    case ControlKind::Button:
    case ControlKind::DefaultButton:
      w = gtk_button_new_with_label(text.c_str());
      *signal = "clicked";
      break;
    case ControlKind::Picture:
      // Takes the unconverted c.text: it is a file name, and converting its bytes would name
      // another file when they are not plain ASCII.
      w = gtk_image_new_from_file(c.text.c_str());
      break;
  }
  return w;
}

}  // namespace

// The procedure is called on this thread from three places: directly for WM_INITDIALOG, from
// widget signals while RunGtkDialog runs, and from the loop for responses. Any of them may call
// EndDialog, which only marks the dialog; the window is destroyed here, after the loop.
intptr_t DialogBox(const DialogTemplate& dialogTemplate, HWND, DLGPROC procedure, LPARAM param) {
  if (!procedure || !EnsureGtk()) return -1;
  DialogWindow dialog;
  dialog.procedure = procedure;
  dialog.window = gtk_dialog_new();
  GtkWindow* window = GTK_WINDOW(dialog.window);
  gtk_window_set_title(window, Cp1252ToUtf8(dialogTemplate.title).c_str());
  gtk_window_set_resizable(window, FALSE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  const DialogUnits units = MeasureDialogUnits(dialog.window);
  GtkWidget* fixed = gtk_fixed_new();
  gtk_widget_set_size_request(fixed, units.X(dialogTemplate.width), units.Y(dialogTemplate.height));
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog.window))), fixed);

  // The signal handlers hold raw pointers to these records. Each is allocated on its own, so its
  // address stays the same when the vector grows, and the vector outlives the window.
  std::vector<std::unique_ptr<Command>> commands;
  GSList* radioGroup = nullptr;
  for (const DialogControl& c : dialogTemplate.controls) {
    const char* signal = nullptr;
    GtkWidget* w = MakeControl(c, &radioGroup, &signal);
    if (c.kind != ControlKind::Picture) gtk_widget_set_size_request(w, units.X(c.width), units.Y(c.height));
    gtk_fixed_put(GTK_FIXED(fixed), w, units.X(c.x), units.Y(c.y));
    if (c.kind == ControlKind::DefaultButton) {
      // GTK takes a widget as the window's default only if it is allowed to be one, so this call
      // comes first.
      gtk_widget_set_can_default(w, TRUE);
      gtk_window_set_default(window, w);
    }
    if (signal) {
      commands.push_back(std::make_unique<Command>(Command{&dialog, c.id}));
      // Connected after the widget is made, so the state it gets on creation, such as the first
      // radio button of a group being checked, sends no command.
      g_signal_connect(w, signal, G_CALLBACK(std::strcmp(signal, "clicked") == 0 ? &OnClicked : &OnToggled),
                       commands.back().get());
    }
    if (c.id != -1) dialog.items[c.id] = w;
  }
  // The controls are made visible now, the dialog itself only after WM_INITDIALOG, as on Windows.
  gtk_widget_show_all(gtk_dialog_get_content_area(GTK_DIALOG(dialog.window)));

  // The items are already in the map, so the procedure can fill them in. If it calls EndDialog
  // here, the loop is not entered and the dialog does not appear.
  procedure(&dialog, WM_INITDIALOG, 0, param);
  while (!dialog.ended) {
    // The address of the DialogWindow goes along as the handle by which ShowGtkMessageBox
    // recognises this dialog as an owner.
    const int response = RunGtkDialog(dialog.window, &dialog);
    // The procedure may have ended the dialog from a signal during the run; the response then must
    // not become another command.
    if (dialog.ended) break;
    // GTK's own response ids are negative and control ids count from 0, so the sign tells them
    // apart. Any other negative response just runs the dialog again.
    if (response == GTK_RESPONSE_DELETE_EVENT) {
      // Closing the dialog's window is the cancel command; a procedure that ignores it keeps the
      // dialog open.
      procedure(&dialog, WM_COMMAND, IDCANCEL, 0);
    } else if (response >= 0) {
      // A response from outside the dialog's own controls (EndInnermostGtkDialog) is that control's
      // press.
      procedure(&dialog, WM_COMMAND, static_cast<WPARAM>(response), 0);
    }
  }
  dialog.quiet = true;
  gtk_widget_destroy(dialog.window);
  FlushGtk();
  return dialog.result;
}

void EndDialog(DialogWindow* dialog, intptr_t result) {
  // The first call decides the result; a second one, for example from a nested handler, changes
  // nothing.
  if (!dialog || dialog->ended) return;
  dialog->ended = true;
  dialog->result = result;
  // Ends gtk_dialog_run when it runs; before it runs, DialogBox sees the flag.
  gtk_dialog_response(GTK_DIALOG(dialog->window), GTK_RESPONSE_NONE);
}

void SetDialogUserData(DialogWindow* dialog, void* data) {
  // The pointer is only stored; whoever set it keeps the ownership.
  if (dialog) dialog->userData = data;
}

void* GetDialogUserData(DialogWindow* dialog) { return dialog ? dialog->userData : nullptr; }

bool IsDlgButtonChecked(DialogWindow* dialog, int id) {
  GtkWidget* w = Item(dialog, id);
  // In GTK 3 check boxes and radio buttons are both toggle buttons, while a plain button is not
  // and counts as unchecked.
  return w && GTK_IS_TOGGLE_BUTTON(w) && gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(w));
}

bool CheckDlgButton(DialogWindow* dialog, int id, bool checked) {
  GtkWidget* w = Item(dialog, id);
  if (!w || !GTK_IS_TOGGLE_BUTTON(w)) return false;
  // GTK emits "toggled" inside the set_active call, so the flag needs to be up only around it.
  // Checking a radio button also unchecks another one of its group, and that signal is covered
  // too.
  dialog->quiet = true;
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w), checked ? TRUE : FALSE);
  dialog->quiet = false;
  return true;
}

bool SetDlgItemText(DialogWindow* dialog, int id, const std::string& text) {
  GtkWidget* w = Item(dialog, id);
  if (!w) return false;
  const std::string utf8 = Cp1252ToUtf8(text);
  // Check boxes and radio buttons derive from GtkButton, so the button branch sets their labels as
  // well. A picture fits no branch and gives false.
  if (GTK_IS_ENTRY(w)) {
    gtk_entry_set_text(GTK_ENTRY(w), utf8.c_str());
  } else if (GTK_IS_LABEL(w)) {
    gtk_label_set_text(GTK_LABEL(w), utf8.c_str());
  } else if (GTK_IS_FRAME(w)) {
    gtk_frame_set_label(GTK_FRAME(w), utf8.c_str());
  } else if (GTK_IS_BUTTON(w)) {
    gtk_button_set_label(GTK_BUTTON(w), utf8.c_str());
  } else {
    return false;
  }
  return true;
}

std::string GetDlgItemText(DialogWindow* dialog, int id, size_t maxLength) {
  GtkWidget* w = Item(dialog, id);
  const char* utf8 = nullptr;
  if (!w) return std::string();
  if (GTK_IS_ENTRY(w)) {
    utf8 = gtk_entry_get_text(GTK_ENTRY(w));
  } else if (GTK_IS_LABEL(w)) {
    utf8 = gtk_label_get_text(GTK_LABEL(w));
  } else if (GTK_IS_FRAME(w)) {
    utf8 = gtk_frame_get_label(GTK_FRAME(w));
  } else if (GTK_IS_BUTTON(w)) {
    utf8 = gtk_button_get_label(GTK_BUTTON(w));
  }
  // A frame made without a title has a null label, which reads as an empty text.
  std::string text = Utf8ToCp1252(utf8 ? utf8 : "");
  // Cut after the conversion, when one byte is one character; cutting the UTF-8 text could split a
  // character.
  if (text.size() > maxLength) text.resize(maxLength);
  return text;
}

bool LimitDlgItemText(DialogWindow* dialog, int id, int maxLength) {
  GtkWidget* w = Item(dialog, id);
  // GTK reads a maximum of 0 as no limit, so 0 is refused instead of lifting the limit.
  if (!w || !GTK_IS_ENTRY(w) || maxLength <= 0) return false;
  gtk_entry_set_max_length(GTK_ENTRY(w), maxLength);
  return true;
}

bool SetDlgItemFocus(DialogWindow* dialog, int id) {
  GtkWidget* w = Item(dialog, id);
  if (!w) return false;
  gtk_widget_grab_focus(w);
  return true;
}

bool EnableDlgItem(DialogWindow* dialog, int id, bool enabled) {
  GtkWidget* w = Item(dialog, id);
  if (!w) return false;
  gtk_widget_set_sensitive(w, enabled ? TRUE : FALSE);
  return true;
}

bool IsDlgItemEnabled(DialogWindow* dialog, int id) {
  GtkWidget* w = Item(dialog, id);
  // Reads the widget's own flag, the one EnableDlgItem sets; ClickDlgItem asks
  // gtk_widget_is_sensitive, which takes the parents into account too.
  return w && gtk_widget_get_sensitive(w);
}

bool ClickDlgItem(DialogWindow* dialog, int id) {
  GtkWidget* w = Item(dialog, id);
  if (!w || !GTK_IS_BUTTON(w) || !gtk_widget_is_sensitive(w)) return false;
  // The signal handlers run inside this call, so the procedure may already have called EndDialog
  // when it returns. The widget still exists then, because DialogBox destroys the window later.
  gtk_button_clicked(GTK_BUTTON(w));
  return true;
}

void CentredPosition(int width, int height, int screenWidth, int screenHeight, int* x, int* y) {
  // Each half is truncated by itself, which can differ by a pixel from halving the difference:
  // 1025 on 1920 gives 960 - 512 = 448, not 447.
  const int cx = screenWidth / 2 - width / 2;
  const int cy = screenHeight / 2 - height / 2;
  // A window larger than the screen starts at 0, so its top left corner stays visible.
  if (x) *x = cx < 0 ? 0 : cx;
  if (y) *y = cy < 0 ? 0 : cy;
}

void PlaceDialog(DialogWindow* dialog, int x, int y) {
  if (!dialog) return;
  // On a desktop with a window manager this is a request, which the manager may adjust.
  gtk_window_move(GTK_WINDOW(dialog->window), x, y);
  gtk_window_set_keep_above(GTK_WINDOW(dialog->window), TRUE);
}

void CentreDialogOnScreen(DialogWindow* dialog) {
  if (!dialog) return;
  GdkDisplay* display = gtk_widget_get_display(dialog->window);
  GdkMonitor* monitor = gdk_display_get_primary_monitor(display);
  // A display need not have a primary monitor; the first one stands in. With no monitor the
  // rectangle stays empty and the position becomes 0, 0.
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  GdkRectangle screen{0, 0, 0, 0};
  if (monitor) gdk_monitor_get_geometry(monitor, &screen);
  int width = 0;
  int height = 0;
  GetDialogSize(dialog, &width, &height);
  int x = 0;
  int y = 0;
  CentredPosition(width, height, screen.width, screen.height, &x, &y);
  // The position was worked out within the monitor, so its origin is added: 448 on a monitor that
  // starts at 1920 becomes 2368.
  PlaceDialog(dialog, screen.x + x, screen.y + y);
}

void GetDialogSize(DialogWindow* dialog, int* width, int* height) {
  int w = 0;
  int h = 0;
  // A null dialog leaves both sizes at 0, and either output pointer may be null.
  if (dialog) gtk_window_get_size(GTK_WINDOW(dialog->window), &w, &h);
  if (width) *width = w;
  if (height) *height = h;
}

}  // namespace plat
