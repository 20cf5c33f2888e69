// The one GTK start of a process. Dialogs of the globe program, the print operation and the settings
// tool all begin here, so GTK is set up once, without touching LC_NUMERIC, and only when a display
// is there.
#pragma once
#include <functional>

#include "platform/messagebox.h"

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

// Runs a modal GTK loop of GTK's own with the pump turning; returns what run returns.
int RunWithGtkModalPump(const std::function<int()>& run);

// Runs a GtkDialog* modally (gtk_dialog_run) with the pump turning, as a nested loop of the window
// layer (ModalScope); returns the response id. The handle, when given, is another name the program
// knows the dialog by (a DialogWindow* of dialogs.h): a message box owned by it stands above the
// dialog as well. Dialogs run this way may nest.
int RunGtkDialog(void* gtkDialog, const void* handle = nullptr);

// Ends the innermost dialog that RunGtkDialog is running with the response id, as a press of one of
// its buttons would (a host that must end a dialog, a test that answers one); false when none runs.
bool EndInnermostGtkDialog(int response);

// A message box as a GTK dialog: the caption as its title, the text, the buttons of the flags
// (BoxButtons), the icon of the flags; modal to its owner when the owner is a dialog that
// RunGtkDialog is running, else kept above other windows. The close box answers ClosedBoxAnswer.
// Without a display the box is printed to stderr. Programs with GTK dialogs install it with
// SetMessageBoxBackend.
int ShowGtkMessageBox(const MessageBoxRequest& request);

}  // namespace plat
