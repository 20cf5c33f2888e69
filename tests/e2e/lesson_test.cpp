// One lesson with the globe in its window, worked with the mouse and the keyboard through XTEST as
// a teacher does: the program starts against the demo content server with the view over Europe it
// was left at, the ruler measures Berlin to Paris, the pen draws a stroke, a drag turns the globe
// and the wheel zooms, the lesson is kept as a scene, and the window's close button brings the end
// screen whose yes button ends the program, which saves its settings. Every step's screen shot is
// kept in <test binaries>/e2e-shots.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/ProgramRun.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/GlobeWindow.h"
#include "tests/e2e/InterfaceMap.h"
#include "tests/e2e/Pictures.h"
#include "tests/e2e/ProgramProbe.h"
#include "tests/e2e/StartView.h"

namespace fs = std::filesystem;

namespace {

using e2e::kScreenHeight;
using e2e::kScreenWidth;
using e2e::SScreen;
using e2e::SView;

// Germany and France in the middle, Berlin and Paris well apart.
const SView kStart{7.5, 50.5, 2500.0};
const e2e::SInterfaceState kMain;

struct SPoint {
  int x = 0, y = 0;
};

SPoint Place(double lon, double lat) {
  double x = 0, y = 0;
  EXPECT_TRUE(e2e::WindowPixelOf(kStart, kScreenWidth, kScreenHeight, lon, lat, &x, &y));
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

SPoint Centre(const std::string& element, const e2e::SInterfaceState& state = kMain) {
  SPoint p;
  EXPECT_TRUE(e2e::ElementCentre(element, state, kScreenWidth, kScreenHeight, &p.x, &p.y)) << element;
  return p;
}

// Pixels near the straight segment from a to b (within `near` pixels, the ends left out) that
// satisfy the condition.
size_t AlongSegment(const SScreen& s, SPoint a, SPoint b, int near, const std::function<bool(int x, int y)>& condition) {
  size_t n = 0;
  const double length = std::hypot(b.x - a.x, b.y - a.y);
  for (int y = std::min(a.y, b.y) - near; y <= std::max(a.y, b.y) + near; ++y) {
    for (int x = std::min(a.x, b.x) - near; x <= std::max(a.x, b.x) + near; ++x) {
      if (x < 0 || y < 0 || x >= s.width || y >= s.height) continue;
      const double t = ((x - a.x) * (b.x - a.x) + (y - a.y) * (b.y - a.y)) / (length * length);
      if (t < 0.1 || t > 0.9) continue;
      const double d = std::abs((b.x - a.x) * (a.y - y) - (a.x - x) * (b.y - a.y)) / length;
      if (d <= near && condition(x, y)) ++n;
    }
  }
  return n;
}

// The measuring leg's great-circle arc, as the start's settings draw a finished leg (the arc on, the
// straight map line of the measuring drawing off): green.
bool LegGreen(uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return g > 150 && g > r + 90 && g > b + 90;
}

// The globe's part of the view changed as a turn or a zoom changes it (the imagery is smooth and
// dark in places, so a few per cent of its pixels suffice).
bool GlobeMoved(const SScreen& now, const SScreen& before) {
  return e2e::CountChanged(now, before, 300, 150, 1000, 700, 30) > 20000;
}

std::vector<fs::path> ScenesBelow(const std::string& folder) {
  std::vector<fs::path> found;
  std::error_code ec;
  for (fs::recursive_directory_iterator it(folder, ec), end; it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (name.compare(0, 6, "szene_") == 0 && name.size() > 10 && name.compare(name.size() - 4, 4, ".xml") == 0) {
      found.push_back(it->path());
    }
  }
  return found;
}

class E2eLesson : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    if (!e2e::StartDisplay(&why)) GTEST_SKIP() << why;
    ASSERT_TRUE(mServer.Running()) << mServer.Output();
    ASSERT_TRUE(e2e::WriteSettings(mHome.Settings(), kStart, {{"POLITICAL_BORDERS", "1"}, {"TEXT_TOWNS", "1"}}));
  }
  e2e::CDemoServer mServer;
  apptest::CHome mHome{mServer.HostPort()};
};

