// Clicks through the real UI library with the program's own description, on the off-screen
// context: the element under the pointer is the library's, its name reaches the button tables
// byte for byte, and the command acts.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <string>

#include "globe/GlobalContext.h"
#include "globe/LineLayers.h"
#include "tests/interaction/TerraxHarness.h"
#include "tests/support/OffscreenContext.h"

using testui::CTerraxHarness;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

void LibraryError(const char* text) { ADD_FAILURE() << "UI library error: " << text; }

// The library, bound once per process (as the program binds it) with its description read.
Z3DSendCommandFn Library() {
  static Z3DSendCommandFn fn = [] {
    void* h = dlopen(TERRAX_PROGRAM_DIR "/libZ3DResourceList.so", RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<Z3DSendCommandFn>(dlsym(h, "SendCommand")) : nullptr;
  }();
  return fn;
}

SZ3DHostBlock gHost;  // the library keeps it for the whole run

class LibraryClicks : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::UseTestContext(kWidth, kHeight);
    ASSERT_NE(Library(), nullptr) << dlerror();
    gHost.mWidth = kWidth;
    gHost.mHeight = kHeight;
    gHost.mErrorCallback = LibraryError;
    Library()(EZ3DcomInit, &gHost);
    std::string description = TERRAX_PROGRAM_DIR "/resource-mnk/TerraxResource.r3d";
    Library()(EZ3DcomReadResource, &description[0]);
    h = std::make_unique<CTerraxHarness>(Library(), kWidth, kHeight);
    h->Globe().ShowMainKnot();
    Library()(EZ3DcomAdjust, nullptr);
  }
  void TearDown() override { h.reset(); }

  // A window point where the library hovers the element of that name; false when it shows none.
  bool PointOn(const std::string& name, int* x, int* y) {
    SZ3DcomData r;
    r.mName = name;
    if (!Library()(EZ3DcomSearchChild, &r) || !Library()(EZ3DcomGetChildPos, &r)) return false;
    const int x0 = static_cast<int>(r.mX), y0 = static_cast<int>(r.mY);
    for (int dy = 2; dy < 60; dy += 3) {
      for (int dx = 2; dx < 200; dx += 3) {
        int32_t at[2] = {x0 + dx, y0 + dy};
        Library()(EZ3DcomMouseMove, at);
        SZ3DcomData hover;
        if (Library()(EZ3DcomGetHoverName, &hover) && hover.mName == name) {
          *x = at[0];
          *y = at[1];
          return true;
        }
      }
    }
    return false;
  }
  void ClickOn(const std::string& name) {
    int x = 0, y = 0;
    ASSERT_TRUE(PointOn(name, &x, &y)) << name << " is not shown";
    h->Click(x, y);
  }
  bool Pressed(const char* name) {
    SZ3DcomData r;
    r.mName = name;
    Library()(EZ3DcomGetButtonState, &r);
    return r.mFlags != 0;
  }

  std::unique_ptr<CTerraxHarness> h;
};

}  // namespace

TEST_F(LibraryClicks, TheToolMenuSwitchesThePenOn) {
  CTestGlobe& g = h->Globe();
  ClickOn("ToolButton");  // a menu button: no identifier, the library opens its panel
  ClickOn("MinoStiftBt");
  EXPECT_EQ(g.mStiftMode, ESTIFT_PEN);
  EXPECT_EQ(g.IsOption(MinoStiftBt), Pressed("MinoStiftBt"));
  ClickOn("MnkStiftPolyBt");
  EXPECT_EQ(g.mStiftFill, ESTIFTFILL_POLY);
  EXPECT_EQ(g.mDrawLine.mKind, DRAWMODE_POLYGON);
  EXPECT_EQ(g.mAktDrawLine, nullptr);
}

TEST_F(LibraryClicks, TheCanalButtonOfTheLegendKeepsItsStateInItsBit) {
  CTestGlobe& g = h->Globe();
  ClickOn("LegendeButton");
  ClickOn("LegKan\xC3\xA4leBt");
  EXPECT_TRUE(Pressed("LegKan\xC3\xA4leBt"));
  EXPECT_TRUE(g.IsOption(LegKanaeleBt));
  EXPECT_EQ(gLineLayers[9].visible, 1) << "the canals' line layer shows";
  ClickOn("LegKan\xC3\xA4leBt");
  EXPECT_FALSE(Pressed("LegKan\xC3\xA4leBt"));
  EXPECT_FALSE(g.IsOption(LegKanaeleBt));
  EXPECT_EQ(gLineLayers[9].visible, 0);
}

TEST_F(LibraryClicks, NorthAndAClickOnTheGlobeThatClosesTheMenus) {
  CTestGlobe& g = h->Globe();
  g.mRotZ = 120;
  ClickOn("ResetNorthBt");
  EXPECT_EQ(g.mRotZ, 0);
  ClickOn("ToolButton");
  EXPECT_TRUE(Pressed("ToolButton"));
  h->Move(kWidth / 2, kHeight / 2);  // the pointer leaves the interface for the globe
  h->Click(kWidth / 2, kHeight / 2);
  EXPECT_FALSE(Pressed("ToolButton"));
}
