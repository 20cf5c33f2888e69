// The browser bridge as links of the online atlas use it: VelmoraTerraxBrowserSchnittstelle on its
// loopback port, the installation's registry store naming the program folder, requests made with
// the curl command line. "goto?" puts the running globe on a place and "load?" opens a document on
// it; with no globe running the bridge starts the one the store names; Haltor ends the bridge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/GlobeWindow.h"
#include "tests/e2e/InterfaceMap.h"
#include "tests/e2e/Pictures.h"
#include "tests/e2e/ProgramProbe.h"
#include "tests/e2e/StartView.h"

namespace {

using e2e::kScreenHeight;
using e2e::kScreenWidth;
using e2e::SScreen;
using e2e::SView;

// Over the Sahara: a flight to Paris turns the middle of the view from sand to green.
const SView kStart{18.0, 26.0, 3000.0};

struct SAnswer {
  int status = 0;  // 0: no answer
  std::string body;
};

// One request of a web page to the bridge, through the curl command line.
SAnswer Request(int port, const std::string& name, int limitSeconds = 90) {
  testsupport::TempDir dir;
  apptest::CChild curl("/usr/bin/curl", {"-s", "-o", dir / "body", "-w", "%{http_code}", "--max-time",
                                         std::to_string(limitSeconds), "http://127.0.0.1:" + std::to_string(port) +
                                                                          "/" + name});
  const apptest::SRunResult r = curl.Wait(limitSeconds + 10);
  SAnswer answer;
  answer.status = std::atoi(r.out.c_str());
  answer.body = testsupport::ReadFile(dir / "body");
  return answer;
}

int FreePort() {
  const std::string hostPort = apptest::ClosedPort();
  return std::atoi(hostPort.substr(hostPort.rfind(':') + 1).c_str());
}

// Closes the globe as a teacher does: the window's close button, then yes on the end screen. The
// empty text when the processes have ended, else what went wrong.
std::string CloseThroughTheEndScreen(const std::vector<pid_t>& pids) {
  int yesX = 0, yesY = 0;
  e2e::SInterfaceState end;
  end.knots = {"EndKnot"};
  if (!e2e::ElementCentre("JaButton", end, kScreenWidth, kScreenHeight, &yesX, &yesY)) return "no yes button";
  if (!apptest::CloseWindowTitled(e2e::kTitle)) return "no window to close";
  SScreen shot;
  if (!e2e::WaitForScreen(
          [&](const SScreen& s) { return s.Bright(0, 0, kScreenWidth / 2, 64) < 50 && s.At(yesX, yesY) != 0; }, 30,
          &shot)) {
    shot.WritePpm(e2e::ShotPath("bridge-no-end-screen"));
    return "no end screen";
  }
  apptest::ClickAt(yesX, yesY);
  const bool ended = e2e::WaitUntil(
      [&] { return std::all_of(pids.begin(), pids.end(), [](pid_t pid) { return e2e::Gone(pid); }); }, 30);
  if (ended) return std::string();
  e2e::Shot("bridge-not-ended");
  return "the program did not end after yes";
}

class E2eBridge : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!e2e::StartDisplay(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(mServer.Running()) << mServer.Output();
    ASSERT_TRUE(e2e::WriteSettings(mHome.Settings(), kStart));
    // The installation: the edition's key names the program folder.
    ASSERT_TRUE(testsupport::WriteFile(mHome / "registry.txt",
                                       "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\r\n"
                                       "\"directory\"=\"" + mProgram.Path() + "\"\r\n",
                                       0600));
  }
  void TearDown() override {
    for (pid_t pid : e2e::ProcessesOf(mProgram.Executable())) e2e::KillAndWait(pid);
  }
  // Starts the bridge and waits until it answers "cmd=hello".
  std::unique_ptr<apptest::CChild> StartBridge() {
    auto bridge = std::make_unique<apptest::CChild>(e2e::ProgramFolder() + "/VelmoraTerraxBrowserSchnittstelle",
                                                    std::vector<std::string>{},
                                                    std::vector<std::string>{"TERRAX_BRIDGE_PORT=" +
                                                                             std::to_string(mPort)},
                                                    true);
    EXPECT_TRUE(e2e::WaitUntil([&] { return Request(mPort, "cmd=hello", 2).status == 200 || !bridge->Running(); },
                               20));
    return bridge;
  }
  // Haltor asks the bridge to quit and ends within its two seconds, with its exit code 1 of every
  // case; the bridge has ended with 0 by then.
  bool Stop(apptest::CChild* bridge) {
    const apptest::SRunResult stop = apptest::RunProgram(e2e::ProgramFolder() + "/Haltor", {},
                                                         {"TERRAX_BRIDGE_PORT=" + std::to_string(mPort)}, 30);
    EXPECT_EQ(stop.exitCode, 1) << stop.err;
    EXPECT_LT(stop.seconds, 3.0);
    const apptest::SRunResult ended = bridge->Wait(5);
    EXPECT_EQ(ended.exitCode, 0) << ended.err;
    return stop.exitCode == 1 && ended.exitCode == 0;
  }
  std::string Settings() const { return testsupport::ReadFile(mHome.Settings() + "/settings.txt"); }

