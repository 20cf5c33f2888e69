// Print mode as a teacher uses it for a worksheet: "TerraxMinoka -print FILE 1280 800" with the
// view over Europe left in the settings draws that view off screen, from the demo content server,
// and writes the first complete frame to FILE000.tga. The picture shows the demo imagery where the
// camera puts the places (sea, desert, forest), and the borders and town names of the overlays.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "tests/app/ProgramRun.h"
#include "tests/e2e/DemoServer.h"
#include "tests/e2e/Pictures.h"
#include "tests/e2e/ProgramProbe.h"
#include "tests/e2e/StartView.h"

namespace {

using e2e::SRgb;
using e2e::SScreen;
using e2e::SView;

constexpr int kWidth = 1280;
constexpr int kHeight = 800;

// Over Europe, high enough for the Sahara and the northern forests, below the borders' 6400 km.
const SView kEurope{15.0, 45.0, 6000.0};

// Overlays of the picture; the map and country names stay off in both pictures so that only the
// borders and the towns tell them apart.
const std::map<std::string, std::string> kOverlays = {
    {"POLITICAL_BORDERS", "1"}, {"PROVINZ_BORDERS", "0"}, {"TEXT_TOWNS", "1"}, {"TOWNS>3MIO", "1"},
    {"TOWNS>1MIO", "1"},        {"TOWNS>500K", "1"},      {"TOWNS>100K", "1"}, {"TEXT_COUNTRY", "0"},
    {"MEERNAMEN", "0"},         {"GRADNETZ", "0"}};
const std::map<std::string, std::string> kNoOverlays = {
    {"POLITICAL_BORDERS", "0"}, {"PROVINZ_BORDERS", "0"}, {"TEXT_TOWNS", "0"}, {"TOWNS>3MIO", "0"},
    {"TOWNS>1MIO", "0"},        {"TOWNS>500K", "0"},      {"TOWNS>100K", "0"}, {"TOWNS>020K", "0"},
    {"TOWNS>000K", "0"},        {"TEXT_COUNTRY", "0"},    {"MEERNAMEN", "0"},  {"GRADNETZ", "0"}};

struct SPrint {
  apptest::SRunResult run;
  SScreen picture;
  bool read = false;
};

// One print of the view with the given settings, in the home's folders.
SPrint Print(const apptest::CHome& home, const std::string& name, const std::map<std::string, std::string>& keys) {
  SPrint p;
  EXPECT_TRUE(e2e::WriteSettings(home.Settings(), kEurope, keys));
  const std::string file = home / name;
  p.run = apptest::RunProgram(e2e::ProgramFolder() + "/TerraxMinoka",
                              {"-print", file, std::to_string(kWidth), std::to_string(kHeight)}, {}, 180);
  p.read = e2e::ReadPicture(file + "000.tga", &p.picture);
  if (p.read) p.picture.WritePpm(e2e::ShotPath("print-" + name));
  return p;
}

bool Pink(uint32_t c) {
  const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
  return r > g + 40 && b > g;
}
bool White(uint32_t c) { return ((c >> 16) & 0xFF) > 190 && ((c >> 8) & 0xFF) > 190 && (c & 0xFF) > 190; }

class E2ePrint : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mServer.Running()) << mServer.Output();
    mWithOverlays = Print(mHome, "mit", kOverlays);
    mWithout = Print(mHome, "ohne", kNoOverlays);
  }
  bool Pixel(double lon, double lat, int* x, int* y) const {
    double fx = 0, fy = 0;
    if (!e2e::WindowPixelOf(kEurope, kWidth, kHeight, lon, lat, &fx, &fy, 0)) return false;
    *x = static_cast<int>(std::lround(fx));
    *y = static_cast<int>(std::lround(fy));
    return *x >= 0 && *x < kWidth && *y >= 64 && *y < kHeight;
  }

  e2e::CDemoServer mServer;
  apptest::CHome mHome{mServer.HostPort()};
  SPrint mWithOverlays;
  SPrint mWithout;
};

TEST_F(E2ePrint, WritesTheFirstCompleteFrameOfTheStartView) {
  for (const SPrint* p : {&mWithOverlays, &mWithout}) {
    EXPECT_EQ(p->run.exitCode, 0) << p->run.err.substr(0, 3000);
    ASSERT_TRUE(p->read) << p->run.err.substr(0, 3000);
    EXPECT_EQ(p->picture.width, kWidth);
    EXPECT_EQ(p->picture.height, kHeight);
    // The interface bar along the top and a globe that is lit below it.
    EXPECT_GT(p->picture.Bright(0, 0, kWidth / 2, 64), 800u);
    EXPECT_GT(p->picture.Lit(), static_cast<size_t>(kWidth * kHeight / 4));
  }
  // The server was asked for the start-up's files and nothing was refused.
  EXPECT_FALSE(mServer.Requests("/alive.txt").empty()) << mServer.Output();
  EXPECT_TRUE(mServer.Requests("-> 4").empty()) << mServer.Output();
  EXPECT_TRUE(mServer.Requests("-> 5").empty()) << mServer.Output();
}