TEST_F(E2eLesson, MeasureDrawTurnZoomKeepAndEnd) {
  // Input reaches the program in order through its queue, so one step follows the other without
  // pauses; a check waits for the screen.
  // Steps the program cannot do yet, by the stand-ins it still carries, are named at the end.
  std::vector<std::string> notYet;
  const bool tools = !e2e::ProgramStandsIn("C3DTerrax::ExecuteCommand");
  if (!tools) notYet.push_back("the interface's commands (C3DTerrax::ExecuteCommand): the ruler, the pen, the scenes panel");

  const std::string settingsFile = mHome.Settings() + "/settings.txt";
  const std::string settingsAtStart = testsupport::ReadFile(settingsFile);
  e2e::CGlobeWindow globe;
  ASSERT_TRUE(globe.WaitForGlobeView(90)) << globe.Err().substr(0, 3000);
  ASSERT_TRUE(globe.WaitForInput(30)) << globe.Err().substr(0, 3000);
  SScreen start = e2e::Shot("lesson-1-start");
  // The globe fills the view below the bar.
  EXPECT_GT(start.Lit(), static_cast<size_t>(kScreenWidth * kScreenHeight / 2));

  const SPoint berlin = Place(13.40, 52.52);
  const SPoint paris = Place(2.35, 48.86);
  const SPoint munich = Place(11.58, 48.14);
  const SPoint hamburg = Place(9.99, 53.55);

  if (tools) {
    // The ruler: Berlin, then Paris; the leg between them is drawn.
    const SPoint ruler = Centre("MinoMessBt");
    ASSERT_TRUE(apptest::ClickAt(ruler.x, ruler.y));
    ASSERT_TRUE(apptest::ClickAt(berlin.x, berlin.y));
    apptest::MoveTo((berlin.x + paris.x) / 2, (berlin.y + paris.y) / 2);
    ASSERT_TRUE(apptest::ClickAt(paris.x, paris.y));
    apptest::MoveTo(paris.x + 3, paris.y + 2);
    // The leg and the readout beside the pointer (white text where the start had none) come with the
    // frames that follow the clicks and the move.
    const auto line = [&](const SScreen& s) {
      return AlongSegment(s, berlin, paris, 4, [&](int x, int y) { return LegGreen(s.At(x, y)); });
    };
    const auto readout = [&](const SScreen& s) {
      return e2e::CountChanged(s, start, paris.x - 150, paris.y - 40, paris.x + 10, paris.y + 10, 120,
                               [](uint32_t c) { return (c & 0xFF) > 200 && ((c >> 8) & 0xFF) > 200; });
    };
    SScreen measured;
    e2e::WaitForScreen([&](const SScreen& s) { return line(s) > 100 && readout(s) > 20; }, 10, &measured);
    measured.WritePpm(e2e::ShotPath("lesson-2-measured"));
    EXPECT_GT(line(measured), 100u) << "no measuring line from " << berlin.x << "," << berlin.y << " to " << paris.x
                                    << "," << paris.y;
    EXPECT_GT(readout(measured), 20u) << "no readout beside the pointer at " << paris.x << "," << paris.y;

    // The pen: a stroke from Munich to Hamburg in the pen's colour.
    const SPoint pen = Centre("MinoStiftBt");
    ASSERT_TRUE(apptest::ClickAt(pen.x, pen.y));
    ASSERT_TRUE(apptest::Drag(1, munich.x, munich.y, hamburg.x, hamburg.y, 30));
    apptest::MoveTo(kScreenWidth / 2, kScreenHeight - 8);
    SScreen drawn;
    EXPECT_TRUE(e2e::WaitForScreen(
        [&](const SScreen& s) {
          return AlongSegment(s, munich, hamburg, 4,
                              [&](int x, int y) { return e2e::Difference(s.At(x, y), measured.At(x, y)) > 80; }) > 100;
        },
        10, &drawn))
        << "no stroke from " << munich.x << "," << munich.y << " to " << hamburg.x << "," << hamburg.y;
    drawn.WritePpm(e2e::ShotPath("lesson-3-drawn"));

    // The pointer tool again.
    const SPoint arrow = Centre("MinoPfeilBt");
    ASSERT_TRUE(apptest::ClickAt(arrow.x, arrow.y));
  }

  // With the pointer tool (the one chosen at the start), a drag turns the globe to the east.
  SScreen before;
  ASSERT_TRUE(e2e::WaitForStillScreen(20, &before));
  ASSERT_TRUE(apptest::Drag(1, 700, 450, 500, 450, 20));
  SScreen turned;
  EXPECT_TRUE(e2e::WaitForScreen([&](const SScreen& s) { return GlobeMoved(s, before); }, 10, &turned));
  EXPECT_TRUE(e2e::WaitForStillScreen(20, &turned)) << "the turn's momentum does not run out";
  turned.WritePpm(e2e::ShotPath("lesson-4-turned"));

  // The wheel: three notches towards the teacher zoom in (a positive delta zooms out).
  SScreen beforeZoom;
  apptest::GrabScreen(&beforeZoom);
  ASSERT_TRUE(apptest::Wheel(640, 450, -3));
  SScreen zoomed;
  EXPECT_TRUE(e2e::WaitForScreen(
      [&](const SScreen& s) { return GlobeMoved(s, beforeZoom); }, 10, &zoomed));
  apptest::MoveTo(kScreenWidth / 2, kScreenHeight - 8);
  EXPECT_TRUE(e2e::WaitForStillScreen(20, &zoomed));
  zoomed.WritePpm(e2e::ShotPath("lesson-5-zoomed"));
  EXPECT_GT(zoomed.Lit(), static_cast<size_t>(kScreenWidth * kScreenHeight / 2));

  std::vector<fs::path> scenes;
  if (tools) {
    // The scenes panel: a name, then "Speichern".
    const SPoint scenesButton = Centre("SzenenButton");
    ASSERT_TRUE(apptest::ClickAt(scenesButton.x, scenesButton.y));
    e2e::SInterfaceState panel;
    panel.pressed = {"SzenenButton"};
    const SPoint field = Centre("SzenenNameFld", panel);
    const SPoint save = Centre("SzeneSaveBt", panel);
    SScreen open;
    EXPECT_TRUE(e2e::WaitForScreen(
        [&](const SScreen& s) {
          return e2e::CountChanged(s, zoomed, field.x - 40, field.y - 8, field.x + 40, field.y + 8, 60) > 100;
        },
        10, &open))
        << "the scenes panel did not open";
    open.WritePpm(e2e::ShotPath("lesson-6-scenes"));
    ASSERT_TRUE(apptest::ClickAt(field.x, field.y));
    ASSERT_TRUE(apptest::TypeText("Europa Unterricht"));
    ASSERT_TRUE(apptest::ClickAt(save.x, save.y));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !ScenesBelow(mHome / "").empty(); }, 10));
    scenes = ScenesBelow(mHome / "");
    ASSERT_EQ(scenes.size(), 1u);
    const std::string scene = testsupport::ReadFile(scenes[0].string());
    EXPECT_NE(scene.find("Europa Unterricht"), std::string::npos) << scene.substr(0, 2000);
    EXPECT_NE(scene.find("drawline"), std::string::npos) << "the stroke is not in the scene";
    e2e::Shot("lesson-7-saved");
  }

  // The window's close button: the end screen, black around its dialog, and its yes button.
  int yesX = 0, yesY = 0;
  e2e::SInterfaceState end;
  end.knots = {"EndKnot"};
  ASSERT_TRUE(e2e::ElementCentre("JaButton", end, kScreenWidth, kScreenHeight, &yesX, &yesY));
  ASSERT_TRUE(apptest::CloseWindowTitled(e2e::kTitle));
  SScreen endScreen;
  ASSERT_TRUE(e2e::WaitForScreen(
      [&](const SScreen& s) { return s.Bright(0, 0, kScreenWidth / 2, 64) < 50 && s.At(yesX, yesY) != 0; }, 30,
      &endScreen))
      << globe.Err().substr(0, 3000);
  endScreen.WritePpm(e2e::ShotPath("lesson-8-end"));
  ASSERT_TRUE(globe.Running());
  ASSERT_TRUE(apptest::ClickAt(yesX, yesY));
  const apptest::SRunResult ended = globe.Process().Wait(30);
  EXPECT_EQ(ended.exitCode, 0) << ended.err.substr(0, 3000);

  // The settings of this lesson: nearer than at the start, and turned when the drag ran.
  const std::string saved = testsupport::ReadFile(settingsFile);
  ASSERT_FALSE(saved.empty());
  EXPECT_LT(std::atof(e2e::SettingValue(saved, "ABSTAND_KM").c_str()), kStart.km * 0.9) << saved.substr(0, 600);
  // Dragged from right to left: the view's centre lies further east.
  const double eastAtStart = -std::atof(e2e::SettingValue(settingsAtStart, "GLOBAL_ROT_Y").c_str()) - 90.0;
  const double eastAtEnd = -std::atof(e2e::SettingValue(saved, "GLOBAL_ROT_Y").c_str()) - 90.0;
  EXPECT_GT(std::remainder(eastAtEnd - eastAtStart, 360.0), 1.0) << saved.substr(0, 600);
  if (!notYet.empty()) {
    std::string list;
    for (const std::string& s : notYet) list += (list.empty() ? "" : "; ") + s;
    GTEST_SKIP() << "steps left out, still start-up stand-ins: " << list;
  }
}

}  // namespace
