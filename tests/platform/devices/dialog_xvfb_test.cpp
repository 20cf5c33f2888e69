// The dialogs on a private X server: a dialog from a template with its items, run as a nested loop
// that keeps the window layer's timers, posted and sent messages running; the GTK file chooser
// answered from inside its loop. Skips cleanly where no X server can be started.
#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "base/DialogHelper.h"
#include "platform/gtk_app.h"
#include "platform/window_backend.h"
#include "platform/window_memory.h"
#include "tests/graphics/xvfb_server.h"
#include "tests/support/TempFiles.h"

namespace {

using namespace plat;

// What the two procedures below record while the dialog is open, for the test to check after it
// has closed. It lives on the test's stack and is reached through gState.
struct State {
  DialogWindow* dialog = nullptr;
  std::vector<UINT> seen;
  bool sentRan = false;
  char text[8] = {};
  bool checkedAtInit = false;
  int commands = 0;
};
State* gState = nullptr;

// Notes each message and ends the dialog with 1, but only on a timer tick that comes after WM_USER
// + 3 has run. A dialog that closes at all therefore proves that both sent messages and timers
// reach the window during the nested loop.
LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  gState->seen.push_back(message);
  if (message == WM_USER + 3) gState->sentRan = true;
  if (message == WM_TIMER && gState->sentRan && gState->dialog) EndDialog(gState->dialog, 1);
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// Exercises the item calls while the dialog is being set up and keeps their results in gState.
// Commands are counted before the buttons are looked at, so a command sent by SetItemText or
// CheckItem would show up in the count.
intptr_t NoticeProc(DialogWindow* dialog, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) {
    // WindowProc needs this pointer to end the dialog from a timer tick.
    gState->dialog = dialog;
    DialogHelper h(dialog);
    h.SetItemText(2, "Adresse");
    h.CheckItem(4001, true);
    gState->checkedAtInit = h.IsChecked(4001);
    // A size of 4 leaves room for three characters and the closing null, so "Adresse" comes back
    // as "Adr".
    h.GetItemText(2, gState->text, 4);
    h.CenterOnScreen();
    h.FocusItem(2);
    return 1;
  }
  if (message == WM_COMMAND) ++gState->commands;
  if (message == WM_COMMAND && (wParam == IDOK || wParam == IDCANCEL)) EndDialog(dialog, wParam == IDOK ? 1 : 0);
  return 0;
}

// One X server for the whole program: GTK keeps its first display for the process.
class DialogXvfb : public ::testing::Test {
 protected:
  // When the server or GTK cannot start, sUp stays false and sReason says why; SetUp then skips
  // each test instead of failing it.
  static void SetUpTestSuite() {
    sServer = new CXvfbServer;
    if (!sServer->Start(&sReason)) return;
    // The environment has to be set before EnsureGtk, because GTK and its libraries read it as
    // they start. It keeps the tests away from the user's session bus and stored settings.
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);
    setenv("GSETTINGS_BACKEND", "memory", 1);
    setenv("GTK_A11Y", "none", 1);
    sUp = EnsureGtk();
    if (!sUp) sReason = "GTK cannot open the private display";
  }
  static void TearDownTestSuite() {
    delete sServer;
    sServer = nullptr;
  }
  void SetUp() override {
    if (!sUp) GTEST_SKIP() << sReason;
  }
  static CXvfbServer* sServer;
  static bool sUp;
  static std::string sReason;
};
CXvfbServer* DialogXvfb::sServer = nullptr;
bool DialogXvfb::sUp = false;
std::string DialogXvfb::sReason;

TEST_F(DialogXvfb, ATemplateDialogKeepsTheQueueTurningAndItsItemsWork) {
  State state;
  gState = &state;
  // Timers run on this backend's clock, which the worker moves by hand with Advance, so the test
  // does not depend on real time.
  MemoryBackend& mem = UseMemoryBackend();
  WNDCLASS wc;
  wc.lpfnWndProc = &WindowProc;
  wc.lpszClassName = "Velmora Minoka-Terrax";
  ASSERT_TRUE(RegisterClass(wc));
  HWND hwnd = CreateWindow("Velmora Minoka-Terrax", "Velmora Minoka-Terrax", WS_VISIBLE, 0, 0, 320, 240);
  ASSERT_NE(hwnd, nullptr);
  SetTimer(hwnd, 1, 16);
  // Posted before the dialog opens, so it is still waiting in the queue and has to be delivered by
  // the dialog's own loop.
  PostMessage(hwnd, WM_USER + 4, 0, 0);

  DialogTemplate t;
  t.title = "Velmora Terrax Online";
  t.width = 439;
  t.height = 210;
  t.controls = {
      {ControlKind::Text, 1, "Es gibt eine neue Version des Velmora Minoka-Terrax.", 189, 79, 240, 10},
      {ControlKind::Edit, 2, "", 189, 20, 100, 12},
      {ControlKind::CheckBox, 4001, "Nicht mehr nachfragen", 189, 120, 134, 10},
      {ControlKind::DefaultButton, IDOK, "Ja", 189, 140, 50, 14},
      {ControlKind::Button, IDCANCEL, "Nein", 252, 140, 50, 14},
  };
  // A worker's hand-over and three timer periods arrive while the dialog is open.
  std::thread worker([&] {
    while (!state.dialog) std::this_thread::yield();
    // The message goes first and the clock moves after it, because WindowProc ignores ticks for
    // closing until sentRan is set. 48 ms are three periods of the 16 ms timer.
    SendMessage(hwnd, WM_USER + 3, 0, 0);
    mem.Advance(48);
  });
  // The 1 comes from EndDialog in WindowProc. The OK button would give 1 as well, but the command
  // count of 0 below rules that out.
  const intptr_t result = DialogBox(t, hwnd, &NoticeProc, 0);
  worker.join();
  EXPECT_EQ(result, 1);
  EXPECT_TRUE(state.checkedAtInit);
  EXPECT_STREQ(state.text, "Adr");
  EXPECT_EQ(state.commands, 0) << "changes made by the program send no command";
  EXPECT_TRUE(state.sentRan);
  int timers = 0;
  bool posted = false;
  for (UINT m : state.seen) {
    timers += m == WM_TIMER;
    posted = posted || m == WM_USER + 4;
  }
  EXPECT_EQ(timers, 1) << "three missed periods give one tick";
  EXPECT_TRUE(posted);
  EXPECT_FALSE(InModalLoop());
  DestroyWindow(hwnd);
  // Cleared only after DestroyWindow, since WindowProc uses gState without a null check for
  // whatever messages still arrive.
  gState = nullptr;
}

