#include "platform/gtk_app.h"

#include <gtk/gtk.h>

#include <mutex>
#include <utility>

#include "platform/messages.h"

namespace plat {

namespace {

std::mutex gPumpMutex;
// The window layer's queue turns while a dialog is open: timers, posted and sent messages.
ModalPump gPump = &RunModalTurn;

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

int RunGtkDialog(void* gtkDialog) {
  if (!gtkDialog) return GTK_RESPONSE_NONE;
  // A nested loop of the window layer for the dialog's lifetime: the owner gets no input meanwhile.
  ModalScope modal;
  guint source = g_timeout_add(16, RunPump, nullptr);
  int response = gtk_dialog_run(GTK_DIALOG(gtkDialog));
  g_source_remove(source);
  return response;
}

}  // namespace plat
