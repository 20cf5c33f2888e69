// The pipe's text commands against the view and the interface: what each request does, what is
// refused whole, and that a request arriving while a box or a modal phase is under way runs after
// it, never inside it and never lost.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "interaction/TerraxPipe.h"
#include "platform/messagebox.h"
#include "tests/interaction/TestWindow.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/TempFiles.h"

namespace {

using standins::CallsOf;

class PipeCommands : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    StartView();
  }
  void StartView() {
    mGlobe->mRotX = -50.0;
    mGlobe->mRotY = -100.0;
    mGlobe->mRotZ = 10.0;
    mGlobe->mTilt = 5.0;
    gContext.gZoomDistanceKm = 3000.0f;
    mGlobe->mEditionAtlasCode = 100035;
  }
  void Send(const std::string& text) { standins::SendPipeRequest(*mGlobe, text); }
  // The view: rotations, heading, tilt, altitude.
  std::vector<double> View() const {
    return {mGlobe->mRotX, mGlobe->mRotY, mGlobe->mRotZ, mGlobe->mTilt, gContext.gZoomDistanceKm};
  }
  static CDocumentInfo Document(int page, int map, int sub, int atlas) {
    CDocumentInfo d;
    d.mKey = page << 16 | map << 8 | sub;
    d.mAtlasCode = atlas;
    return d;
  }
  plat::MessageBoxRecorder mBoxes;
};

TEST_F(PipeCommands, GotoMovesTheViewOnlyWithAllOfXYAndZ) {
  const struct {
    const char* text;
    const char* moved;  // the GotoPosition call, or null
    double heading, tilt;
  } cases[] = {
      {"goto?x=10.5&y=51.2&z=2000", "GotoPosition 10.5 51.2 2000", 10, 5},
      {"goto?x=10.5&y=51.2", nullptr, 10, 5},
      {"goto?r=-30", nullptr, 330, 5},
      {"goto?d=20&x=3", nullptr, 10, 20},
      {"goto?x=1&y=2&z=-1", "GotoPosition 1 2 -1", 10, 5},
      {"goto?z=100&y=2&x=1&x=7&foo=9&bare", "GotoPosition 7 2 100", 10, 5},
      {"goto?r=360&d=0", nullptr, 360, 0},
      {"goto?r=-360", nullptr, 0, 5},
  };
  for (const auto& c : cases) {
    StartView();
    standins::Reset();
    Send(c.text);
    const auto calls = CallsOf("GotoPosition");
    if (c.moved) {
      EXPECT_EQ(calls, std::vector<std::string>{c.moved}) << c.text;
    } else {
      EXPECT_TRUE(calls.empty()) << c.text;
      EXPECT_EQ(mGlobe->mRotX, -50.0) << c.text;
      EXPECT_EQ(gContext.gZoomDistanceKm, 3000.0f) << c.text;
    }
    EXPECT_DOUBLE_EQ(mGlobe->mRotZ, c.heading) << c.text;
    EXPECT_DOUBLE_EQ(mGlobe->mTilt, c.tilt) << c.text;
  }
}

TEST_F(PipeCommands, AHeadingTurnsTheCompassRingAndTheLabelsFollowIt) {
  Send("goto?r=-30");
  const auto ring = Ui().CallsOf(EZ3DcomSetImageAngle);
  ASSERT_EQ(ring.size(), 1u);
  EXPECT_EQ(ring[0].name, "TerraxRing");
  ASSERT_EQ(ring[0].floats.size(), 1u);
  EXPECT_FLOAT_EQ(ring[0].floats[0], -330.0f);
  EXPECT_FALSE(mGlobe->mLabelsUpsideDown);
  Send("goto?r=180");
  EXPECT_TRUE(mGlobe->mLabelsUpsideDown);
  EXPECT_EQ(mGlobe->mPlaceNames.mReversed, 1);
  EXPECT_EQ(mGlobe->mUserTexts.mReversed, 1);
  EXPECT_EQ(CallsOf("UpdateVisibleStrings").size(), 1u);
  Send("goto?r=200");
  EXPECT_EQ(CallsOf("UpdateVisibleStrings").size(), 1u) << "laid out again only when the flag changes";
}

