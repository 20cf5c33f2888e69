// The globe program as a whole, measured the way a teacher runs it: the real TerraxMinoka of this
// build's program folder in its 1280 x 800 window on a private X server (Mesa's software renderer),
// against the demo content server serving the demo world, in a temporary home.
//
//   1. Start-up to the first complete frame with a warm tile cache: print mode ("-print FILE 1280 800"
//      writes the first frame whose tiles are all loaded and ends), once to fill the cache, then five
//      times; the program's own 1000 ms pause before it takes input is subtracted.
//   2. Frame times along a scripted flight through the program's pipe (the "goto" command the
//      browser bridge forwards): from the whole Earth down to Berlin at the finest level, one level
//      after another, each with a short pan; then across the date line over Fiji. A frame is timed
//      from its first glClear to the return of its buffer swap by a small library preloaded into the
//      globe's process only (frame_timer.cpp); the program itself is unchanged. Borders, towns, the
//      graticule and the interface are on.
//   3. Resident memory of the globe after the flight.
//
//   cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release && cmake --build build --target program_bench &&
//   build/bench/program_bench
//
// The demo world is the one ./run.sh makes ($TERRAX_WORLD, else ~/.cache/terrax/world); it is made
// when it is missing or out of date (about a minute).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/pipe.h"
#include "tests/app/ProgramRun.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/ProgramProbe.h"
#include "tests/e2e/StartView.h"
#include "tests/graphics/xvfb_server.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kPipe[] = "\\\\.\\pipe\\terraxpipe";
constexpr int kStepMs = 50;        // between two goto commands of a pan
constexpr int kStepsPerLevel = 40;
constexpr int kSettleMs = 1500;    // after each pan: the tiles of the place stream in
constexpr int kWarmStarts = 5;
constexpr double kPauseMs = 1000;  // the program's wait before it takes input

// A zoom distance inside each level's band of the satellite map (levels 0 to 14).
constexpr double kLevelKm[15] = {9000, 4500, 2300, 1100, 560, 280, 140, 70, 36, 18, 8, 3, 1.5, 0.75, 0.3};

int64_t MicrosecondsNow() {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string WorldFolder() {
  if (const char* w = std::getenv("TERRAX_WORLD")) return w;
  const char* cache = std::getenv("XDG_CACHE_HOME");
  if (cache && cache[0] == '/') return std::string(cache) + "/terrax/world";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "/tmp") + "/.cache/terrax/world";
}

bool EnsureWorld(const std::string& world) {
  const std::string tool = TERRAX_WORLD_TOOL;
  if (apptest::RunProgram(tool, {"--out", world, "--check"}, {}, 60).exitCode == 0) return true;
  std::printf("Making the demo world in %s (once; this takes a minute)...\n", world.c_str());
  std::fflush(stdout);
  const std::string parent = world.substr(0, world.rfind('/'));
  apptest::RunProgram("/bin/mkdir", {"-p", parent}, {}, 10);
  const apptest::SRunResult made = apptest::RunProgram(tool, {"--out", world}, {}, 1200);
  if (made.exitCode != 0) std::fprintf(stderr, "%s", made.err.c_str());
  return made.exitCode == 0;
}

std::string Goto(double lon, double lat, double km) {
  while (lon > 180) lon -= 360;
  while (lon < -180) lon += 360;
  char text[128];
  std::snprintf(text, sizeof text, "goto?x=%.6f&y=%.6f&z=%.4f", lon, lat, km);
  return text;
}

// One pipe message of type 2 with the command and its zero byte, as the bridge writes it; false while
// no globe serves the pipe.
bool SendCommand(const std::string& command) {
  std::unique_ptr<plat::PipeConnection> pipe = plat::PipeConnect(kPipe);
  return pipe && plat::PipeWriteMessage(*pipe, 2, command.c_str(), static_cast<int32_t>(command.size() + 1));
}

struct SSegment {
  std::string name;
  double km = 0;
  int64_t start = 0;  // microseconds, the driver's clock (CLOCK_MONOTONIC, as the frame timer's)
  int64_t end = 0;
  std::vector<double> frameMs;
};

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(p * v.size() + 0.999999);
  if (i > 0) --i;
  return v[std::min(i, v.size() - 1)];
}

