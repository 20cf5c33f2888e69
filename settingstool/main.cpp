// Konfigo: the dialog with which the user sets the content server and the proxy of the globe program.
#include <cstdio>

#include "platform/gtk_app.h"
#include "platform/messagebox.h"
#include "settingstool/KonfigoWindow.h"

int SettingsMain() {
  if (!plat::EnsureGtk()) {
    std::fputs("Konfigo: keine Anzeige gefunden.\n", stderr);
    return 1;
  }
  plat::SetMessageBoxBackend(plat::ShowGtkMessageBox);
  CKonfigoWindow window;
  window.Run();
  return 0;
}

int main() { return SettingsMain(); }