TEST_F(PipeCommands, BadRequestsAreRefusedWholeAndLeaveTheViewAsItWas) {
  const std::vector<double> before = View();
  const char* refused[] = {
      "goto?r=1e300&x=1&y=2&z=3", "goto?r=nan", "goto?r=inf", "goto?x=1&y=1000&z=100", "goto?x=200&y=0&z=1",
      "goto?x=1&y=2&z=0",        "goto?x=1&y=2&z=13000", "goto?d=-5", "goto?d=90", "goto?x=1e-400x&y=1&z=1",
      "goto?x=&y=1&z=1",         "goto?r=400",        "load?100099_12_3_0", "load?a?b", "load?1_2_3_4_5_6",
      "load?100099-8_1_x_3_0",    "load?100099-8_1_12_256_0", "load?100099-8_1_-12_3_0", "hello?x=1",
      "goto",                     "",                  "load?100099-8_1_12_3_0?",
  };
  for (const char* text : refused) {
    standins::Reset();
    Send(text);
    EXPECT_TRUE(standins::gCalls.empty()) << text;
    EXPECT_EQ(View(), before) << text;
  }
  // A text without its zero within the payload, and an overlong one.
  standins::Reset();
  char* unterminated = new char[8]{'g', 'o', 't', 'o', '?', 'r', '=', '9'};
  mGlobe->ProcessPipeMessage(8, unterminated);
  const std::string overlong = "goto?r=1&" + std::string(2000, 'a');
  Send(overlong);
  EXPECT_TRUE(standins::gCalls.empty());
  EXPECT_EQ(View(), before);
  EXPECT_TRUE(mBoxes.Boxes().empty()) << "a refusal shows nothing";
}

TEST_F(PipeCommands, LoadFindsTheDocumentInThePipesListUnderItsOwnAtlasCode) {
  mGlobe->mDocumentLists.mPipeDocuments = {Document(12, 3, 0, 100099)};
  Send("load?100099-8_1_12_3_7");
  EXPECT_EQ(CallsOf("ActivateDocumentByKey"),
            std::vector<std::string>{"ActivateDocumentByKey 12 3 7 100099 pipe 100099"});
  EXPECT_EQ(CallsOf("ScanDocumentFolder"), std::vector<std::string>{"ScanDocumentFolder pipe 100099"});
  EXPECT_TRUE(mBoxes.Boxes().empty());
  // Afterwards the list box's list and the user's atlas code are back.
  EXPECT_EQ(mGlobe->mDocumentLists.mCurrentDocuments, &mGlobe->mDocumentLists.mDocuments);
  EXPECT_EQ(mGlobe->mEditionAtlasCode, 100035);
  standins::Reset();
  Send("load?1000991234_1_12_3_0");
  EXPECT_EQ(CallsOf("ActivateDocumentByKey"),
            std::vector<std::string>{"ActivateDocumentByKey 12 3 0 100099 pipe 100099"})
      << "only six characters of the atlas field count";
}

