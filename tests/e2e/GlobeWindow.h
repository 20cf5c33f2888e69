// The globe program in its window on the test's private X server, as a teacher starts it: wait for
// the window, for the message loop's first globe frame and for the program to take input; screen
// shots kept for a person to look at.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/e2e/Pictures.h"
#include "tests/graphics/xvfb_server.h"

namespace e2e {

constexpr int kScreenWidth = 1280;
constexpr int kScreenHeight = 800;
extern const char kTitle[];  // "Velmora Minoka-Terrax"

// A private X server of kScreenWidth x kScreenHeight for the whole test program; Start gives the
// reason when there is none (the test then skips).
bool StartDisplay(std::string* reason);

// Waits until the condition holds, checking every 100 ms; false after limitSeconds.
bool WaitUntil(const std::function<bool()>& condition, int limitSeconds);

// Grabs the screen (an empty picture without a display) and keeps it under the name.
SScreen Shot(const std::string& name);
// Waits until a screen shot satisfies the condition; the last shot taken is left in *last.
bool WaitForScreen(const std::function<bool(const SScreen&)>& condition, int limitSeconds, SScreen* last);

// Waits until the globe's part of the screen stands still (two shots 300 ms apart differ in fewer
// than 200 of its pixels: a turn's momentum has run out, a frame has been drawn); the last shot is
// left in *last. False after limitSeconds.
bool WaitForStillScreen(int limitSeconds, SScreen* last);

class CGlobeWindow {
 public:
  // Starts the executable (the build's TerraxMinoka when empty) with the display.
  explicit CGlobeWindow(const std::vector<std::string>& args = {}, const std::string& executable = "",
                        const std::vector<std::string>& environment = {});
  apptest::CChild& Process() { return *mChild; }
  bool Running() { return mChild->Running(); }
  std::string Err() const { return mChild->Err(); }

  // The window is there and the loop draws the globe view: the interface bar along the top over a
  // lit globe (the start-up picture and the loading screen have no bar).
  bool WaitForGlobeView(int limitSeconds);
  // The program takes input: the pointer over a button of the bar changes the button's look (its
  // hover state), which only a window procedure past the start-up's pause shows. The pointer is
  // left in the middle of the status bar.
  bool WaitForInput(int limitSeconds);

 private:
  std::unique_ptr<apptest::CChild> mChild;
};

}  // namespace e2e
