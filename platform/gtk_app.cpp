#include "platform/gtk_app.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/text.h"

#include "platform/messages.h"

namespace plat {

namespace {

std::mutex gPumpMutex;
// The window layer's queue turns while a dialog is open: timers, posted and sent messages.
ModalPump gPump = &RunModalTurn;

// The dialogs RunGtkDialog is running, innermost last; touched only on the GTK thread.
std::vector<GtkWidget*> gRunning;

gboolean RunPump(gpointer) {
  ModalPump pump;
  {
    std::lock_guard<std::mutex> lock(gPumpMutex);
    pump = gPump;
  }
  if (pump) pump();
  return G_SOURCE_CONTINUE;
}

}  // namespace

bool EnsureGtk() {
  static const bool ok = [] {
    // Numbers are read and written in the C locale everywhere; GTK must not switch LC_NUMERIC.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr) != FALSE;
  }();
  return ok;
}

ModalPump SetGtkModalPump(ModalPump pump) {
  std::lock_guard<std::mutex> lock(gPumpMutex);
  std::swap(gPump, pump);
  return pump;
}

int RunWithGtkModalPump(const std::function<int()>& run) {
  guint source = g_timeout_add(16, RunPump, nullptr);
  int result = run();
  g_source_remove(source);
  return result;
}

int RunGtkDialog(void* gtkDialog) {
  if (!gtkDialog) return GTK_RESPONSE_NONE;
  // A nested loop of the window layer for the dialog's lifetime: the owner gets no input meanwhile.
  ModalScope modal;
  GtkWidget* dialog = GTK_WIDGET(gtkDialog);
  gRunning.push_back(dialog);
  guint source = g_timeout_add(16, RunPump, nullptr);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  g_source_remove(source);
  gRunning.erase(std::find(gRunning.begin(), gRunning.end(), dialog));
  return response;
}

bool EndInnermostGtkDialog(int response) {
  if (gRunning.empty()) return false;
  gtk_dialog_response(GTK_DIALOG(gRunning.back()), response);
  return true;
}

int ShowGtkMessageBox(const MessageBoxRequest& request) {
  if (!EnsureGtk()) return PrintBoxToStderr(request);
  // Only a running dialog is known to be a live GTK window; any other owner is not used.
  GtkWindow* parent = nullptr;
  if (std::find(gRunning.begin(), gRunning.end(), static_cast<GtkWidget*>(request.owner)) != gRunning.end()) {
    parent = GTK_WINDOW(request.owner);
  }
  GtkMessageType type = GTK_MESSAGE_OTHER;
  switch (request.flags & 0xF0u) {
    case MB_ICONERROR: type = GTK_MESSAGE_ERROR; break;
    case MB_ICONQUESTION: type = GTK_MESSAGE_QUESTION; break;
    case MB_ICONWARNING: type = GTK_MESSAGE_WARNING; break;
    case MB_ICONINFORMATION: type = GTK_MESSAGE_INFO; break;
    default: break;
  }
  const std::string text = Cp1252ToUtf8(request.text);
  GtkWidget* box = gtk_message_dialog_new(parent, parent ? GTK_DIALOG_MODAL : GtkDialogFlags(0), type,
                                          GTK_BUTTONS_NONE, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(box), Cp1252ToUtf8(request.caption).c_str());
  int closed = IDCANCEL;
  switch (request.flags & 0xFu) {
    case MB_OKCANCEL:
      gtk_dialog_add_button(GTK_DIALOG(box), "OK", IDOK);
      gtk_dialog_add_button(GTK_DIALOG(box), "Abbrechen", IDCANCEL);
      gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
      break;
    case MB_YESNO:
      gtk_dialog_add_button(GTK_DIALOG(box), "Ja", IDYES);
      gtk_dialog_add_button(GTK_DIALOG(box), "Nein", IDNO);
      gtk_dialog_set_default_response(GTK_DIALOG(box), IDYES);
      closed = IDNO;
      break;
    default:
      gtk_dialog_add_button(GTK_DIALOG(box), "OK", IDOK);
      gtk_dialog_set_default_response(GTK_DIALOG(box), IDOK);
      closed = IDOK;
      break;
  }
  if (!parent) {
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  }
  int response = RunGtkDialog(box);
  gtk_widget_destroy(box);
  if (response != IDOK && response != IDCANCEL && response != IDYES && response != IDNO) response = closed;
  return response;
}

}  // namespace plat