TEST_F(PipeCommands, AMissingDocumentIsReportedAndTheListsAreRestored) {
  Send("load?100099-8_1_12_3_0");
  ASSERT_EQ(mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(mBoxes.Boxes()[0].text, "Karte nicht gefunden:  Seite:12 Karte:3 Usercode=100099");
  EXPECT_EQ(mBoxes.Boxes()[0].caption, "Velmora Minoka-Terrax");
  EXPECT_TRUE(CallsOf("ScanDocumentFolder").empty());
  EXPECT_EQ(mGlobe->mDocumentLists.mCurrentDocuments, &mGlobe->mDocumentLists.mDocuments);
  EXPECT_EQ(mGlobe->mEditionAtlasCode, 100035);
}

TEST_F(PipeCommands, ARequestDuringAModalPhaseWaitsBehindItAndRunsAfter) {
  CTestMainWindow window(kWidth, kHeight);
  gModalActive = true;
  PostPipeText(window.mHwnd, "goto?x=10&y=50&z=500");
  // The window procedure only paints now; the loop turns without running the command.
  window.Run(nullptr, 40);
  EXPECT_TRUE(CallsOf("GotoPosition").empty());
  // Handed over inside the phase (a nested loop of a long task), it goes behind the phase as well.
  standins::SendPipeRequest(*mGlobe, "goto?r=90");
  EXPECT_DOUBLE_EQ(mGlobe->mRotZ, 10.0);
  gModalActive = false;
  window.Run([] { return !standins::CallsOf("GotoPosition").empty(); }, 200);
  EXPECT_EQ(CallsOf("GotoPosition"), std::vector<std::string>{"GotoPosition 10 50 500"});
  EXPECT_DOUBLE_EQ(mGlobe->mRotZ, 90.0);
  EXPECT_TRUE(window.mBackend.Window(window.mHwnd).raised) << "the window comes to the front";
}

TEST_F(PipeCommands, ARequestThatArrivesWhileABoxIsOpenRunsAfterTheBoxAndNotInside) {
  CTestMainWindow window(kWidth, kHeight);
  mGlobe->CreatePipe();  // keeps the pipe's requests for the main loop
  // The load command's box is the window layer's: it runs a nested loop until it is answered.
  plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& r) { return plat::RunMessageBox(r); });
  int ticksInBox = 0;
  bool ranInside = false;
  window.mHook = [&](plat::UINT message, plat::WPARAM, plat::LPARAM) {
    if (message != plat::WM_TIMER || window.mBackend.OpenBoxes().empty()) return false;
    ++ticksInBox;
    if (ticksInBox == 1) PostPipeText(window.mHwnd, "goto?x=10&y=50&z=500&r=45");
    if (!CallsOf("GotoPosition").empty()) ranInside = true;
    if (ticksInBox == 5) window.mBackend.CloseBox(plat::IDOK);
    return false;
  };
  PostPipeText(window.mHwnd, "load?100099-8_1_12_3_0");
  window.Run([] { return !standins::CallsOf("GotoPosition").empty(); }, 500);
  plat::SetMessageBoxHandler(nullptr);
  EXPECT_EQ(ticksInBox, 5);
  EXPECT_FALSE(ranInside);
  EXPECT_EQ(CallsOf("GotoPosition"), std::vector<std::string>{"GotoPosition 10 50 500"});
  EXPECT_DOUBLE_EQ(mGlobe->mRotZ, 45.0);
  EXPECT_EQ(mGlobe->mEditionAtlasCode, 100035) << "the load command had ended before";
}

TEST_F(PipeCommands, ARequestWrittenToThePipeReachesTheView) {
  testsupport::TempDir runtime;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  const std::string saved = old ? old : "";
  setenv("XDG_RUNTIME_DIR", runtime.Path().c_str(), 1);
  {
    CTestMainWindow window(kWidth, kHeight);
    mGlobe->CreatePipe();
    const std::string text = "goto?x=-3.5&y=40&z=800&d=12";
    ASSERT_TRUE(SendPipeText("\\\\.\\pipe\\terraxpipe", text.c_str(), static_cast<int32_t>(text.size() + 1)));
    window.Run([] { return !standins::CallsOf("GotoPosition").empty(); }, 2000);
    EXPECT_EQ(CallsOf("GotoPosition"), std::vector<std::string>{"GotoPosition -3.5 40 800"});
    EXPECT_DOUBLE_EQ(mGlobe->mTilt, 12.0);
    delete mGlobe->mPipe;  // ends the server while its window still exists
    mGlobe->mPipe = nullptr;
  }
  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
