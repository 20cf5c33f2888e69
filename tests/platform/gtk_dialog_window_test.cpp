// Dialogs from a template and message boxes on a private X server: every control kind, the commands
// of the user's clicks and none for the program's own changes, edit limits, the ends of a run, and
// a box shown from a button of a running dialog and owned by it. Skipped without Xvfb.
#include <gtk/gtk.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gtk_app.h"
#include "platform/messagebox.h"
#include "tests/graphics/xvfb_server.h"

namespace {

using plat::ControlKind;

// Steps run one per turn of the modal loop; a step that opens a box lets the next steps run inside
// the box's loop.
class CScript {
 public:
  explicit CScript(std::vector<std::function<void()>> steps) : mSteps(std::move(steps)) {
    plat::SetGtkModalPump([this] {
      if (mNext < mSteps.size()) mSteps[mNext++]();
    });
  }
  ~CScript() { plat::SetGtkModalPump(nullptr); }
  bool Done() const { return mNext == mSteps.size(); }

 private:
  std::vector<std::function<void()>> mSteps;
  size_t mNext = 0;
};

// A procedure for the tests: it keeps the dialog and the commands it got, runs an action of the test
// on a command, and ends the dialog with the result set for a command.
struct SRecorder {
  plat::DialogWindow* dialog = nullptr;
  std::vector<int> commands;
  std::function<void(plat::DialogWindow*)> onInit;
  std::function<void(int)> onCommand;
  std::vector<std::pair<int, intptr_t>> endOn;  // command id -> result

  static intptr_t Procedure(plat::DialogWindow* dialog, plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) {
    if (message == plat::WM_INITDIALOG) {
      auto* self = reinterpret_cast<SRecorder*>(lParam);
      plat::SetDialogUserData(dialog, self);
      self->dialog = dialog;
      if (self->onInit) self->onInit(dialog);
      return 1;
    }
    auto* self = static_cast<SRecorder*>(plat::GetDialogUserData(dialog));
    if (message != plat::WM_COMMAND || !self) return 0;
    const int id = static_cast<int>(wParam);
    self->commands.push_back(id);
    if (self->onCommand) self->onCommand(id);
    for (const auto& e : self->endOn) {
      if (e.first == id) plat::EndDialog(dialog, e.second);
    }
    return 0;
  }
  intptr_t Run(const plat::DialogTemplate& t) {
    const intptr_t result = plat::DialogBox(t, nullptr, &Procedure, reinterpret_cast<plat::LPARAM>(this));
    dialog = nullptr;
    return result;
  }
};

class GtkDialogWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static CXvfbServer server;
    std::string reason;
    sReady = server.Start(&reason) && plat::EnsureGtk();
    if (!sReady) sReason = reason.empty() ? "GTK could not start" : reason;
  }
  void SetUp() override {
    if (!sReady) GTEST_SKIP() << sReason;
  }
  static bool sReady;
  static std::string sReason;
};
bool GtkDialogWindow::sReady = false;
std::string GtkDialogWindow::sReason;

enum { kLabel = 10, kFrame, kName, kSecret, kA, kB, kCheck, kStatus };

