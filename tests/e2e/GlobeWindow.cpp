/*
 * Drives the globe program from outside, through its process, window title, pointer moves and
 * screen grabs. StartDisplay comes first, since the window and the grabs need its display. The
 * screen waits poll through WaitUntil, and the window's own waits also give up when the program
 * ends.
 */
#include "tests/e2e/GlobeWindow.h"

#include <chrono>
#include <thread>

#include "tests/e2e/DemoServer.h"
#include "tests/e2e/InterfaceMap.h"

namespace e2e {

const char kTitle[] = "Velmora Minoka-Terrax";

bool StartDisplay(std::string* reason) {
  static std::string why;
  static CXvfbServer server;  // ended with the test program
  // Function statics start the server once; later calls return the first outcome and the same
  // reason.
  static const bool started = server.Start(&why, "1280x800x24");
  *reason = why;
  return started;
}

bool WaitUntil(const std::function<bool()>& condition, int limitSeconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  // One last check, so a condition met during the final sleep still counts, and a limit of 0 still
  // tests once.
  return condition();
}

SScreen Shot(const std::string& name) {
  SScreen screen;
  if (apptest::GrabScreen(&screen) && !name.empty()) screen.WritePpm(ShotPath(name));
  return screen;
}

bool WaitForScreen(const std::function<bool(const SScreen&)>& condition, int limitSeconds, SScreen* last) {
  return WaitUntil(
      [&] {
        SScreen now;
        // A failed grab counts as "not yet" and leaves *last as it was.
        if (!apptest::GrabScreen(&now)) return false;
        *last = std::move(now);
        return condition(*last);
      },
      limitSeconds);
}

bool WaitForStillScreen(int limitSeconds, SScreen* last) {
  SScreen previous;
  apptest::GrabScreen(&previous);
  return WaitUntil(
      [&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        SScreen now;
        if (!apptest::GrabScreen(&now)) return false;
        // Only x 120 to 1160 and y 80 to 760 are compared, so changes nearer the edges don't
        // matter.
        const bool still = CountChanged(now, previous, 120, 80, kScreenWidth - 120, kScreenHeight - 40, 24) < 200;
        // Each shot is compared with the one before it, not with the first. The copy must precede
        // the move, which gives up now's pixels.
        previous = now;
        *last = std::move(now);
        return still;
      },
      limitSeconds);
}

CGlobeWindow::CGlobeWindow(const std::vector<std::string>& args, const std::string& executable,
                           const std::vector<std::string>& environment)
    : mChild(std::make_unique<apptest::CChild>(executable.empty() ? ProgramFolder() + "/TerraxMinoka" : executable,
                                               args, environment, true)) {}

bool CGlobeWindow::WaitForGlobeView(int limitSeconds) {
  // An ended program also satisfies the wait, so a crash is reported without sitting out the
  // limit; Running() then tells the two apart. The second wait below gets the full limit again.
  if (!WaitUntil([&] { return !Running() || apptest::HasWindowTitled(kTitle); }, limitSeconds) || !Running()) {
    return false;
  }
  SScreen shot;
  return WaitForScreen(
             [&](const SScreen& s) {
               return !Running() || (s.Bright(0, 0, s.width / 2, 64) > 800 && s.Lit() > s.rgb.size() / 10);
             },
             limitSeconds, &shot) &&
         Running();
}

bool CGlobeWindow::WaitForInput(int limitSeconds) {
  int x = 0, y = 0, x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const SInterfaceState main;
  if (!ElementCentre("HilfeButton", main, kScreenWidth, kScreenHeight, &x, &y) ||
      !ElementBox("HilfeButton", main, kScreenWidth, kScreenHeight, &x0, &y0, &x1, &y1)) {
    return false;
  }
  const int restX = kScreenWidth / 2;
  const int restY = kScreenHeight - 8;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
  bool taken = false;
  // A pointer move made too early may have no effect, so each round returns to the rest point
  // (640, 792), takes a fresh reference shot and enters the button again, watching its box for
  // about a second.
  while (!taken && Running() && std::chrono::steady_clock::now() < end) {
    apptest::MoveTo(restX, restY);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    SScreen before;
    apptest::GrabScreen(&before);
    apptest::MoveTo(x, y);
    SScreen after;
    taken = WaitForScreen(
        [&](const SScreen& s) { return CountChanged(s, before, x0, y0, x1, y1, 60) > 20; }, 1, &after);
  }
  // Leaving the button lets its hover look fade before the caller takes shots.
  apptest::MoveTo(restX, restY);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  return taken;
}

}  // namespace e2e
