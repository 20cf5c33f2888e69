// The main globe object's edition: registry stores against the edition, both atlas codes and the
// window title, and the regional code that decides which regional documents are offered.
#include <gtest/gtest.h>

#include <string>

#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/support/TempFiles.h"

namespace {

// SetTitle stores its last arguments here and counts its calls, so the test can check the window,
// the text and that one call was made.
plat::GLWindow* gTitledWindow = nullptr;
std::string gTitle;
int gTitles = 0;
void SetTitle(plat::GLWindow* window, const char* title) {
  gTitledWindow = window;
  gTitle = title;
  ++gTitles;
}

// With empty values the key exists but holds nothing, which is the "no value" case and expects
// edition 5.
std::string Store(const std::string& values) {
  return "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Norvane GmbH\\Velmora Minoka-Terrax]\n" + values;
}

TEST(C3DTerraxEdition, RegistryStoresAgainstCodesTitleAndRegionalDocuments) {
  // In each row regionalCode is 100750 plus the edition, so Bayern with edition 1 gives 100751;
  // atlasCode follows no such fixed offset. The Hessen row shows that a value of 0 does not select
  // an edition while 7 does.
  struct SCase {
    const char* what;
    std::string store;
    int32_t edition, atlasCode, regionalCode;
    const char* suffix;
  } cases[] = {
      {"no value", Store(""), 5, 100032, 100755, " - Nordrhein-Westfalen"},
      {"Bayern", Store("\"Bundesland_BY\"=dword:00000001\n"), 1, 100037, 100751, " - Bayern"},
      {"Sachsen", Store("\"Bundesland_SN\"=dword:00000001\n"), 10, 100041, 100760, " - Sachsen"},
      {"Hessen after a 0", Store("\"Bundesland_BY\"=dword:00000000\n\"Bundesland_HE\"=dword:00000007\n"), 6, 100033,
       100756, " - Hessen"},
      {"a text is no number", Store("\"Bundesland_BY\"=\"1\"\n"), 5, 100032, 100755, " - Nordrhein-Westfalen"},
      {"Th\xFCringen", Store("\"Bundesland_TH\"=dword:00000001\n"), 12, 100043, 100762, " - Th\xFCringen"},
  };
  testsupport::ScopedHome home;
  testsupport::TempDir dir;
  const std::string savedSettings = gContext.mSettPath;
  gContext.mSettPath = dir.Path();
  int window = 0;
  // The address of a local int serves as a distinct non-null handle; SetTitle only stores it, so
  // it is never dereferenced there.
  gMainWindow.mHwnd = reinterpret_cast<plat::GLWindow*>(&window);
  gMainWindowCalls.setTitle = SetTitle;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // c is a reference into cases, so the pointer difference is the row's index and the files run
    // from store0 to store5.
    const std::string file = dir / (std::string("store") + std::to_string(&c - cases));
    ASSERT_TRUE(testsupport::WriteFile(file, c.store));
    testsupport::ScopedEnv env("TERRAX_REGISTRY_FILE", file);
    CTestGlobe globe;
    // Both members start with values other than the expected ones, so the checks prove that
    // SetUserAtlasCode overwrites them: 6 becomes 1 and 100999 becomes 100031.
    globe.mMapType = 6;  // what the settings file said
    globe.mSaveAtlasCode = 100999;
    globe.SetUserAtlasCode();
    EXPECT_EQ(globe.mEdition, c.edition);
    EXPECT_EQ(globe.mEditionAtlasCode, c.atlasCode);
    EXPECT_EQ(globe.mSaveAtlasCode, 100031);  // until the interface is set from the parameters
    EXPECT_EQ(globe.mMapType, 1);
    gTitles = 0;
    globe.SetWindowTitle();
    EXPECT_EQ(gTitles, 1);
    EXPECT_EQ(gTitledWindow, gMainWindow.mHwnd);
    EXPECT_EQ(gTitle, std::string("Velmora Minoka-Terrax") + c.suffix);

    neighbours::Reset();
    // This step moves mSaveAtlasCode from 100031 to the regional code, so the order after
    // SetUserAtlasCode matters.
    globe.SetTerraxFlags();
    EXPECT_EQ(globe.mSaveAtlasCode, c.regionalCode);
    EXPECT_TRUE(C3DTerrax::IsRegionalAtlasCode(globe.mSaveAtlasCode));
    EXPECT_FALSE(C3DTerrax::IsRegionalAtlasCode(globe.mEditionAtlasCode));
  }
  // An edition outside the table gets no suffix.
  CTestGlobe other;
  other.mEdition = 13;
  other.SetWindowTitle();
  EXPECT_EQ(gTitle, "Velmora Minoka-Terrax");
  gMainWindowCalls.setTitle = nullptr;
  other.SetWindowTitle();  // without a window layer: nothing
  // The handle points at a local variable and must not outlive the test.
  gMainWindow.mHwnd = nullptr;
  gContext.mSettPath = savedSettings;
}

}  // namespace