// A pan of kStepsPerLevel goto commands around (lon, lat) at the distance: about two per cent of the
// view each step, so that each command makes a frame.
bool Pan(SSegment* segment, double lon, double lat, double dLon, double dLat) {
  segment->start = MicrosecondsNow();
  bool delivered = true;
  for (int i = 0; i < kStepsPerLevel && delivered; ++i) {
    delivered = SendCommand(Goto(lon + dLon * i, lat + dLat * i, segment->km));
    Pause(kStepMs);
  }
  Pause(kSettleMs);
  segment->end = MicrosecondsNow();
  return delivered;
}

std::string Megabytes(long kib) {
  char text[32];
  std::snprintf(text, sizeof text, "%.0f MB", kib / 1024.0);
  return text;
}

long StatusKiB(pid_t pid, const char* key) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, std::string(key).size(), key) == 0) return std::atol(line.c_str() + std::string(key).size());
  }
  return -1;
}

}  // namespace

int main() {
  const std::string world = WorldFolder();
  if (!EnsureWorld(world)) {
    std::fprintf(stderr, "program_bench: no demo world in %s\n", world.c_str());
    return 1;
  }

  // A home of its own; the globe's pipe and lock live in its runtime folder, which this driver
  // shares with the globe.
  testsupport::ScopedHome home;
  testsupport::ScopedEnv registry("TERRAX_REGISTRY_FILE", home / "registry.txt");
  testsupport::WriteFile(home / "registry.txt", "");
  CXvfbServer display;
  std::string why;
  if (!display.Start(&why, "1280x800x24")) {
    std::fprintf(stderr, "program_bench: %s\n", why.c_str());
    return 1;
  }
  e2e::CDemoServer server(0, world);
  if (!server.Running()) {
    std::fprintf(stderr, "program_bench: the demo server did not start\n%s", server.Output().c_str());
    return 1;
  }
  const std::string settings = home / ".local/share/Velmora Minoka-Terrax/Settings";
  const std::map<std::string, std::string> overlays = {
      {"POLITICAL_BORDERS", "1"}, {"TEXT_TOWNS", "1"}, {"TOWNS>3MIO", "1"}, {"TOWNS>1MIO", "1"},
      {"TOWNS>500K", "1"},        {"TOWNS>100K", "1"}, {"TEXT_COUNTRY", "1"}, {"GRADNETZ", "1"}};
  e2e::WriteSettings(settings, {10.0, 50.0, 5000.0}, overlays);
  testsupport::WriteFile(settings + "/server.txt",
                         "SERVER\t" + server.HostPort() + "\r\nPROXYMODE\t0\r\nPROXYADR\t\r\nPROXYPORT\t0\r\nPROXYNAME\t\r\n",
                         0600);
  const std::string program = std::string(TERRAX_PROGRAM_DIR) + "/TerraxMinoka";
  // The software renderer keeps its shader cache in the home, as it does for a user.
  const std::vector<std::string> environment = {"MESA_SHADER_CACHE_DISABLE=false"};

  // 1. Start-up to the first complete frame, warm.
  std::vector<double> startMs;
  for (int run = 0; run <= kWarmStarts; ++run) {
    const std::string file = home / ("start" + std::to_string(run));
    const auto begin = Clock::now();
    const apptest::SRunResult r = apptest::RunProgram(program, {"-print", file, "1280", "800"}, environment, 180);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - begin).count();
    if (r.exitCode != 0) {
      std::fprintf(stderr, "program_bench: print mode ended with %d\n%s", r.exitCode, r.err.substr(0, 2000).c_str());
      return 1;
    }
    if (run > 0) startMs.push_back(ms - kPauseMs);  // run 0 fills the cache
  }

  // 2. The flight in the window.
  const std::string frames = home / "frames.txt";
  std::vector<std::string> globeEnvironment = environment;
  globeEnvironment.push_back("LD_PRELOAD=" + std::string(TERRAX_FRAME_TIMER));
  globeEnvironment.push_back("TERRAX_FRAME_TIMES=" + frames);
  e2e::WriteSettings(settings, {10.0, 50.0, 12800.0}, overlays);
  apptest::CChild globe(program, {}, globeEnvironment, true);
  bool piped = false;
  for (int i = 0; i < 600 && !piped && globe.Running(); ++i) {
    piped = SendCommand(Goto(10.0, 50.0, 12800.0));
    if (!piped) Pause(100);
  }
  std::vector<SSegment> segments;
  if (piped) {
    Pause(4000);  // the start-up's pause and the first streaming rounds
    // Down to Berlin, level by level; each pan moves about two per cent of the view a step.
    for (int level = 0; level < 15 && piped; ++level) {
      SSegment s;
      s.name = "level " + std::to_string(level);
      s.km = kLevelKm[level];
      const double step = 0.02 * s.km / 111.0;
      piped = Pan(&s, 13.2, 52.4, step, step / 2);
      segments.push_back(s);
    }
    // Across the date line over Fiji, at level 4.
    if (piped) {
      SSegment s;
      s.name = "date line, level 4";
      s.km = kLevelKm[4];
      piped = SendCommand(Goto(176.5, -17.5, s.km));
      Pause(2000);
      if (piped) piped = Pan(&s, 176.5, -17.5, 7.0 / kStepsPerLevel, 0.0);
      segments.push_back(s);
    }
  }
  const long rss = StatusKiB(globe.Pid(), "VmRSS:");
  const long peak = StatusKiB(globe.Pid(), "VmHWM:");
  const bool ran = globe.Running();
  globe.Signal(SIGKILL);
  globe.Wait(10);

  std::ifstream in(frames);
  long long start = 0, end = 0;
  size_t frameCount = 0;
  while (in >> start >> end) {
    ++frameCount;
    for (SSegment& s : segments) {
      if (start >= s.start && start < s.end) s.frameMs.push_back((end - start) / 1000.0);
    }
  }

  std::printf("\nTerraxMinoka of %s in a 1280 x 800 window, Mesa's software renderer under Xvfb\n",
              TERRAX_PROGRAM_DIR);
  std::printf("\n%-20s %10s %8s %11s %11s %8s\n", "flight", "km", "frames", "median ms", "95th ms", "target");
  if (segments.empty()) {
    std::printf("%-20s (the globe took no pipe command: no flight)\n", "-");
  }
  for (const SSegment& s : segments) {
    const double p95 = Percentile(s.frameMs, 0.95);
    std::printf("%-20s %10.2f %8zu %11.2f %11.2f %8s\n", s.name.c_str(), s.km, s.frameMs.size(),
                Percentile(s.frameMs, 0.5), p95, s.frameMs.empty() ? "-" : (p95 <= 8.0 ? "ok" : "> 8 ms"));
  }
  std::printf("(%zu frames timed in all%s)\n", frameCount, piped || segments.empty() ? "" : "; the pipe stopped taking commands");
  // Parts the program of this build still stands in for: the figures are those of the stand-ins.
  const char* const parts[][2] = {{"COpenGL::DrawEarthOnly", "the frame composition"},
                                  {"C3DTerrax::StartTextureThread", "the tile streaming"},
                                  {"C3DTerrax::LoadTextLists", "the overlays"}};
  for (const auto& part : parts) {
    if (e2e::ProgramStandsIn(part[0])) std::printf("(%s: still the start-up stand-in)\n", part[1]);
  }
  std::printf("\n%-52s %8.0f ms (median of %d; slowest %.0f ms; target 1500 ms: %s)\n",
              "start-up to the first complete frame, warm, after the pause", Percentile(startMs, 0.5), kWarmStarts,
              Percentile(startMs, 1.0), Percentile(startMs, 0.5) <= 1500 ? "ok" : "missed");
  std::printf("%-52s %8s (peak %s; target under 400 MB: %s)%s\n", "resident memory after the flight",
              Megabytes(rss).c_str(), Megabytes(peak).c_str(), rss >= 0 && rss < 400 * 1024 ? "ok" : "missed",
              ran ? "" : " - the globe had ended");
  return 0;
}
