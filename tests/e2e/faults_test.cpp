// Faults of a school network and of a school computer: the content server goes away while the globe
// streams (the globe runs on and answers the teacher; a tile that cannot be fetched stays missing
// until a later round, and no box interrupts the lesson); the globe is killed while it streams and
// started again (the tile disk cache keeps what it held, and an offline start shows the cached
// tiles).
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/GlobeWindow.h"
#include "tests/e2e/Pictures.h"
#include "tests/e2e/ProgramProbe.h"
#include "tests/e2e/StartView.h"

namespace fs = std::filesystem;

namespace {

using e2e::SScreen;
using e2e::SView;

// Level 1 over Europe: the demo world has satellite tiles there, more than one streaming round.
const SView kEurope{10.0, 48.0, 5000.0};
const char kTiles[] = "segloader8t?combi=";


// The targets of the request lines (without the status).
std::set<std::string> Targets(const std::vector<std::string>& lines) {
  std::set<std::string> targets;
  for (const std::string& line : lines) {
    const size_t start = line.find(' ') + 1;
    targets.insert(line.substr(start, line.find(' ', start) - start));
  }
  return targets;
}

// Waits until the server has seen no new tile request for quietSeconds.
void WaitForStreamingToSettle(const e2e::CDemoServer& server, int quietSeconds, int limitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  size_t last = server.Requests(kTiles).size();
  auto quietSince = std::chrono::steady_clock::now();
  while (std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const size_t now = server.Requests(kTiles).size();
    if (now != last) {
      last = now;
      quietSince = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - quietSince > std::chrono::seconds(quietSeconds)) {
      return;
    }
  }
}

std::string CacheFileBelow(const std::string& folder) {
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    if (it->path().filename() == "cache.dat") return it->path().string();
  }
  return std::string();
}

long FileSize(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  return ec ? -1 : static_cast<long>(size);
}

// The part of the view below the bar and beside the panels, where only the globe is drawn.
size_t GlobeDifference(const SScreen& a, const SScreen& b) { return e2e::CountChanged(a, b, 120, 80, 1160, 760, 24); }

class E2eFaults : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!e2e::StartDisplay(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(mServer->Running()) << mServer->Output();
    // The overlays off: the line and town tiles are not kept on disk, so only the imagery tells
    // the offline views apart.
    ASSERT_TRUE(e2e::WriteSettings(mHome.Settings(), kEurope,
                                   {{"POLITICAL_BORDERS", "0"}, {"PROVINZ_BORDERS", "0"}, {"TEXT_TOWNS", "0"},
                                    {"TEXT_COUNTRY", "0"}, {"MEERNAMEN", "0"}, {"GRADNETZ", "0"}, {"TOWNS>3MIO", "0"},
                                    {"TOWNS>1MIO", "0"}, {"TOWNS>500K", "0"}, {"TOWNS>100K", "0"},
                                    {"TOWNS>020K", "0"}, {"TOWNS>000K", "0"}}));
  }
  std::unique_ptr<e2e::CDemoServer> mServer = std::make_unique<e2e::CDemoServer>();
  apptest::CHome mHome{mServer->HostPort()};
};

TEST_F(E2eFaults, TheServerGoesAwayWhileTheGlobeStreams) {
  e2e::CGlobeWindow globe;
  ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
  ASSERT_TRUE(globe.WaitForInput(30)) << globe.Err().substr(0, 3000);
  const bool streams = !e2e::ProgramStandsIn("C3DTerrax::StartTextureThread");
  if (streams) {
    EXPECT_TRUE(mServer->WaitForRequests(kTiles, 1, 30)) << mServer->Output();
  }
  // Nearer, two levels down (a negative wheel delta zooms in, 16 notches a quarter of the
  // distance): new tiles are wanted, and the server goes while they are fetched.
  const size_t askedBefore = mServer->Requests(kTiles).size();
  apptest::Wheel(640, 430, -16);
  if (streams) {
    EXPECT_TRUE(mServer->WaitForRequests(kTiles, askedBefore + 1, 30)) << "no tile wanted nearer";
  }
  const int port = mServer->Port();
  mServer->Kill();
  const std::string errBefore = globe.Err();

  // The globe runs on and still answers: the wheel takes it further in, and the view settles.
  SScreen before;
  ASSERT_TRUE(e2e::WaitForStillScreen(30, &before)) << globe.Err().substr(0, 3000);
  before.WritePpm(e2e::ShotPath("faults-1-server-gone"));
  ASSERT_TRUE(globe.Running()) << globe.Err().substr(0, 3000);
  apptest::Wheel(640, 430, -3);
  SScreen after;
  EXPECT_TRUE(e2e::WaitForScreen([&](const SScreen& s) { return GlobeDifference(s, before) > 20000; }, 15, &after));
  EXPECT_TRUE(e2e::WaitForStillScreen(30, &after));
  after.WritePpm(e2e::ShotPath("faults-2-zoomed-offline"));
  EXPECT_TRUE(globe.Running()) << globe.Err().substr(0, 3000);
  // No box: the tiles stay missing until a later round can fetch them.
  const std::string err = globe.Err();
  EXPECT_EQ(err.find("[Velmora Minoka-Terrax]", errBefore.size()), std::string::npos) << err.substr(errBefore.size());
  if (!streams) GTEST_SKIP() << "no streaming to interrupt yet (start-up stand-in C3DTerrax::StartTextureThread)";

  // The server is back on its port: the next round, which a further notch asks for, fetches again.
  mServer = std::make_unique<e2e::CDemoServer>(port);
  ASSERT_TRUE(mServer->Running()) << mServer->Output();
  apptest::Wheel(640, 430, -1);
  EXPECT_TRUE(mServer->WaitForRequests(kTiles, 1, 60)) << "no tile fetched once the server was back";
  EXPECT_TRUE(globe.Running()) << globe.Err().substr(0, 3000);
}

