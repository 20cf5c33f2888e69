#include "platform/gtk_app.h"

#include <gtk/gtk.h>

#include <mutex>
#include <utility>

namespace plat {

namespace {

std::mutex gPumpMutex;
ModalPump gPump;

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
  guint source = g_timeout_add(16, RunPump, nullptr);
  int response = gtk_dialog_run(GTK_DIALOG(gtkDialog));
  g_source_remove(source);
  return response;
}

}  // namespace plat