TEST_F(E2ePrint, ThePlacesShowTheDemoImagery) {
  ASSERT_TRUE(mWithout.read) << mWithout.run.err.substr(0, 3000);
  if (e2e::ProgramStandsIn("COpenGL::DrawEarthOnly")) {
    GTEST_SKIP() << "the frame composition is still the start-up stand-in (COpenGL::DrawEarthOnly): its light "
                    "is not the program's, the sea at the globe's rim is all but black";
  }
  SScreen baseMap;
  ASSERT_TRUE(e2e::ReadPicture(e2e::WorldFolder() + "/files/Level1sat.jpg", &baseMap));
  struct SPlace {
    const char* name;
    double lon, lat;
    bool (*kind)(const SRgb&);
  } places[] = {
      {"Atlantik", -20.0, 45.0, e2e::LooksLikeSea},     {"Ionisches Meer", 18.0, 36.0, e2e::LooksLikeSea},
      {"Sahara", 18.0, 26.0, e2e::LooksLikeDesert},     {"Libysche W\xFCste", 22.0, 28.0, e2e::LooksLikeDesert},
      {"Russischer Wald", 40.0, 58.0, e2e::LooksLikeForest},
      {"Wald s\xFC" "dlich des Onegasees", 35.0, 60.0, e2e::LooksLikeForest},
  };
  for (const SPlace& place : places) {
    SCOPED_TRACE(place.name);
    int x = 0, y = 0;
    ASSERT_TRUE(Pixel(place.lon, place.lat, &x, &y));
    const SRgb source = e2e::MapColour(baseMap, place.lon, place.lat);
    ASSERT_TRUE(place.kind(source)) << "the demo imagery itself: " << source.r << " " << source.g << " " << source.b;
    // The kind of ground of the imagery, whatever the light makes of its brightness and the finer
    // tiles of its colour (their lakes and their deeper sea).
    const SRgb shown = e2e::MeanAround(mWithout.picture, x, y, 3);
    EXPECT_TRUE(place.kind(shown)) << "at " << x << "," << y << ": " << shown.r << " " << shown.g << " " << shown.b;
  }
}

TEST_F(E2ePrint, BordersAndTownNamesLieOnTheirPlaces) {
  ASSERT_TRUE(mWithOverlays.read && mWithout.read) << mWithOverlays.run.err.substr(0, 3000);
  if (e2e::ProgramStandsIn("C3DTerrax::StartTextureThread")) {
    GTEST_SKIP() << "no texture worker yet: the line and town tiles are never fetched (start-up stand-in "
                    "C3DTerrax::StartTextureThread)";
  }
  if (e2e::ProgramStandsIn("COpenGL::DrawEarthOnly")) {
    GTEST_SKIP() << "the frame composition is still the start-up stand-in (COpenGL::DrawEarthOnly): it draws no "
                    "overlays";
  }
  // The overlays came from the server.
  EXPECT_FALSE(mServer.Requests("segloader8t?poly=").empty()) << "no line tile was asked for";
  EXPECT_FALSE(mServer.Requests("segloader8t?orte=").empty()) << "no town tile was asked for";

  // The borders: on Egypt's straight western border and on the Oder at Frankfurt; none over the
  // open sea.
  struct SBorder {
    const char* name;
    double lon, lat;
  } borders[] = {{"\xC4gypten/Libyen", 25.0, 26.0}, {"Deutschland/Polen", 14.55, 52.35}};
  for (const SBorder& border : borders) {
    SCOPED_TRACE(border.name);
    int x = 0, y = 0;
    ASSERT_TRUE(Pixel(border.lon, border.lat, &x, &y));
    EXPECT_GE(e2e::CountChanged(mWithOverlays.picture, mWithout.picture, x - 8, y - 8, x + 9, y + 9, 40, Pink), 6u)
        << "around " << x << "," << y;
  }
  int seaX = 0, seaY = 0;
  ASSERT_TRUE(Pixel(18.0, 35.5, &seaX, &seaY));
  EXPECT_EQ(e2e::CountChanged(mWithOverlays.picture, mWithout.picture, seaX - 8, seaY - 8, seaX + 9, seaY + 9, 40),
            0u);

  // The names of the big towns in white beside their symbols.
  struct STown {
    const char* name;
    double lon, lat;
  } towns[] = {{"Berlin", 13.40, 52.52}, {"Paris", 2.35, 48.86}, {"Madrid", -3.70, 40.42}};
  for (const STown& town : towns) {
    SCOPED_TRACE(town.name);
    int x = 0, y = 0;
    ASSERT_TRUE(Pixel(town.lon, town.lat, &x, &y));
    EXPECT_GE(e2e::CountChanged(mWithOverlays.picture, mWithout.picture, x - 8, y - 14, x + 90, y + 12, 60, White),
              12u)
        << "beside " << x << "," << y;
  }
}

}  // namespace
