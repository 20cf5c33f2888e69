// The new-version notice on a private X server: its texts and picture, the answers and the flag
// "SKIPCHECK" of "VersionTest.txt" that each answer stores. Skipped without Xvfb.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "globe/NewVersionDialog.h"
#include "globe/Program.h"
#include "platform/gtk_app.h"
#include "tests/graphics/xvfb_server.h"
#include "tests/support/TempFiles.h"

namespace {

using testsupport::ReadFile;

// Steps run one per turn of the dialog's modal loop.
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

class NewVersionNotice : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static CXvfbServer server;
    std::string reason;
    sReady = server.Start(&reason) && plat::EnsureGtk();
    if (!sReady) sReason = reason.empty() ? "GTK could not start" : reason;
  }
  void SetUp() override {
    if (!sReady) GTEST_SKIP() << sReason;
    mSaved = gContext.mSettPath;
    gContext.mSettPath = mSettings.Path();
    gModalActive = false;
  }
  void TearDown() override {
    gContext.mSettPath = mSaved;
    gModalActive = true;
  }
  std::string Flags() const { return ReadFile(mSettings / "VersionTest.txt"); }

  static bool sReady;
  static std::string sReason;
  testsupport::TempDir mSettings;
  std::string mSaved;
};
bool NewVersionNotice::sReady = false;
std::string NewVersionNotice::sReason;

TEST_F(NewVersionNotice, NeinWithTheBoxTickedNeverAsksAgain) {
  CNewVersionDialog dialog;
  bool modal = false;
  CScript script({
      [&] {
        modal = gModalActive;
        EXPECT_FALSE(dialog.IsChecked());
        dialog.Press(CNewVersionDialog::ITEM_NICHT_MEHR_NACHFRAGEN);
      },
      [&] { dialog.Press(CNewVersionDialog::ITEM_NEIN); },
  });
  EXPECT_FALSE(dialog.Run());
  EXPECT_TRUE(script.Done());
  EXPECT_TRUE(modal);
  EXPECT_FALSE(gModalActive);
  EXPECT_EQ(Flags(), "SKIPCHECK\t1\n");
  // Asked again: nothing is shown.
  CScript none({[] { ADD_FAILURE() << "the notice was shown"; }});
  EXPECT_FALSE(ShowNewVersionDialog());
}

TEST_F(NewVersionNotice, JaWithoutTheBoxAsksAgainNextTime) {
  ASSERT_TRUE(testsupport::WriteFile(mSettings / "VersionTest.txt", "SKIPCHECK\t0\n"));
  CNewVersionDialog dialog;
  CScript script({[&] { dialog.Press(CNewVersionDialog::ITEM_JA); }});
  EXPECT_TRUE(dialog.Run());
  EXPECT_EQ(Flags(), "SKIPCHECK\t0\n");
  EXPECT_FALSE(ReadFlagLine(kVersionTestFile, kSkipCheckFlag));
}

TEST_F(NewVersionNotice, ShowNewVersionDialogIsTrueForJa) {
  // The first turn of the loop belongs to the dialog that ShowNewVersionDialog made.
  CScript script({[] {}, [] { EXPECT_TRUE(plat::EndInnermostGtkDialog(1)); }});
  EXPECT_TRUE(ShowNewVersionDialog());
  EXPECT_TRUE(script.Done());
}

TEST_F(NewVersionNotice, ClosingTheWindowIsNeinAndStoresTheBox) {
  CNewVersionDialog dialog;
  CScript script({[&] { dialog.Press(CNewVersionDialog::ITEM_NICHT_MEHR_NACHFRAGEN); },
                  [] { EXPECT_TRUE(plat::EndInnermostGtkDialog(-4)); }});  // the close box
  EXPECT_FALSE(dialog.Run());
  EXPECT_EQ(Flags(), "SKIPCHECK\t1\n");
}

// The program's folder holds the picture that the notice shows.
TEST(NewVersionPicture, IsInTheProgramFolder) {
  EXPECT_TRUE(testsupport::PathExists(std::string(TERRAX_PROGRAM_DIR) + "/files/NeueVersion.png"));
}

}  // namespace
