// The one GTK start of a process. Dialogs of the globe program, the print operation and the settings
// tool all begin here, so GTK is set up once, without touching LC_NUMERIC, and only when a display
// is there.
#pragma once
#include <functional>

namespace plat {

// Starts GTK once (gtk_disable_setlocale, then gtk_init_check); false when no display can be opened.
// Later calls return the first call's result. Call it from the thread that runs the dialogs.
bool EnsureGtk();

// While a GTK dialog runs its own loop, the program's message queue must keep turning (timers, sent
// messages). The pump installed here is called about every 16 ms from inside every modal GTK loop that
// platform/ runs; at first it is the window layer's RunModalTurn (messages.h); null removes it.
// Returns the previous one.
using ModalPump = std::function<void()>;
ModalPump SetGtkModalPump(ModalPump pump);

// Runs a GtkDialog* modally (gtk_dialog_run) with the pump turning, as a nested loop of the window
// layer (ModalScope); returns the response id.
int RunGtkDialog(void* gtkDialog);

}  // namespace plat
