// The start-up steps in the test process: the settings of a first start copied from the program
// folder byte for byte, what every start forces whatever the file says, and InitObjects' order with
// its load bar, its registered interface elements and its fatal end, against a recording stand-in
// of the UI library on the off-screen context.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "app/Startup.h"
#include "content/ServerSettings.h"
#include "globe/GlobalContext.h"
#include "globe/Paths.h"
#include "globe/Program.h"
#include "globe/TownTile.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messagebox.h"
#include "tests/app/globe_standins.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/TempFiles.h"

namespace {

using standins::CallsOf;
using testsupport::ReadFile;
using testsupport::ScopedHome;
using Calls = std::vector<std::string>;

const std::string kProgram = TERRAX_PROGRAM_DIR;

// Runs in the program folder, as the program does, and gives the working folder back.
class InProgramFolder {
 public:
  explicit InProgramFolder(const std::string& folder) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer)) mBefore = buffer;
    mOk = ::chdir(folder.c_str()) == 0;
  }
  ~InProgramFolder() {
    if (!mBefore.empty() && ::chdir(mBefore.c_str()) != 0) std::perror("chdir");
  }
  bool Ok() const { return mOk; }

 private:
  std::string mBefore;
  bool mOk = false;
};

TEST(StartUp, AFirstStartCopiesTheDefaultsByteForByte) {
  ScopedHome home;
  InProgramFolder here(kProgram);
  ASSERT_TRUE(here.Ok());
  CTestGlobe globe;
  ASSERT_TRUE(CPaths::InitUserPath(gContext, kProgram));
  LoadSettingsFiles(globe);
  const std::string settings = home / ".local/share/Velmora Minoka-Terrax/Settings";
  ASSERT_FALSE(ReadFile(kProgram + "/Settings/Settings.txt").empty());
  EXPECT_EQ(ReadFile(settings + "/settings.txt"), ReadFile(kProgram + "/Settings/Settings.txt"));
  EXPECT_EQ(ReadFile(settings + "/server.txt"), ReadFile(kProgram + "/Settings/Server.txt"));
  for (int i = 2; i <= 9; ++i) {
    const std::string name = "/f" + std::to_string(i) + ".gv3";
    ASSERT_FALSE(ReadFile(kProgram + "/Flugziele" + name).empty()) << name;
    EXPECT_EQ(ReadFile(settings + name), ReadFile(kProgram + "/Flugziele" + name)) << name;
  }
  EXPECT_STREQ(gContext.mServerScript, "/cgi-bin/segloader8t");
  // The home box in ascending order.
  EXPECT_FLOAT_EQ(globe.mStartBox[0], 2.4372f);
  EXPECT_FLOAT_EQ(globe.mStartBox[1], 46.5264f);
  EXPECT_FLOAT_EQ(globe.mStartBox[2], 18.9554f);
  EXPECT_FLOAT_EQ(globe.mStartBox[3], 56.6136f);
}

TEST(StartUp, EveryStartForcesTheReliefOnTheUrbanAreasOffAndTheLayoutOn) {
  ScopedHome home;
  InProgramFolder here(kProgram);
  ASSERT_TRUE(here.Ok());
  ASSERT_TRUE(CPaths::InitUserPath(gContext, kProgram));
  const std::string own = "PROFILE 0\r\nURBANSPRAWLS 1\r\nLAYOUT 0\r\nFOG 1\r\n";
  const std::string ownServer = "SERVER\tatlas.example:8080\r\nPROXYMODE\t0\r\n";
  ASSERT_TRUE(testsupport::WriteFile(CPaths::MakePath(gContext.mSettPath, "settings.txt"), own));
  // The settings tool's file in another spelling is the user's file as well.
  ASSERT_TRUE(testsupport::WriteFile(CPaths::MakePath(gContext.mSettPath, "Server.txt"), ownServer));
  CTestGlobe globe;
  gContext.mServerScript = "/cgi-bin/anders";
  LoadSettingsFiles(globe);
  EXPECT_TRUE(globe.IsOption(OPTION_PROFILE));
  EXPECT_FALSE(globe.IsOption(OPTION_URBANSPRAWLS));
  EXPECT_TRUE(globe.IsOption(OPTION_LAYOUT));
  EXPECT_TRUE(globe.IsOption(OPTION_FOG));  // what is not forced comes from the file
  EXPECT_STREQ(gContext.mServerScript, "/cgi-bin/segloader8t");
  ASSERT_NE(gContext.gKonfigo, nullptr);
  EXPECT_EQ(gContext.gKonfigo->mServer, "atlas.example:8080");
  // The user's files stay as they were.
  EXPECT_EQ(ReadFile(CPaths::MakePath(gContext.mSettPath, "settings.txt")), own);
  EXPECT_EQ(ReadFile(CPaths::MakePath(gContext.mSettPath, "Server.txt")), ownServer);
  EXPECT_FALSE(testsupport::PathExists(CPaths::MakePath(gContext.mSettPath, "server.txt")));
}