  e2e::CDemoServer mServer;
  apptest::CHome mHome{mServer.HostPort()};
  apptest::CProgramFolder mProgram;  // its own copy, so that its processes can be told apart
  int mPort = FreePort();
};

TEST_F(E2eBridge, LinksMoveTheRunningGlobeAndOpenADocument) {
  if (e2e::ProgramStandsIn("C3DTerrax::CreatePipe") || e2e::ProgramStandsIn("C3DTerrax::ProcessPipeMessage")) {
    GTEST_SKIP() << "the globe does not serve its pipe yet (start-up stand-ins C3DTerrax::CreatePipe, "
                    "C3DTerrax::ProcessPipeMessage)";
  }
  e2e::CGlobeWindow globe({}, mProgram.Executable());
  ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
  ASSERT_TRUE(globe.WaitForInput(30)) << globe.Err().substr(0, 3000);
  const SScreen start = e2e::Shot("bridge-1-sahara");
  const int cx = kScreenWidth / 2;
  const int cy = 64 + (kScreenHeight - 64) / 2;
  EXPECT_TRUE(e2e::LooksLikeDesert(e2e::MeanAround(start, cx, cy, 6)));
  std::unique_ptr<apptest::CChild> bridge = StartBridge();
  ASSERT_TRUE(bridge->Running()) << bridge->Err();

  // A link to Paris: the bridge answers at once with no content, the globe flies there. Over Paris
  // the Bay of Biscay is sea and the middle of France land, where the Sahara view has land and sea
  // the other way round.
  const SView kParis{2.35, 48.86, 1500.0};
  double bx = 0, by = 0, fx = 0, fy = 0;
  ASSERT_TRUE(e2e::WindowPixelOf(kParis, kScreenWidth, kScreenHeight, -5.0, 45.5, &bx, &by));
  ASSERT_TRUE(e2e::WindowPixelOf(kParis, kScreenWidth, kScreenHeight, 2.5, 47.0, &fx, &fy));
  const auto overParis = [&](const SScreen& s) {
    return e2e::LooksLikeSea(e2e::MeanAround(s, static_cast<int>(bx), static_cast<int>(by), 4)) &&
           !e2e::LooksLikeSea(e2e::MeanAround(s, static_cast<int>(fx), static_cast<int>(fy), 4));
  };
  EXPECT_FALSE(overParis(start)) << "the start view already looks like the view over Paris";
  const SAnswer moved = Request(mPort, "goto?x=2.35&y=48.86&z=1500&app=1");
  EXPECT_EQ(moved.status, 204) << bridge->Out();
  SScreen paris;
  EXPECT_TRUE(e2e::WaitForScreen(overParis, 20, &paris))
      << "at " << bx << "," << by << ": " << e2e::MeanAround(paris, static_cast<int>(bx), static_cast<int>(by), 4).b;
  paris.WritePpm(e2e::ShotPath("bridge-2-paris"));

  // A link to the atlas's map of Germany: its files come from the server, the globe shows it.
  const SAnswer loaded = Request(mPort, "load?100032-8_1_12_1_0&app=1");
  EXPECT_EQ(loaded.status, 204) << bridge->Out();
  EXPECT_TRUE(mServer.WaitForRequests("100032_012_1_deutschland", 1, 30))
      << mServer.Output() << globe.Err().substr(0, 3000);
  // The document is active: its transparency box names it over the globe.
  SScreen document;
  EXPECT_TRUE(e2e::WaitForScreen(
      [&](const SScreen& s) { return e2e::CountChanged(s, paris, 0, 64, kScreenWidth, kScreenHeight, 60) > 3000; }, 30,
      &document))
      << globe.Err().substr(0, 3000);
  // Its pictures lie on the globe once the frames draw document patches: the map's pale political
  // colours cover most of the view over Germany, where the satellite imagery is dark green and brown.
  const bool patches = !e2e::ProgramStandsIn("COpenGL::DrawEarthOnly");
  if (patches) {
    auto pale = [](uint32_t p) {
      const int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
      const int lo = std::min({r, g, b}), hi = std::max({r, g, b});
      return lo >= 130 && hi - lo >= 25;
    };
    auto mapShown = [&](const SScreen& s) {
      size_t n = 0;
      for (int y = 150; y < 700; ++y)
        for (int x = 300; x < 1000; ++x) n += pale(s.At(x, y)) ? 1 : 0;
      return n > 100000;
    };
    EXPECT_TRUE(e2e::WaitForScreen(mapShown, 30, &document)) << "the document's map lies on the globe";
  }
  document.WritePpm(e2e::ShotPath("bridge-3-document"));

  ASSERT_EQ(CloseThroughTheEndScreen({globe.Process().Pid()}), "") << globe.Err().substr(0, 3000);
  // The document's flight ended over Germany.
  const bool flies = !e2e::ProgramStandsIn("C3DTerrax::FlyStep");
  if (flies) {
    const std::string saved = Settings();
    const double lon = -std::atof(e2e::SettingValue(saved, "GLOBAL_ROT_Y").c_str()) - 90.0;
    const double lat = -std::atof(e2e::SettingValue(saved, "GLOBAL_ROT_X").c_str());
    const double east = std::remainder(lon, 360.0);
    EXPECT_GT(east, 5.5) << saved.substr(0, 400);
    EXPECT_LT(east, 15.5);
    EXPECT_GT(lat, 47.2);
    EXPECT_LT(lat, 55.2);
  }

  // Haltor ends the bridge.
  EXPECT_TRUE(Stop(bridge.get()));
  if (!patches || !flies) {
    GTEST_SKIP() << "left out, still start-up stand-ins: "
                 << (patches ? "" : "the document's pictures on the globe (frame composition, COpenGL::DrawEarthOnly)")
                 << (!patches && !flies ? "; " : "") << (flies ? "" : "the flight to the document (C3DTerrax::FlyStep)");
  }
  // Haltor ends the bridge.
  EXPECT_TRUE(Stop(bridge.get()));
}

