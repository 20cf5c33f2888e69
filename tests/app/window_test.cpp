// The real TerraxMinoka on a private X server against the fake content server, as a teacher starts
// and ends it: the window appears, the start-up reaches the message loop and the screen shows the
// globe and its interface; a close request (SIGTERM, as the window's close button) brings the end
// screen, whose yes button ends the program, which saves its settings. And "-offline" only as the
// whole command line. Skipped without Xvfb.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <chrono>
#include <utility>
#include <vector>
#include <string>
#include <thread>

#include "tests/app/ProgramRun.h"
#include "tests/app/x11_screen.h"
#include "tests/graphics/xvfb_server.h"
#include "uiresources/Z3DResourceList.h"

namespace {

using apptest::BoxLine;
using apptest::CChild;
using apptest::CHome;
using apptest::CServer;
using apptest::SRunResult;
using apptest::SScreen;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;
const char kTitle[] = "Velmora Minoka-Terrax";

std::string ProgramBin() { return apptest::BuildProgramFolder() + "/TerraxMinoka"; }

class ProgramWindow : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    sXvfb = new CXvfbServer;
    if (!sXvfb->Start(&sWhy, "1280x800x24")) {
      delete sXvfb;
      sXvfb = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete sXvfb;
    sXvfb = nullptr;
  }
  void SetUp() override {
    if (!sXvfb) GTEST_SKIP() << sWhy;
  }
  static CXvfbServer* sXvfb;
  static std::string sWhy;
};
CXvfbServer* ProgramWindow::sXvfb = nullptr;
std::string ProgramWindow::sWhy;

// Waits until the condition holds, checking every 100 ms; false after limitSeconds.
template <class F>
bool WaitFor(F condition, int limitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return condition();
}