// Passes the test's folder to AnswerFileChooser, which takes no arguments.
std::string gSaveFolder;

// Answers the file chooser from inside its loop, as a user typing a name would.
void AnswerFileChooser() {
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    // The list holds GTK's other top-level windows too, and a chooser may not be shown yet; those
    // are passed over until a later turn of the loop.
    if (!GTK_IS_FILE_CHOOSER_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(w->data);
    gtk_file_chooser_set_current_folder(chooser, gSaveFolder.c_str());
    gtk_file_chooser_set_current_name(chooser, "Bildschirm.jpg");
    gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_ACCEPT);
  }
  // Frees only the list; the windows in it belong to GTK.
  g_list_free(windows);
}

TEST_F(DialogXvfb, TheFileChooserReturnsTheChosenNameAndLeavesTheCurrentFolder) {
  testsupport::TempDir dir;
  gSaveFolder = dir.Path();
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  ModalPump previous = SetGtkModalPump(&AnswerFileChooser);
  std::vector<char> result(DialogHelper::kFileDialogBufferSize, 0);
  const bool confirmed = DialogHelper::FileDialog("Bildschirminhalt speichern", true, "*.jpg", result.data(), false);
  // Put back before the result is asserted, so that a failure here does not leave the pump in
  // place for the next test.
  SetGtkModalPump(previous);
  ASSERT_TRUE(confirmed);
  EXPECT_EQ(std::string(result.data()), dir / "Bildschirm.jpg");
  char after[PATH_MAX];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  // Browsing to another folder in the chooser must not move the working folder of the process, on
  // which relative paths depend.
  EXPECT_STREQ(after, before);
}

// Chooses GTK's "Print to File" printer in the print dialog and confirms, once it is listed.
int gPrintTurns = 0;
// Runs once per turn of the dialog's loop. Printers are listed some time after the dialog opens,
// so the name is asked for again on turns 1, 11, 21 and so on until a virtual printer is selected.
// After 600 turns the dialog is cancelled, so the test cannot hang.
void AnswerPrintDialog() {
  ++gPrintTurns;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (!GTK_IS_PRINT_UNIX_DIALOG(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
    GtkPrintUnixDialog* dialog = GTK_PRINT_UNIX_DIALOG(w->data);
    GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(dialog);
    if (printer && gtk_printer_is_virtual(printer)) {
      gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
    } else if (gPrintTurns % 10 == 1) {
      GtkPrintSettings* settings = gtk_print_settings_new();
      gtk_print_settings_set_printer(settings, "Print to File");
      gtk_print_unix_dialog_set_settings(dialog, settings);
      // Gives up this function's own reference to the settings.
      g_object_unref(settings);
    }
    if (gPrintTurns > 600) gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
  }
  g_list_free(windows);
}

TEST_F(DialogXvfb, ThePrintDialogGivesThePrinterAndItsPageInDevicePixels) {
  ModalPump previous = SetGtkModalPump(&AnswerPrintDialog);
  plat::PrinterChoice* choice = DialogHelper::PrintDialog(nullptr);
  SetGtkModalPump(previous);
  // Only a null choice after the turns ran out counts as a missing printer. A null choice before
  // that is a real failure and is caught by the assertion below.
  if (!choice && gPrintTurns > 600) GTEST_SKIP() << "GTK listed no file printer";
  ASSERT_NE(choice, nullptr);
  EXPECT_FALSE(choice->printer.empty());
  // Checked first because the width below is measured against it: with 0 dpi every positive width
  // would pass. At 300 dpi the page has to be wider than 1200 pixels.
  EXPECT_GT(choice->dpi, 0);
  // A page is higher than wide and some inches in size at the printer's resolution.
  EXPECT_GT(choice->pageWidth, 4 * choice->dpi);
  EXPECT_GT(choice->pageHeight, choice->pageWidth);
  EXPECT_NE(choice->gtkSettings, nullptr);
  EXPECT_NE(choice->gtkPageSetup, nullptr);
}

}  // namespace
