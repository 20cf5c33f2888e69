// The main globe object with the real interaction tools, on the off-screen context, its UI library
// the recording stand-in and its neighbours' methods (mouse buttons and dispatcher, streaming and
// view motion, the frame, the documents) recorded by stand-ins.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Z3DReslistInterface.h"
#include "tests/interaction/RecordingUi.h"

namespace standins {

// One line per call: the method's name and its arguments, separated by blanks.
extern std::vector<std::string> gCalls;
// Frames drawn by render mode (0, 1, 2).
extern int gFrames[3];
// What the stand-ins answer: the fly-to steps left, whether a streaming pass starts.
extern int gFlySteps;
extern bool gReloadStarts;
// Drawn inside the frame and the bare-earth pass, when set (on the off-screen context).
extern std::function<void()> gDrawFrame;
extern std::function<void()> gDrawEarthOnly;
// The legend picture lies under the pointer (DragLegend).
extern bool gLegendHit;
// The sounds the host played ("file loop" or "stop").
extern std::vector<std::string> gSounds;
// The messages the interaction host showed.
extern std::vector<std::string> gMessages;

void Reset();
std::vector<std::string> CallsOf(const std::string& prefix);
// A pipe request handed to the globe as the window procedure hands it: a new[] payload of the text
// and its zero, which the globe frees.
void SendPipeRequest(C3DTerrax& globe, const std::string& text);
int TotalFrames();

}  // namespace standins

// A main globe object that gives back, when a test is done with it, what the program keeps for the
// whole run.
class CToolGlobe : public C3DTerrax {
 public:
  ~CToolGlobe();
};

// A test with a fresh globe as Terrax3D on a 1280 x 800 client area, the recording UI bound, input
// accepted, the view drawable at 12800 km.
class ToolsTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280, kHeight = 800;

  void SetUp() override;
  void TearDown() override;

  // A mouse lParam.
  static intptr_t Point(int x, int y) { return plat::MAKELPARAM(x, y); }

  testui::SRecordingUi& Ui() { return testui::Ui(); }
  // The names of the calls of one command code, in order.
  std::vector<std::string> Names(uint32_t code) const;

  CToolGlobe* mGlobe = nullptr;
  CZ3DReslistInterface mBinding;
};
