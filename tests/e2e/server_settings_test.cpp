// The server settings as a teacher mends them: the globe cannot reach the server that "server.txt"
// names and says so; Konfigo, typed into through XTEST on the private X server, stores the demo
// server's address; the next start of the globe uses it.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/GlobeWindow.h"
#include "tests/e2e/Pictures.h"

extern "C" const char* __lsan_default_suppressions();

namespace {

using e2e::SScreen;

class E2eServerSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!e2e::StartDisplay(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(mServer.Running()) << mServer.Output();
    // The leak check of a sanitizer build knows the toolkit's own caches by the test programs' list.
    ASSERT_TRUE(testsupport::WriteFile(mSuppressions, __lsan_default_suppressions()));
  }
  std::string ServerFile() const { return mHome.Settings() + "/server.txt"; }

  e2e::CDemoServer mServer;
  apptest::CHome mHome{apptest::ClosedPort()};  // a server.txt naming a port where nothing answers
  testsupport::TempDir mDir;
  std::string mSuppressions = mDir / "toolkit.supp";
};

TEST_F(E2eServerSettings, KonfigoStoresTheServerAndTheGlobeUsesItNextTime) {
  // The globe cannot reach the server of the settings: it says so and ends.
  e2e::CGlobeWindow unreachable;
  const apptest::SRunResult refused = unreachable.Process().Wait(90);
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_NE(refused.err.find("[Velmora Minoka-Terrax] Verbindung zum Server"), std::string::npos)
      << refused.err.substr(0, 2000);
  EXPECT_TRUE(mServer.Requests("/alive.txt").empty());

  // Konfigo: its dialog opens with the focus on the server's address; the old address goes, the
  // demo server's is typed, Enter is its OK.
  apptest::CChild konfigo(e2e::ProgramFolder() + "/Konfigo", {}, {"LSAN_OPTIONS=suppressions=" + mSuppressions},
                          true);
  ASSERT_TRUE(e2e::WaitUntil([] { return apptest::HasWindowTitled("Server Einstellungen"); }, 30)) << konfigo.Err();
  // Keys go to the window under the pointer (there is no window manager); typing starts once the
  // dialog is drawn.
  apptest::MoveTo(e2e::kScreenWidth / 2, e2e::kScreenHeight / 2);
  SScreen dialog;
  ASSERT_TRUE(e2e::WaitForScreen([](const SScreen& s) { return s.Lit() > 20000; }, 30, &dialog)) << konfigo.Err();
  dialog.WritePpm(e2e::ShotPath("settings-1-konfigo"));
  ASSERT_TRUE(apptest::TapKey("End"));
  for (int i = 0; i < 40; ++i) apptest::TapKey("BackSpace");
  ASSERT_TRUE(apptest::TypeText(mServer.HostPort()));
  e2e::Shot("settings-2-typed");
  ASSERT_TRUE(apptest::TapKey("Return"));
  const apptest::SRunResult stored = konfigo.Wait(30);
  EXPECT_EQ(stored.exitCode, 0) << stored.err.substr(0, 3000);
  const std::string file = testsupport::ReadFile(ServerFile());
  EXPECT_EQ(file.substr(0, file.find("\r\n")), "SERVER\t" + mServer.HostPort()) << file;
  struct stat st;
  ASSERT_EQ(stat(ServerFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  // The next start reaches the demo server and shows the globe.
  e2e::CGlobeWindow globe;
  EXPECT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
  EXPECT_FALSE(mServer.Requests("/alive.txt").empty()) << mServer.Output();
  e2e::Shot("settings-3-globe");
}

}  // namespace