// The centre of the end screen's yes button where the program's own description lays it out at the
// window's size: the UI library in this process, without drawing, hit-tested on a grid.
bool YesButtonCentre(int* x, int* y) {
  void* library = dlopen((apptest::BuildProgramFolder() + "/libZ3DResourceList.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) return false;
  auto send = reinterpret_cast<Z3DSendCommandFn>(dlsym(library, "SendCommand"));
  if (!send) return false;
  static SZ3DHostBlock host;  // the library keeps the pointer
  host.mWidth = kWidth;
  host.mHeight = kHeight;
  send(EZ3DcomInit, &host);
  const std::string description = apptest::BuildProgramFolder() + "/resource-mnk/TerraxResource.r3d";
  send(EZ3DcomReadResource, const_cast<char*>(description.c_str()));
  send(EZ3DcomActivateKnot, const_cast<char*>("EndKnot"));
  send(EZ3DcomAdjust, nullptr);
  SZ3DcomData button;
  button.mName = "JaButton";
  if (!send(EZ3DcomSearchChild, &button) || !button.mObject) return false;
  long sumX = 0, sumY = 0, hits = 0;
  for (int py = 0; py < kHeight; py += 4) {
    for (int px = 0; px < kWidth; px += 4) {
      button.mX = static_cast<float>(px);
      button.mY = static_cast<float>(py);
      if (send(EZ3DcomHitTest, &button)) {
        sumX += px;
        sumY += py;
        ++hits;
      }
    }
  }
  if (hits == 0) return false;
  *x = static_cast<int>(sumX / hits);
  *y = static_cast<int>(sumY / hits);
  return true;
}

TEST_F(ProgramWindow, StartsShowsTheGlobeAndEndsThroughTheEndScreen) {
  int yesX = 0;
  int yesY = 0;
  ASSERT_TRUE(YesButtonCentre(&yesX, &yesY));
  CServer server;
  CHome home(server.HostPort());
  // The program's defaults, but turning off what every start forces.
  std::string settings = testsupport::ReadFile(apptest::BuildProgramFolder() + "/Settings/Settings.txt");
  for (const auto& [from, to] : std::vector<std::pair<std::string, std::string>>{
           {"PROFILE 1\r\n", "PROFILE 0\r\n"}, {"URBANSPRAWLS 0\r\n", "URBANSPRAWLS 1\r\n"},
           {"LAYOUT 1\r\n", "LAYOUT 0\r\n"}, {"FOG 0\r\n", "FOG 1\r\n"}}) {
    const size_t at = settings.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    settings.replace(at, from.size(), to);
  }
  ASSERT_TRUE(testsupport::WriteFile(home.Settings() + "/settings.txt", settings));
  CChild program(ProgramBin(), {}, {}, true);
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(WaitFor([] { return apptest::HasWindowTitled(kTitle); }, 60)) << program.Err();

  // The start-up ends in the loop, which draws the globe view: the interface's tool bar along the
  // top (the start-up picture and the loading screen have none), over a picture that is not black.
  SScreen shot;
  const bool globeView = WaitFor(
      [&] { return apptest::GrabScreen(&shot) && shot.Bright(0, 0, kWidth / 2, 64) > 800; }, 90);
  ASSERT_TRUE(program.Running()) << program.Err();
  ASSERT_TRUE(globeView) << program.Err();
  shot.WritePpm(std::string(TERRAX_TEST_BIN_DIR) + "/terraxminoka-window.ppm");
  EXPECT_GT(shot.Lit(), static_cast<size_t>(kWidth * kHeight / 10));
  // The globe in the middle of the view.
  size_t globe = 0;
  for (int y = kHeight / 2 - 60; y < kHeight / 2 + 60; ++y) {
    for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) globe += shot.At(x, y) != 0 ? 1 : 0;
  }
  EXPECT_GT(globe, 120u * 120u * 9 / 10);

  // A close request brings the end screen: black around its dialog, no tool bar.
  program.Signal(SIGTERM);
  ASSERT_TRUE(WaitFor(
      [&] {
        SScreen now;
        return apptest::GrabScreen(&now) && now.Bright(0, 0, kWidth / 2, 64) < 50 && now.At(2, 2) == 0 &&
               now.At(yesX, yesY) != 0;
      },
      30))
      << program.Err();
  ASSERT_TRUE(program.Running());
  ASSERT_TRUE(apptest::ClickAt(yesX, yesY));
  const SRunResult end = program.Wait(30);
  EXPECT_EQ(end.exitCode, 0) << end.err.substr(0, 3000);
  // The settings were saved at the end, with what every start forces.
  const std::string saved = testsupport::ReadFile(home.Settings() + "/settings.txt");
  EXPECT_NE(saved.find("PROFILE 1\r\n"), std::string::npos) << saved;
  EXPECT_NE(saved.find("URBANSPRAWLS 0\r\n"), std::string::npos);
  EXPECT_NE(saved.find("LAYOUT 1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("FOG 1\r\n"), std::string::npos);
}

TEST_F(ProgramWindow, OfflineOnlyAsTheWholeCommandLine) {
  const std::string closed = apptest::ClosedPort();
  {
    // With more words the server test runs, and finds no server.
    CHome home(closed);
    CChild program(ProgramBin(), {"-offline", "x"}, {}, true);
    const SRunResult r = program.Wait(60);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find(BoxLine(kTitle, "Verbindung zum Server " + closed + " fehlgeschlagen.")), std::string::npos)
        << r.err.substr(0, 2000);
  }
  {
    // Alone it skips the server test: the start-up goes on to the base map, which nobody serves, and
    // ends where a program folder without the orientation globe's picture must end.
    CHome home(closed);
    apptest::CProgramFolder program({"files/LevelK.tga"}, {});
    CChild child(program.Executable(), {"-offline"}, {}, true);
    const SRunResult r = child.Wait(90);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.find("Verbindung zum Server"), std::string::npos) << r.err.substr(0, 2000);
    EXPECT_NE(r.err.find(BoxLine(kTitle, "Texture not found: files/LevelK.tga")), std::string::npos)
        << r.err.substr(0, 2000);
  }
}

}  // namespace
