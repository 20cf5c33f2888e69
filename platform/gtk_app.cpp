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

// The dialogs RunGtkDialog is running, innermost last, each with the other handle it is known by;
// touched only on the GTK thread.
struct RunningDialog {
  GtkWidget* dialog;
  const void* handle;
};
std::vector<RunningDialog> gRunning;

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

int RunGtkDialog(void* gtkDialog, const void* handle) {
  if (!gtkDialog) return GTK_RESPONSE_NONE;
  // A nested loop of the window layer for the dialog's lifetime: the owner gets no input meanwhile.
  ModalScope modal;
  GtkWidget* dialog = GTK_WIDGET(gtkDialog);
  gRunning.push_back(RunningDialog{dialog, handle});
  guint source = g_timeout_add(16, RunPump, nullptr);
  int response = gtk_dialog_run(GTK_DIALOG(dialog));
  g_source_remove(source);
  gRunning.erase(std::find_if(gRunning.begin(), gRunning.end(),
                              [dialog](const RunningDialog& r) { return r.dialog == dialog; }));
  return response;
}

bool EndInnermostGtkDialog(int response) {
  if (gRunning.empty()) return false;
  gtk_dialog_response(GTK_DIALOG(gRunning.back().dialog), response);
  return true;
}

int ShowGtkMessageBox(const MessageBoxRequest& request) {
  if (!EnsureGtk()) return PrintBoxToStderr(request);
  // Only a running dialog is known to be a live GTK window; any other owner is not used.
  GtkWindow* parent = nullptr;
  for (const RunningDialog& r : gRunning) {
    if (request.owner && (request.owner == r.dialog || request.owner == r.handle)) parent = GTK_WINDOW(r.dialog);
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
  const std::vector<BoxButton> buttons = BoxButtons(request.flags);
  for (const BoxButton& b : buttons) gtk_dialog_add_button(GTK_DIALOG(box), b.label, b.id);
  gtk_dialog_set_default_response(GTK_DIALOG(box), buttons.front().id);
  if (!parent) {
    gtk_window_set_position(GTK_WINDOW(box), GTK_WIN_POS_CENTER);
    gtk_window_set_keep_above(GTK_WINDOW(box), TRUE);
  }
  const int response = RunGtkDialog(box);
  gtk_widget_destroy(box);
  for (const BoxButton& b : buttons) {
    if (response == b.id) return response;
  }
  return ClosedBoxAnswer(request.flags);
}

}  // namespace plat