TEST(StartUp, TheBoxIsPutInOrder) {
  struct Case {
    float in[4];
    float out[4];
  };
  const Case cases[] = {{{2.4372f, 56.6136f, 18.9554f, 46.5264f}, {2.4372f, 46.5264f, 18.9554f, 56.6136f}},
                        {{18.0f, 40.0f, 2.0f, 50.0f}, {2.0f, 40.0f, 18.0f, 50.0f}},
                        {{-10.0f, 5.0f, -10.0f, 5.0f}, {-10.0f, 5.0f, -10.0f, 5.0f}}};
  for (const Case& c : cases) {
    float box[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    NormalizeLonLatBox(box);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(box[i], c.out[i]);
  }
}

// ---- InitObjects against a recording UI library

std::vector<std::string> gCommands;
int gDummyElement = 0;

// Every element exists but the missing ones of the stand-ins; the load bar's frame is 202 pixels
// wide. Texts and searches are recorded too.
int32_t RecordingSendCommand(uint32_t code, void* data) {
  auto* r = static_cast<SZ3DcomData*>(data);
  switch (code) {
    case EZ3DcomSearchChild:
    case EZ3DcomSearchResource:
      for (const std::string& m : standins::gMissingElements) {
        if (m == r->mName) return 0;
      }
      r->mObject = &gDummyElement;
      return 1;
    case EZ3DcomSetString:
      gCommands.push_back("text " + r->mName + " " + r->mText);
      return 0;
    case EZ3DcomActivateKnot:
      gCommands.push_back(std::string("knot ") + static_cast<const char*>(data));
      // In the neighbours' record too, to be ordered against their calls.
      standins::gCalls.push_back(std::string("knot ") + static_cast<const char*>(data));
      return 1;
    case EZ3DcomGetBoxSize:
      r->mX = 202;
      r->mY = 12;
      return 0;
    case EZ3DcomSetBoxSize:
      gCommands.push_back("bar " + r->mName + " " + std::to_string(static_cast<int>(r->mX)));
      return 0;
    default:
      return 0;
  }
}

class InitObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    standins::Reset();
    gCommands.clear();
    testsupport::UseTestContext(64, 64);
    mUi.Bind(&RecordingSendCommand, &gHostBlock);
    gReslistInterface = &mUi;
    // No window of an earlier test: its cursors went with its backend.
    gMainWindow = SMainWindow();
    gMainWindowCalls = SMainWindowCalls();
    mGlobe = new CTestGlobe;
    Terrax3D = mGlobe;
    gContext.gZoomDistanceKm = 12000;
  }
  void TearDown() override {
    Terrax3D = nullptr;
    delete mGlobe;
    gReslistInterface = nullptr;
    standins::Reset();
  }
  CZ3DReslistInterface mUi;
  CTestGlobe* mGlobe = nullptr;
};

TEST_F(InitObjectsTest, StagesInOrderWithTheLoadBar) {
  InProgramFolder here(kProgram);
  ASSERT_TRUE(here.Ok());
  mGlobe->InitObjects();
  ASSERT_FALSE(gCommands.empty());
  EXPECT_EQ(gCommands.front(), "text VersionStr Version: 1.0.19");
  // The bar's full width is the frame's minus 2 pixels: 0, 5, 5, 6, 7 and 100 percent of 200.
  Calls bars;
  for (const std::string& c : gCommands) {
    if (c.compare(0, 4, "bar ") == 0) bars.push_back(c);
  }
  EXPECT_EQ(bars, (Calls{"bar LoadBox1 0", "bar LoadBox1 10", "bar LoadBox1 10", "bar LoadBox1 12",
                         "bar LoadBox1 14", "bar LoadBox1 200"}));
  EXPECT_EQ(CallsOf("IntroAction").size(), 6u);
  // The twelve references in their order.
  ASSERT_EQ(mUi.ReferenceCount(), 12u);
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(mUi.Reference(i)->mName, kRegisteredReferences[i].mName);
  // The label fonts (the first for the user texts), then the small fonts of the towns and the graticule.
  ASSERT_NE(mGlobe->mLabelFonts.mUserTextFont, nullptr);
  EXPECT_EQ(mGlobe->mUserTextFont, mGlobe->mLabelFonts.mUserTextFont);
  EXPECT_NE(gTownFont, nullptr);
  EXPECT_NE(gTownFontSelected, nullptr);
  EXPECT_NE(mGlobe->mGradnetzFont, nullptr);
  // The texture worker starts before the pipe server thread, the globe view comes last.
  std::vector<std::string> order;
  for (const std::string& c : standins::gCalls) {
    if (c == "StartTextureThread" || c == "CreatePipe" || c == "knot MainKnot" || c == "EndControlDrag" ||
        c == "Action")
      order.push_back(c);
  }
  EXPECT_EQ(order, (Calls{"EndControlDrag", "StartTextureThread", "Action", "CreatePipe", "knot MainKnot"}));
  EXPECT_EQ(standins::gCalls.back(), "knot MainKnot");
  EXPECT_EQ(mGlobe->mRenderMode, 0) << "the globe's frames are drawn from now on";
  EXPECT_TRUE(mGlobe->IsOption(OPTION_TEXTHREAD));
  EXPECT_NEAR(mGlobe->mTransZ, 12000 / 255.12 - 35, 1e-9);
  ASSERT_NE(gPenObject, nullptr);
  EXPECT_EQ(gPenObject->mObjectId, 20000);
  EXPECT_EQ(mGlobe->m3DObjectLists[0].GetFirst(), gPenObject);
  EXPECT_NE(mGlobe->mErdeSmall.mId, 0u);  // the orientation globe's texture "files/LevelK.tga"
}

using InitObjectsDeathTest = InitObjectsTest;

TEST_F(InitObjectsDeathTest, AMissingElementEndsTheProgramWithItsName) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the GL driver runs threads of its own
  InProgramFolder here(kProgram);
  ASSERT_TRUE(here.Ok());
  standins::gMissingElements = {"ZoomButton2"};
  EXPECT_EXIT(mGlobe->InitObjects(), ::testing::ExitedWithCode(1), "Objekt nicht gefunden: ZoomButton2");
}

}  // namespace
