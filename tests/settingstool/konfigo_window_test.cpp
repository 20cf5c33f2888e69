// The real dialog "Server Einstellungen" on a private X server: typed settings stored with OK, the
// test button's box shown by GTK and answered, and a dialog closed by the user storing nothing.
// Skipped without Xvfb.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "content/ServerSettings.h"
#include "platform/gtk_app.h"
#include "platform/messagebox.h"
#include "settingstool/KonfigoWindow.h"
#include "tests/graphics/xvfb_server.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::ReadFile;
using testsupport::ScopedEnv;
using testsupport::ScopedHome;
using testsupport::TempDir;

// Steps run one per turn of the modal loop (see the platform's GTK dialog test).
class CScript {
 public:
  // The pump holds a pointer to this object, so a script must be built before Run and outlive it.
  // mNext moves on before the step is called: a step that opens a nested modal loop, such as a
  // message box, stays unfinished while that loop's turns go on with the next step instead of
  // repeating this one.
  explicit CScript(std::vector<std::function<void()>> steps) : mSteps(std::move(steps)) {
    plat::SetGtkModalPump([this] {
      if (mNext < mSteps.size()) mSteps[mNext++]();
    });
  }
  // Takes the pump away, as it would otherwise point to a destroyed object.
  ~CScript() { plat::SetGtkModalPump(nullptr); }
  // Says that the last step was started; a modal loop that ended too early leaves mNext below the
  // number of steps.
  bool Done() const { return mNext == mSteps.size(); }

 private:
  std::vector<std::function<void()>> mSteps;
  size_t mNext = 0;
};

class KonfigoWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Static, so the server outlives SetUpTestSuite and still serves the tests that follow.
    static CXvfbServer server;
    std::string reason;
    // The order matters: GTK needs a display, so it is tried after the server has started.
    sReady = server.Start(&reason) && plat::EnsureGtk();
    if (!sReady) sReason = reason.empty() ? "GTK could not start" : reason;
  }
  void SetUp() override {
    if (!sReady) GTEST_SKIP() << sReason;
  }
  std::string ServerFile() const { return mHome / ".local/share/Velmora Minoka-Terrax/Settings/server.txt"; }

  static bool sReady;
  static std::string sReason;
  ScopedHome mHome;
  TempDir mProgram;
  // Declared after mProgram because its value is built from that folder's path; members are
  // destroyed in reverse, so the variable is restored before the folder is removed.
  ScopedEnv mRegistry{"TERRAX_REGISTRY_FILE", mProgram / "registry.txt"};
  ConnectionSettingsDialog::SOptions mOptions{mProgram.Path(), TERRAX_PROGRAM_DIR "/libWebbrill.so"};
};
bool KonfigoWindow::sReady = false;
std::string KonfigoWindow::sReason;

TEST_F(KonfigoWindow, TypedSettingsAreStoredWithOk) {
  CKonfigoWindow window(mOptions);
  CScript script({
      [&] {
        // With an empty home these are the defaults: the system's proxy is chosen and the address
        // fields are locked until IDC_OWN_PROXY is pressed.
        EXPECT_TRUE(window.IsButtonChecked(IDC_SYSTEM_PROXY));
        EXPECT_FALSE(window.IsItemEnabled(IDC_PROXY_ADR));
        EXPECT_FALSE(window.IsItemEnabled(IDC_SYSTEM_ADR));
        EXPECT_EQ(window.GetText(IDC_PROXY_PORT), "0");
        window.SetText(IDC_SERVER, "atlas.schule.de");
        window.Press(IDC_OWN_PROXY);
        EXPECT_TRUE(window.IsItemEnabled(IDC_PROXY_ADR));
        EXPECT_TRUE(window.IsItemEnabled(IDC_PROXY_PASS));
        window.SetText(IDC_PROXY_ADR, "proxy.schule.de");
        window.SetText(IDC_PROXY_PORT, "3128");
        window.SetText(IDC_PROXY_NAME, "lehrer");
        // One byte FC, the Latin-1 u umlaut; the escape ends there because n is no hex digit. The
        // checks below expect the same byte back, not a UTF-8 pair.
        window.SetText(IDC_PROXY_PASS, "gr\xFCn");
      },
      [&] { window.Press(IDC_OK); },
  });
  EXPECT_EQ(window.Run(), plat::IDOK);
  EXPECT_TRUE(script.Done());
  CKonfigo read;
  ASSERT_TRUE(ReadServerConfigFile(read, ServerFile()));
  EXPECT_EQ(read.mServer, "atlas.schule.de");
  EXPECT_EQ(read.mProxyMode, 1);
  // Address and port are typed into two fields but stored as one value, joined by a colon.
  EXPECT_EQ(read.mProxyAdrPort, "proxy.schule.de:3128");
  EXPECT_EQ(read.mProxyName, "lehrer");
  EXPECT_EQ(read.mPassword, "gr\xFCn");

  // Opened again, it shows what was stored.
  CKonfigoWindow again(mOptions);
  // Replaces the pump of the first script, which is still alive but has no steps left.
  CScript check({[&] {
    EXPECT_EQ(again.GetText(IDC_SERVER), "atlas.schule.de");
    EXPECT_TRUE(again.IsButtonChecked(IDC_OWN_PROXY));
    EXPECT_EQ(again.GetText(IDC_PROXY_PASS), "gr\xFCn");
    again.Press(IDC_CANCEL);
  }});
  EXPECT_EQ(again.Run(), plat::IDCANCEL);
}

TEST_F(KonfigoWindow, TestButtonShowsItsAnswerInABox) {
  ScopedEnv boxesOnScreen("TERRAX_MESSAGEBOX", nullptr);
  std::vector<plat::MessageBoxRequest> shown;
  // Records the request and still passes it to GTK, so a real box opens and its loop runs the
  // third step.
  plat::MessageBoxHandler previous = plat::SetMessageBoxBackend([&](const plat::MessageBoxRequest& request) {
    shown.push_back(request);
    return plat::ShowGtkMessageBox(request);
  });
  CKonfigoWindow window(mOptions);
  void* dialog = nullptr;
  CScript script({
      [&] {
        // The handle is taken while the dialog is open, to compare it later with the box's owner.
        dialog = window.Window();
        window.Press(IDC_OWN_PROXY);
        window.SetText(IDC_PROXY_PORT, "3128");
      },
      [&] { window.Press(IDC_TEST); },  // no proxy address: the box opens, the next steps run in it
      [] { EXPECT_TRUE(plat::EndInnermostGtkDialog(plat::IDOK)); },
      [] { EXPECT_TRUE(plat::EndInnermostGtkDialog(-4)); },  // then the dialog's close box
  });
  // The last step ends the dialog with -4, GTK's response for a closed window, and Run reports
  // that as IDCANCEL.
  EXPECT_EQ(window.Run(), plat::IDCANCEL);
  // The handler refers to the local vector, so it has to be replaced before the test returns.
  plat::SetMessageBoxBackend(std::move(previous));
  EXPECT_TRUE(script.Done());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].text, "Adresse des Proxy-Server!");
  EXPECT_EQ(shown[0].caption, "Konfigo");
  EXPECT_NE(dialog, nullptr);
  EXPECT_EQ(shown[0].owner, dialog);
  // ReadFile gives an empty string for a missing file too, so this holds when no file was made.
  EXPECT_EQ(ReadFile(ServerFile()), "");
}

}  // namespace