TEST_F(E2eFaults, KilledWhileStreamingItStartsAgainWithItsCache) {
  if (e2e::ProgramStandsIn("C3DTerrax::StartTextureThread")) {
    GTEST_SKIP() << "no tile streaming and no tile disk cache yet (start-up stand-in C3DTerrax::StartTextureThread)";
  }
  std::set<std::string> cachedBeforeTheKill;
  long sizeAtTheKill = 0;
  std::string cache;
  {
    e2e::CGlobeWindow globe;
    ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
    // The first answered tiles are on disk by the time a few more have been asked for.
    ASSERT_TRUE(mServer->WaitForRequests(kTiles, 2, 60)) << mServer->Output();
    cachedBeforeTheKill = Targets(mServer->Requests(kTiles));
    ASSERT_TRUE(e2e::WaitUntil([&] { return mServer->Requests(kTiles).size() >= cachedBeforeTheKill.size() + 4; }, 60));
    ASSERT_TRUE(e2e::WaitUntil([&] { return FileSize(cache = CacheFileBelow(mHome / "")) > 0; }, 30))
        << "no cache.dat below the home";
    sizeAtTheKill = FileSize(cache);
    ::kill(globe.Process().Pid(), SIGKILL);
    globe.Process().Wait(10);
  }
  EXPECT_GT(sizeAtTheKill, 0);

  // Started again: the tiles it had are read from the cache, not asked for again.
  const size_t requestsBefore = mServer->Requests(kTiles).size();
  SScreen online;
  {
    e2e::CGlobeWindow globe;
    ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
    WaitForStreamingToSettle(*mServer, 4, 90);
    ASSERT_TRUE(globe.Running()) << globe.Err().substr(0, 3000);
    const std::vector<std::string> all = mServer->Requests(kTiles);
    const std::set<std::string> again = Targets(std::vector<std::string>(all.begin() + requestsBefore, all.end()));
    for (const std::string& target : cachedBeforeTheKill) EXPECT_EQ(again.count(target), 0u) << target;
    EXPECT_GE(FileSize(cache), sizeAtTheKill);
    EXPECT_TRUE(e2e::WaitForStillScreen(30, &online));
    online.WritePpm(e2e::ShotPath("faults-3-online"));
    ::kill(globe.Process().Pid(), SIGKILL);
    globe.Process().Wait(10);
  }

  // Offline, with the server gone, first without the cache: only the base map, which the tiles
  // visibly sharpen.
  mServer->Kill();
  fs::rename(cache, cache + ".away");
  SScreen bare;
  {
    e2e::CGlobeWindow globe({"-offline"});
    ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
    EXPECT_TRUE(e2e::WaitForStillScreen(30, &bare));
    bare.WritePpm(e2e::ShotPath("faults-4-offline-without-cache"));
  }
  const size_t withoutCache = GlobeDifference(bare, online);
  EXPECT_GT(withoutCache, 20000u) << "the tiles do not differ from the base map: nothing to tell apart";
  // With the cache: the cached tiles show, the view comes to look as it did online.
  fs::rename(cache + ".away", cache);
  SScreen offline;
  {
    e2e::CGlobeWindow globe({"-offline"});
    ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
    EXPECT_TRUE(e2e::WaitForScreen([&](const SScreen& s) { return GlobeDifference(s, online) * 4 < withoutCache; },
                                   60, &offline))
        << "offline with the cache " << GlobeDifference(offline, online) << ", without " << withoutCache;
    offline.WritePpm(e2e::ShotPath("faults-5-offline"));
  }
}

}  // namespace
