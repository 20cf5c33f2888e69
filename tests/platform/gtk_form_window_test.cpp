// The GTK form and message boxes on a private X server: every item kind, toggles from the user and
// from the program, entry limits, the ends of a run, and a box shown from a button of a running
// form. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/gtk_app.h"
#include "platform/gtk_form.h"
#include "platform/messagebox.h"
#include "tests/graphics/xvfb_server.h"

namespace {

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

class GtkFormWindow : public ::testing::Test {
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
bool GtkFormWindow::sReady = false;
std::string GtkFormWindow::sReason;

TEST_F(GtkFormWindow, ItemsAndARunEndedByAButton) {
  plat::GtkForm form("Hinweis \xFC" "ber alles");
  const int label = form.AddLabel("Ein neuer Stand ist da.");
  const int picture = form.AddPicture("/nonexistent/picture.png");
  form.BeginGroup();
  const int name = form.AddEntry("Name:", 8);
  const int secret = form.AddEntry("Passwort:", 255, true);
  const int a = form.AddRadio("A", 1);
  const int b = form.AddRadio("B", 1);
  form.EndGroup();
  const int check = form.AddCheckBox("Nicht mehr anzeigen");
  const int status = form.AddStatus();
  int toggles = 0;
  int presses = 0;
  form.OnToggle(check, [&] { ++toggles; });
  const int ok = form.AddButton("OK", [&] {
    ++presses;
    form.Close(7);
  }, true);

  CScript script({
      [&] {
        EXPECT_TRUE(form.IsChecked(a));
        EXPECT_FALSE(form.IsChecked(b));
        form.Press(b);
        EXPECT_FALSE(form.IsChecked(a));
        form.Press(check);
        form.SetChecked(check, false);  // the program's own change calls nothing
        EXPECT_EQ(toggles, 1);
        form.SetText(name, "M\xFCller-L\xFC" "denscheid");
        EXPECT_EQ(form.GetText(name), "M\xFCller-L");  // at most 8 characters
        form.SetText(secret, "geheim");
        EXPECT_EQ(form.GetText(secret), "geheim");
        EXPECT_EQ(form.GetText(label), "");
        form.SetText(status, "Fertig");
        form.SetText(picture, "nothing happens");
        form.SetEnabled(name, false);
        EXPECT_FALSE(form.IsEnabled(name));
        form.SetFocus(secret);
      },
      [&] { form.Press(ok); },
  });
  EXPECT_EQ(form.Run(), 7);
  EXPECT_TRUE(script.Done());
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(plat::EndInnermostGtkDialog(1));  // nothing runs any more
}

TEST_F(GtkFormWindow, ClosedByTheUser) {
  plat::GtkForm form("Form");
  form.AddButton("OK", [&] { form.Close(1); });
  CScript script({[] { EXPECT_TRUE(plat::EndInnermostGtkDialog(-4)); }});  // the close box
  EXPECT_EQ(form.Run(), -1);
  // A form can run again.
  CScript again({[&] { form.Close(0); }});
  EXPECT_EQ(form.Run(), 0);
}

TEST_F(GtkFormWindow, MessageBoxOwnedByARunningForm) {
  plat::GtkForm form("Form");
  int answer = 0;
  const int ask = form.AddButton("Fragen", [&] {
    answer = plat::ShowGtkMessageBox(
        plat::MessageBoxRequest{form.Window(), "Wirklich l\xF6schen?", "Konfigo", plat::MB_YESNO | plat::MB_ICONQUESTION});
  });
  CScript script({
      [&] { form.Press(ask); },                       // opens the box; the next steps run inside it
      [] { EXPECT_TRUE(plat::EndInnermostGtkDialog(plat::IDNO)); },
      [&] { form.Close(3); },
  });
  EXPECT_EQ(form.Run(), 3);
  EXPECT_EQ(answer, plat::IDNO);

  // A box without an owner, closed by its close box: an OK box answers OK, a yes/no box No.
  struct Case {
    unsigned flags;
    int answer;
  } cases[] = {{plat::MB_OK, plat::IDOK}, {plat::MB_OKCANCEL, plat::IDCANCEL}, {plat::MB_YESNO, plat::IDNO}};
  for (const Case& c : cases) {
    CScript close({[] { EXPECT_TRUE(plat::EndInnermostGtkDialog(-4)); }});
    EXPECT_EQ(plat::ShowGtkMessageBox(plat::MessageBoxRequest{nullptr, "Text", "Titel", c.flags}), c.answer);
  }
}

}  // namespace