TEST_F(GtkDialogWindow, EveryControlKindAndARunEndedByAButton) {
  plat::DialogTemplate t;
  t.title = "Hinweis \xFC" "ber alles";
  t.width = 200;
  t.height = 150;
  t.controls = {
      {ControlKind::Text, kLabel, "Ein neuer Stand ist da.", 7, 7, 180, 10},
      {ControlKind::Picture, -1, "/nonexistent/picture.png", 7, 20, 0, 0},
      {ControlKind::GroupBox, kFrame, "Anmeldung", 5, 40, 190, 70},
      {ControlKind::Edit, kName, "", 60, 50, 120, 13},
      {ControlKind::Password, kSecret, "", 60, 66, 120, 13},
      {ControlKind::RadioButton, kA, "A", 10, 84, 40, 10},
      {ControlKind::RadioButton, kB, "B", 60, 84, 40, 10},
      {ControlKind::CheckBox, kCheck, "Nicht mehr anzeigen", 7, 114, 120, 10},
      {ControlKind::Text, kStatus, "", 7, 126, 120, 10},
      {ControlKind::DefaultButton, plat::IDOK, "OK", 140, 130, 50, 14},
  };
  SRecorder r;
  r.onInit = [](plat::DialogWindow* d) { EXPECT_TRUE(plat::LimitDlgItemText(d, kName, 8)); };
  r.endOn = {{plat::IDOK, 7}};
  int userData = 0;
  CScript script({
      [&] {
        plat::DialogWindow* d = r.dialog;
        ASSERT_NE(d, nullptr);
        // The first radio button of a group starts checked; a click checks another and reports only it.
        EXPECT_TRUE(plat::IsDlgButtonChecked(d, kA));
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kB));
        EXPECT_TRUE(plat::ClickDlgItem(d, kB));
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kA));
        EXPECT_TRUE(plat::ClickDlgItem(d, kCheck));
        EXPECT_TRUE(plat::IsDlgButtonChecked(d, kCheck));
        // The program's own changes report nothing.
        EXPECT_TRUE(plat::CheckDlgButton(d, kCheck, false));
        EXPECT_TRUE(plat::CheckDlgButton(d, kA, true));
        EXPECT_FALSE(plat::IsDlgButtonChecked(d, kB));
        EXPECT_EQ(r.commands, (std::vector<int>{kB, kCheck}));

        EXPECT_TRUE(plat::SetDlgItemText(d, kName, "M\xFCller-L\xFC" "denscheid"));
        EXPECT_EQ(plat::GetDlgItemText(d, kName, 255), "M\xFCller-L");  // at most 8 characters
        EXPECT_EQ(plat::GetDlgItemText(d, kName, 3), "M\xFCl");
        EXPECT_TRUE(plat::SetDlgItemText(d, kSecret, "geheim"));
        EXPECT_EQ(plat::GetDlgItemText(d, kSecret, 255), "geheim");
        EXPECT_EQ(plat::GetDlgItemText(d, kLabel, 255), "Ein neuer Stand ist da.");
        EXPECT_TRUE(plat::SetDlgItemText(d, kStatus, "Fertig"));
        EXPECT_EQ(plat::GetDlgItemText(d, kStatus, 255), "Fertig");
        EXPECT_TRUE(plat::SetDlgItemText(d, kFrame, "Zugang"));
        EXPECT_EQ(plat::GetDlgItemText(d, kFrame, 255), "Zugang");
        EXPECT_EQ(plat::GetDlgItemText(d, plat::IDOK, 255), "OK");
        EXPECT_FALSE(plat::LimitDlgItemText(d, kLabel, 8)) << "only edits take a limit";

        // Unknown ids do nothing.
        EXPECT_FALSE(plat::SetDlgItemText(d, 99, "x"));
        EXPECT_EQ(plat::GetDlgItemText(d, 99, 255), "");
        EXPECT_FALSE(plat::ClickDlgItem(d, 99));
        EXPECT_FALSE(plat::IsDlgItemEnabled(d, 99));
        EXPECT_FALSE(plat::ClickDlgItem(d, kLabel)) << "a text is no button";

        EXPECT_TRUE(plat::IsDlgItemEnabled(d, kName));
        EXPECT_TRUE(plat::EnableDlgItem(d, kName, false));
        EXPECT_FALSE(plat::IsDlgItemEnabled(d, kName));
        // A greyed button cannot be clicked.
        EXPECT_TRUE(plat::EnableDlgItem(d, plat::IDOK, false));
        EXPECT_FALSE(plat::ClickDlgItem(d, plat::IDOK));
        EXPECT_TRUE(plat::EnableDlgItem(d, plat::IDOK, true));
        EXPECT_TRUE(plat::SetDlgItemFocus(d, kSecret));

        EXPECT_EQ(plat::GetDialogUserData(d), &r);
        plat::SetDialogUserData(d, &userData);
        EXPECT_EQ(plat::GetDialogUserData(d), &userData);
        plat::SetDialogUserData(d, &r);
      },
      [&] { EXPECT_TRUE(plat::ClickDlgItem(r.dialog, plat::IDOK)); },
  });
  EXPECT_EQ(r.Run(t), 7);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(r.commands, (std::vector<int>{kB, kCheck, plat::IDOK}));
  EXPECT_FALSE(plat::EndInnermostGtkDialog(1));  // nothing runs any more
}