TEST_F(E2eBridge, StartsTheGlobeWhenNoneRunsAndHaltorEndsIt) {
  std::unique_ptr<apptest::CChild> bridge = StartBridge();
  ASSERT_TRUE(bridge->Running()) << bridge->Err();
  const bool pipe =
      !e2e::ProgramStandsIn("C3DTerrax::CreatePipe") && !e2e::ProgramStandsIn("C3DTerrax::ProcessPipeMessage");
  // No globe runs: the bridge starts the one of the installation's folder and hands it the link once
  // its pipe takes it. Without a pipe the request is left to wait while the window is checked.
  SAnswer moved;
  std::thread link([&] { moved = Request(mPort, "goto?x=10.0&y=53.55&z=900&app=1", pipe ? 90 : 5); });
  const bool appeared = e2e::WaitUntil([&] { return !e2e::ProcessesOf(mProgram.Executable()).empty(); }, 30);
  link.join();
  ASSERT_TRUE(appeared) << bridge->Out();
  EXPECT_NE(bridge->Out().find("Request Name=goto?x=10.0&y=53.55&z=900&app=1"), std::string::npos) << bridge->Out();
  const std::vector<pid_t> started = e2e::ProcessesOf(mProgram.Executable());
  SScreen shot;
  EXPECT_TRUE(e2e::WaitForScreen(
      [](const SScreen& s) { return s.Bright(0, 0, s.width / 2, 64) > 800 && s.Lit() > s.rgb.size() / 10; }, 90,
      &shot));
  shot.WritePpm(e2e::ShotPath("bridge-4-started"));
  if (pipe) {
    EXPECT_EQ(moved.status, 204) << bridge->Out();
    ASSERT_EQ(CloseThroughTheEndScreen(started), "");
    const std::string saved = Settings();
    EXPECT_NEAR(-std::atof(e2e::SettingValue(saved, "GLOBAL_ROT_X").c_str()), 53.55, 0.01) << saved.substr(0, 400);
    EXPECT_NEAR(std::atof(e2e::SettingValue(saved, "ABSTAND_KM").c_str()), 900.0, 0.5);
  }

  EXPECT_TRUE(Stop(bridge.get()));
  // The bridge's port is free again.
  EXPECT_EQ(Request(mPort, "cmd=hello", 2).status, 0);
  if (!pipe) {
    GTEST_SKIP() << "the link itself was not handed over: the globe does not serve its pipe yet (start-up "
                    "stand-ins C3DTerrax::CreatePipe, C3DTerrax::ProcessPipeMessage)";
  }
}

}  // namespace