TEST_F(GtkDialogWindow, ClosedByTheUserOrAnsweredFromOutside) {
  plat::DialogTemplate t;
  t.title = "Dialog";
  t.width = 100;
  t.height = 40;
  t.controls = {{ControlKind::DefaultButton, plat::IDOK, "OK", 10, 10, 40, 14}};

  // The close box is IDCANCEL; a procedure that ignores it keeps the dialog open.
  SRecorder ignoring;
  CScript script({[] { EXPECT_TRUE(plat::EndInnermostGtkDialog(GTK_RESPONSE_DELETE_EVENT)); },
                  [&] { plat::EndDialog(ignoring.dialog, 4); }});
  EXPECT_EQ(ignoring.Run(t), 4);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(ignoring.commands, std::vector<int>{plat::IDCANCEL});

  // The same template runs again; the close box ends it through the procedure.
  SRecorder closing;
  closing.endOn = {{plat::IDCANCEL, 5}};
  CScript close({[] { EXPECT_TRUE(plat::EndInnermostGtkDialog(GTK_RESPONSE_DELETE_EVENT)); }});
  EXPECT_EQ(closing.Run(t), 5);

  // An answer from outside is the press of the control with that id.
  SRecorder answered;
  answered.endOn = {{plat::IDOK, 1}};
  CScript answer({[] { EXPECT_TRUE(plat::EndInnermostGtkDialog(plat::IDOK)); }});
  EXPECT_EQ(answered.Run(t), 1);
  EXPECT_EQ(answered.commands, std::vector<int>{plat::IDOK});

  // A procedure may end the dialog before it shows.
  SRecorder early;
  early.onInit = [](plat::DialogWindow* d) { plat::EndDialog(d, 9); };
  CScript none({[] { ADD_FAILURE() << "the dialog was shown"; }});
  EXPECT_EQ(early.Run(t), 9);
}

// The GTK window of the message box that is open now, or null.
GtkWindow* OpenMessageBox() {
  GtkWindow* box = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* w = windows; w; w = w->next) {
    if (GTK_IS_MESSAGE_DIALOG(w->data) && gtk_widget_get_visible(GTK_WIDGET(w->data))) box = GTK_WINDOW(w->data);
  }
  g_list_free(windows);
  return box;
}

TEST_F(GtkDialogWindow, MessageBoxOwnedByARunningDialog) {
  plat::DialogTemplate t;
  t.title = "Dialog";
  t.width = 100;
  t.height = 40;
  t.controls = {{ControlKind::Button, 20, "Fragen", 10, 10, 50, 14}};
  SRecorder r;
  int answer = 0;
  r.onCommand = [&](int id) {
    if (id != 20) return;
    answer = plat::ShowGtkMessageBox(plat::MessageBoxRequest{r.dialog, "Wirklich l\xF6schen?", "Konfigo",
                                                             plat::MB_YESNO | plat::MB_ICONQUESTION});
  };
  bool ownedByTheDialog = false;
  CScript script({
      [&] { plat::ClickDlgItem(r.dialog, 20); },  // opens the box; the next steps run inside it
      [&] {
        GtkWindow* box = OpenMessageBox();
        ASSERT_NE(box, nullptr);
        ownedByTheDialog = gtk_window_get_transient_for(box) != nullptr && gtk_window_get_modal(box);
        EXPECT_TRUE(plat::EndInnermostGtkDialog(plat::IDNO));
      },
      [&] { plat::EndDialog(r.dialog, 3); },
  });
  EXPECT_EQ(r.Run(t), 3);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(answer, plat::IDNO);
  EXPECT_TRUE(ownedByTheDialog);

  // A box without an owner, closed by its close box: an OK box answers OK, a yes/no box No.
  struct Case {
    unsigned flags;
    int answer;
  } cases[] = {{plat::MB_OK, plat::IDOK}, {plat::MB_OKCANCEL, plat::IDCANCEL}, {plat::MB_YESNO, plat::IDNO}};
  for (const Case& c : cases) {
    bool free = false;
    CScript close({[&] {
      GtkWindow* box = OpenMessageBox();
      free = box && gtk_window_get_transient_for(box) == nullptr;
      EXPECT_TRUE(plat::EndInnermostGtkDialog(GTK_RESPONSE_DELETE_EVENT));
    }});
    EXPECT_EQ(plat::ShowGtkMessageBox(plat::MessageBoxRequest{nullptr, "Text", "Titel", c.flags}), c.answer);
    EXPECT_TRUE(free);
  }
}

}  // namespace
