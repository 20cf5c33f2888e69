// The interface from the parameters: the commands SetTerraxFlags and DisableConfiguredElements send
// to a recording stand-in of the UI library, in order with the calls to the other parts of the
// program; and the state the real library shows with the program's own description afterwards.
#include <gtest/gtest.h>
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "globe/LineLayers.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/ButtonTables.h"
#include "interaction/Z3DReslistInterface.h"
#include "tests/globe/neighbour_stubs.h"
#include "tests/support/OffscreenContext.h"
#include "tests/support/TempFiles.h"
#include "uiresources/Z3DKinds.h"

namespace {

using neighbours::CallsOf;

// ---- A recording stand-in of the UI library ----

// Every element is there but these.
std::set<std::string> gMissing;
// Placements handed out by the search, one per name.
std::map<std::string, std::unique_ptr<int>> gPlacements;

// Commands that carry placements instead of names can only be logged readably by looking the
// address up again. The scan compares addresses with those handed out by the search; any other
// pointer, null included, gives "?", which then shows in the recorded line.
std::string NameOf(const void* placement) {
  for (const auto& p : gPlacements)
    if (p.second.get() == placement) return p.first;
  return "?";
}

// Takes the place of the library's command function, with the same parameters, so
// CZ3DReslistInterface can be bound to either. What data points to depends on the code: a
// SZ3DcomData for search, button state, option and box, a plain C string for disable, enable, show
// and hide. The return value is what the caller sees as the library's answer.
int32_t RecordCommand(uint32_t code, void* data) {
  // The cast is done for every code, but the result may only be read in the cases whose data
  // really is a record.
  auto* record = static_cast<SZ3DcomData*>(data);
  switch (code) {
    // Searches are answered without being logged, so the expected lists hold the commands that
    // change something and not the look-ups before them.
    case EZ3DcomSearchChild: {
      if (gMissing.count(record->mName) || record->mName.empty()) return 0;
      // The reference creates the map entry on the first search. The int's value is never used:
      // its heap address is the placement, and a later search for the same name gets the same
      // address, which NameOf relies on.
      std::unique_ptr<int>& p = gPlacements[record->mName];
      if (!p) p.reset(new int(0));
      record->mObject = p.get();
      return 1;
    }
    case EZ3DcomSetButtonState:
      neighbours::gCalls.push_back("UI SetButtonState " + record->mName + " " + std::to_string(record->mFlags));
      return 0;
    case EZ3DcomSelectOption:
      // mObject is the group and mData the chosen option, both expected to come from earlier
      // searches. An option that was not found before would be logged as "?".
      neighbours::gCalls.push_back("UI SelectOption " + NameOf(record->mObject) + " " + NameOf(record->mData));
      return 1;
    // The call is logged before the name is checked, so an attempt on an element in gMissing still
    // appears in the list and only the answer 0 tells the caller that it failed.
    case EZ3DcomDisableChild: {
      const std::string name = static_cast<const char*>(data);
      neighbours::gCalls.push_back("UI DisableChild " + name);
      return gMissing.count(name) ? 0 : 1;
    }
    case EZ3DcomEnableChild:
    case EZ3DcomShow:
    case EZ3DcomHide: {
      const char* what = code == EZ3DcomEnableChild ? "EnableChild " : code == EZ3DcomShow ? "Show " : "Hide ";
      neighbours::gCalls.push_back(std::string("UI ") + what + static_cast<const char*>(data));
      return 1;
    }
    case EZ3DcomSetBoxRect: {
      // Of the box only the fourth edge is logged, cut to a whole number, so the expected line
      // reads "UsrLegend 50" without the other three.
      const float* edges = static_cast<const float*>(record->mData);
      neighbours::gCalls.push_back("UI SetBoxRect " + record->mName + " " + std::to_string(static_cast<int>(edges[3])));
      return 1;
    }
    // Codes without a case are logged too, so an unexpected command breaks the exact comparisons
    // instead of passing unnoticed.
    default:
      neighbours::gCalls.push_back("UI command " + std::to_string(code));
      return 0;
  }
}

// Puts a globe and an interface bound to RecordCommand into the program's global pointers, so the
// code under test runs unchanged while its commands end up in neighbours::gCalls. Globals changed
// here outlive a test, which is why SetUp saves them and TearDown puts them back.
class InterfaceState : public ::testing::Test {
 protected:
  void SetUp() override {
    neighbours::Reset();
    gMissing.clear();
    mSavedSettings = gContext.mSettPath;
    gContext.mSettPath = mSettings.Path();
    mSavedScale = gContext.gProfileScale;
    mUi.Bind(RecordCommand, &mHost);
    gReslistInterface = &mUi;
    Terrax3D = &mGlobe;
    // The layers start at 0 so that a layer found on afterwards was switched on by the test. The
    // old values are pushed in table order, which TearDown needs to match them by index.
    for (SLineLayer& layer : gLineLayers) {
      mSavedVisible.push_back(layer.visible);
      layer.visible = 0;
    }
  }
  // Runs before the fixture's members are destroyed, so the global pointers are cleared while
  // mGlobe and mUi still exist and never dangle.
  void TearDown() override {
    for (int layer = 0; layer < kLineLayerCount; ++layer) gLineLayers[layer].visible = mSavedVisible[layer];
    Terrax3D = nullptr;
    gReslistInterface = nullptr;
    gContext.mSettPath = mSavedSettings;
    gContext.gProfileScale = mSavedScale;
  }
  // The button commands sent, "name state".
  std::vector<std::string> Buttons() const {
    std::vector<std::string> out;
    // "UI SetButtonState " is 18 characters long, so "UI SetButtonState KilometerBt 1" becomes
    // "KilometerBt 1".
    for (const std::string& c : CallsOf("UI SetButtonState ")) out.push_back(c.substr(18));
    return out;
  }
  // Compares whole lines, state included: "MeilenBt 0" does not count as a sending of "MeilenBt
  // 1".
  bool Sent(const std::string& line) const {
    for (const std::string& c : neighbours::gCalls)
      if (c == line) return true;
    return false;
  }

  testsupport::TempDir mSettings;
  std::string mSavedSettings;
  float mSavedScale = 1;
  SZ3DHostBlock mHost;
  CZ3DReslistInterface mUi;
  std::vector<int32_t> mSavedVisible;  // the line layers' visible words
  CTestGlobe mGlobe;
};

// Compares the complete log, so an extra, missing or swapped command fails the test, as does a
// recorded call to another part of the program at the wrong place.
TEST_F(InterfaceState, TheStepsRunInTheirOrder) {
  mGlobe.mEdition = 10;  // Sachsen
  gContext.gProfileScale = 1;
  mGlobe.mMapType = 1;
  mGlobe.SetOption(OPTION_PROFILE, true);
  mGlobe.SetOption(OPTION_RAILS, true);
  mGlobe.SetOption(OPTION_LEG_BERGE, true);
  mGlobe.mPlaceNames.mVisible.push_back(nullptr);  // a shown label of before
  mGlobe.SetTerraxFlags();
  // The labels shown are worked out again for the name categories: there are none.
  EXPECT_TRUE(mGlobe.mPlaceNames.mVisible.empty());
  // First every button of the legend map, in name order, to its option bit.
  std::map<std::string, int> legend;
  // The table ends at the row with a null name. The std::map sorts the rows by name, which is the
  // order the buttons are expected in, whatever the order of the table.
  for (const SButtonName* row = kLegendButtonTable; row->mName; ++row) legend[row->mName] = row->mId;
  std::vector<std::string> expected;
  for (const auto& b : legend)
    expected.push_back("UI SetButtonState " + b.first + (b.second == OPTION_RAILS || b.second == OPTION_LEG_BERGE ? " 1" : " 0"));
  const std::vector<std::string> rest = {
      "UI SetButtonState ProfileButton 1",
      "UI SelectOption TranspBt-Pen 0%Str",
      "UI SelectOption TranspBt-Line 0%Str",
      "UI SelectOption St\xC3\xA4rkeBt-Pen 1pxStr",
      "UI SelectOption St\xC3\xA4rkeBt-Line 1pxStr",
      "UI SelectOption FarbeBt-Pen ColorBoxBlue",
      "UI SelectOption FarbeBt-Line ColorBoxBlue",
      "UI SelectOption FarbeBt-Pen ColorBoxBlue",
      "UI SelectOption FarbeBt-Line ColorBoxBlue",
      "UI SelectOption ThemenObt ThAlleStr",
      "UI SetButtonState MnkStiftDrawBt 1",
      "UI SetButtonState MinoPfeilBt 1",
      "UI SetButtonState SelectLegStdBt 1",
      "UI SetButtonState Prof100%Bt 1",
      "UI SetButtonState StartVersionBt 1",
      "UI SelectOption LinksOptionBt SuchmaschineStr",
      "UI SetButtonState SatbildBt 1",
      // "SelectLegStdBt": the standard legend.
      "UI Show LegendeDialog",
      "UI EnableChild LegendeDialog",
      "UI Hide UsrLegend",
      "UI DisableChild UsrLegend",
      "UI Hide UsrLegGreyBt",
      "UI DisableChild UsrLegGreyBt",
      "UI SetButtonState SelectLegUsrBt 0",
      "UI SetButtonState SelectLegStdBt 1",
      // (The eight name categories, each followed by the label visibility, send nothing.)
      "UI SetButtonState KilometerBt 1",
      "UI SetButtonState MeilenBt 0",
      "UI SetBoxRect UsrLegend 50",  // the user legend's box fits its rows (none)
  };
  expected.insert(expected.end(), rest.begin(), rest.end());
  EXPECT_EQ(neighbours::gCalls, expected);
  EXPECT_FALSE(mGlobe.mUserLegendShown);
  // SetUp cleared every layer, so layer 11 can only have been switched on by the options set
  // above.
  for (int layer = 0; layer < kLineLayerCount; ++layer) EXPECT_EQ(gLineLayers[layer].visible, layer == 11 ? 1 : 0) << layer;
  EXPECT_TRUE(mGlobe.mReady);
  // The edition's regional documents are the ones offered.
  EXPECT_EQ(mGlobe.mSaveAtlasCode, 100760);
  // The drawing styles must agree with the options selected on screen: width 1 with "1pxStr", and
  // full blue without red with "ColorBoxBlue".
  EXPECT_FLOAT_EQ(mGlobe.mPenStyle.mWidth, 1);
  EXPECT_FLOAT_EQ(mGlobe.mLineStyle.mColor[2], 1);
  EXPECT_FLOAT_EQ(mGlobe.mLineStyle.mColor[0], 0);
}

TEST_F(InterfaceState, ParameterSetsAgainstTheButtonsPressed) {
  const float nan = std::nanf("");
  // A scale between two steps takes the lower one: 2.5 presses the 200% button and neither 100%
  // nor 300%. Scales outside the steps, such as 0.5 and 5, and a value that is not a number must
  // not fall back to the nearest button. Unit 2 must leave both unit buttons untouched, not even
  // sending a 0.
  struct SCase {
    const char* what;
    float profileScale;
    int mapType;
    int messEinheit;
    std::vector<std::string> pressed;     // among the optional buttons
    std::vector<std::string> notPressed;  // and those that must not be touched
  } cases[] = {
      {"scale 2.5, physical, km", 2.5f, 0, 0, {"Prof200%Bt 1", "PhysischKbt 1", "KilometerBt 1", "MeilenBt 0"},
       {"Prof100%Bt 1", "Prof300%Bt 1"}},
      {"scale 4, political, miles", 4.0f, 6, 1, {"Prof400%Bt 1", "PolitischKbt 1", "KilometerBt 0", "MeilenBt 1"}, {}},
      {"scale 0.5, map type 3, unit 2", 0.5f, 3, 2, {},
       {"Prof100%Bt 1", "PhysischKbt 1", "SatbildBt 1", "PolitischKbt 1", "KilometerBt 1", "KilometerBt 0"}},
      {"scale 5", 5.0f, 1, 0, {"SatbildBt 1"}, {"Prof400%Bt 1"}},
      {"scale not a number", nan, 1, 0, {}, {"Prof100%Bt 1", "Prof400%Bt 1"}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Empties the log for each case; otherwise a button pressed in an earlier round would satisfy
    // or break the checks of this one.
    neighbours::Reset();
    gContext.gProfileScale = c.profileScale;
    mGlobe.mMapType = c.mapType;
    mGlobe.mMessEinheit = c.messEinheit;
    mGlobe.SetTerraxFlags();
    const std::vector<std::string> buttons = Buttons();
    auto has = [&](const std::string& b) { return std::find(buttons.begin(), buttons.end(), b) != buttons.end(); };
    for (const std::string& b : c.pressed) EXPECT_TRUE(has(b)) << b;
    for (const std::string& b : c.notPressed) EXPECT_FALSE(has(b)) << b;
    size_t profileButtons = 0;
    // Counts the scale buttons: "Prof200%Bt" has a digit after "Prof", while "ProfileButton" has
    // an 'i' there and is left out.
    for (const std::string& b : buttons) profileButtons += b.compare(0, 4, "Prof") == 0 && b[4] != 'i';
    // None is allowed as well, for the scales that match no button.
    EXPECT_LE(profileButtons, 1u);
  }
}

TEST_F(InterfaceState, TheLinkTargetChoosesItsOption) {
  const char* const expected[] = {"LexikonStr", "SuchmaschineStr", "StadtplanStr", "WetterStr"};
  for (int slot = 0; slot < 4; ++slot) {
    neighbours::Reset();
    mGlobe.mOnlineSlot = slot;
    mGlobe.SetTerraxFlags();
    EXPECT_TRUE(Sent(std::string("UI SelectOption LinksOptionBt ") + expected[slot])) << slot;
  }
  neighbours::Reset();
  mGlobe.mOnlineSlot = 7;  // no option of that number: nothing is selected
  mGlobe.SetTerraxFlags();
  EXPECT_TRUE(CallsOf("UI SelectOption LinksOptionBt").empty());
}

TEST_F(InterfaceState, TheVersionButtonShowsWhetherTheNoticeIsStillWanted) {
  mGlobe.SetTerraxFlags();
  EXPECT_TRUE(Sent("UI SetButtonState StartVersionBt 1"));
  // The flag means that the check is skipped, so the button shows its opposite: flag set, button
  // 0. It is written between two calls on the same globe, so the second call has to pick up the
  // changed setting.
  WriteFlagLine(kVersionTestFile, kSkipCheckFlag, true);
  neighbours::Reset();
  mGlobe.SetTerraxFlags();
  EXPECT_TRUE(Sent("UI SetButtonState StartVersionBt 0"));
}

TEST_F(InterfaceState, TownsReliefLayersAndNameCategoriesFollowTheirOptions) {
  mGlobe.InitProfilePatches();
  mGlobe.SetOption(OPTION_TOWNS_020K, true);
  mGlobe.SetOption(OPTION_RIVERS_1, true);
  mGlobe.SetOption(OPTION_POLITICAL_BORDERS, true);
  mGlobe.SetOption(OPTION_ROADS_OR, true);
  mGlobe.SetOption(OPTION_CHANNELS, true);
  mGlobe.SetOption(OPTION_LEG_MEERBODEN, true);
  // A leftover value in an entry whose option is off. It must be 0 afterwards, which shows that
  // the whole array is rewritten and not just the entry of the option that is on.
  mGlobe.mTownDrawState[200] = 9;
  // Map labels of the categories of the sea floor (on), the states (off) and the mountains (off).
  for (uint32_t kind : {21u, 1u, 11u}) {
    // The labels all start enabled, so a cleared flag is the work of SetTerraxFlags. The checks
    // below walk the list from mFirst and expect the order of creation: 21, 1, 11.
    CGL_TextString* label = mGlobe.mPlaceNames.NewLabel();
    label->mKind = kind;
    label->mFlags |= LABEL_ENABLED;
  }
  SetLineLayerVisible(3, true);
  mGlobe.mPlaceNames.mVisible.push_back(nullptr);  // a shown label of before
  mGlobe.SetTerraxFlags();
  for (int i = 0; i < 256; ++i) EXPECT_EQ(mGlobe.mTownDrawState[i], i == 5 ? 1 : 0) << i;
  // The relief option is off: no patch counts as built.
  for (int i = 0; i < kProfilePatchCount; ++i) EXPECT_FALSE(mGlobe.mProfilePatches[i].mFlags & OBJ_BUILT) << i;
  EXPECT_TRUE(Sent("UI SetButtonState ProfileButton 0"));
  // Layers are only switched on: layer 3 (motorways, its option off) was on before and stays on.
  for (int layer = 0; layer < kLineLayerCount; ++layer) {
    // Layers 0, 7 and 10 come from the options set above; layer 3 comes from the direct call.
    const bool on = layer == 0 || layer == 3 || layer == 7 || layer == 10;
    EXPECT_EQ(gLineLayers[layer].visible, on ? 1 : 0) << layer;
  }
  const CGL_TextString* label = mGlobe.mPlaceNames.mFirst;
  EXPECT_TRUE(label->mFlags & LABEL_ENABLED);
  EXPECT_FALSE(label->GetNextElem()->mFlags & LABEL_ENABLED);
  EXPECT_FALSE(label->GetNextElem()->GetNextElem()->mFlags & LABEL_ENABLED);
  // The labels shown are worked out again after the categories: the enabled one has no letters.
  EXPECT_TRUE(mGlobe.mPlaceNames.mVisible.empty());

  neighbours::Reset();
  // Only the relief option changes between the two calls, so the built flags must follow it in
  // both directions on the same globe.
  mGlobe.SetOption(OPTION_PROFILE, true);
  mGlobe.SetTerraxFlags();
  for (int i = 0; i < kProfilePatchCount; ++i) EXPECT_TRUE(mGlobe.mProfilePatches[i].mFlags & OBJ_BUILT) << i;
}

TEST_F(InterfaceState, ConfiguredElementsAreDisabledAndAMissingOneOnlyLogged) {
  mGlobe.mDisableList = {"FlightButton", "GibtEsNicht", "PrintScreenBt"};
  gMissing = {"GibtEsNicht"};
  // Unlike the code 100755 used below, this one adds the two Bundesland elements, after the
  // configured names.
  mGlobe.mEditionAtlasCode = 100037;
  mGlobe.DisableConfiguredElements();
  // PrintScreenBt follows the missing name: a failed call must not end the walk through the list.
  EXPECT_EQ(neighbours::gCalls, (std::vector<std::string>{"UI DisableChild FlightButton", "UI DisableChild GibtEsNicht",
                                                          "UI DisableChild PrintScreenBt", "UI DisableChild BundeslandObt",
                                                          "UI DisableChild BundeslandStr"}));
  // A regional code keeps the federal-state chooser.
  neighbours::Reset();
  // With an empty list, any command still sent could only come from the edition code.
  mGlobe.mDisableList.clear();
  mGlobe.mEditionAtlasCode = 100755;
  mGlobe.DisableConfiguredElements();
  EXPECT_TRUE(neighbours::gCalls.empty());
}

TEST_F(InterfaceState, WithoutTheLibraryNothingIsSent) {
  gReslistInterface = nullptr;
  mGlobe.SetTerraxFlags();
  mGlobe.DisableConfiguredElements();
  // Only the UI lines are checked, since calls to other parts of the program may still be recorded
  // without an interface.
  EXPECT_TRUE(CallsOf("UI ").empty());
  EXPECT_TRUE(mGlobe.mReady);
}

// ---- The real library with the program's description ----

Z3DSendCommandFn Library() {
  // The initialiser runs once, so the tests share one loaded library. The handle is never closed,
  // which keeps the function pointer valid until the process ends.
  static Z3DSendCommandFn fn = [] {
    // RTLD_NOW resolves the library's symbols during loading, so an unresolved one shows up here
    // as a null handle and not later in the middle of a command.
    void* h = dlopen(TERRAX_PROGRAM_DIR "/libZ3DResourceList.so", RTLD_NOW | RTLD_LOCAL);
    return h ? reinterpret_cast<Z3DSendCommandFn>(dlsym(h, "SendCommand")) : nullptr;
  }();
  return fn;
}

// Turns any error the library reports into a test failure without stopping the test. The disabling
// of the absent GibtEsNicht therefore must not lead to a report here either.
void LibraryError(const char* text) { ADD_FAILURE() << "UI library error: " << text; }

// Asks the real library for the element and returns its own object, so tests can read flags and
// content directly. Library() must be non-null, which the test asserts before using these helpers.
z3d::CZ3DResChild* Placement(const char* name) {
  SZ3DcomData r;
  r.mName = name;
  Library()(EZ3DcomSearchChild, &r);
  return static_cast<z3d::CZ3DResChild*>(r.mObject);
}

bool Pressed(const char* name) {
  SZ3DcomData r;
  r.mName = name;
  Library()(EZ3DcomGetButtonState, &r);
  return r.mFlags != 0;
}

// Follows the group's placement to its resource and then to the option it currently holds. The
// texts in brackets tell in a failure message at which step the path ended.
std::string ChosenOption(const char* group) {
  z3d::CZ3DResChild* g = Placement(group);
  if (!g || !g->mResource) return "(no group)";
  // The type must be checked first: the static_cast below is only valid for an option button.
  if (g->mResource->mType != z3d::EZ3DOButton) return "(no option button)";
  auto* o = static_cast<z3d::CZ3DResourceOButton*>(g->mResource);
  return o->mContent ? o->mContent->mName : "(none)";
}

TEST_F(InterfaceState, TheProgramsDescriptionShowsTheParameters) {
  testsupport::UseTestContext(1280, 800);
  // Has to come before everything else that calls through the pointer; dlerror gives the reason if
  // loading failed.
  ASSERT_NE(Library(), nullptr) << dlerror();
  SZ3DHostBlock host;
  host.mWidth = 1280;
  host.mHeight = 800;
  host.mErrorCallback = LibraryError;
  // The size and the error callback are filled in before this call because the library receives
  // them with it. The description is read next, and only then can elements be found by name.
  Library()(EZ3DcomInit, &host);
  std::string description = TERRAX_PROGRAM_DIR "/resource-mnk/TerraxResource.r3d";
  // The command takes a non-const pointer, so the address of the first character is passed; the
  // string is zero-terminated there.
  Library()(EZ3DcomReadResource, &description[0]);
  // Replaces the recorder bound in SetUp, so from here on the globe's commands reach the real
  // library.
  mUi.Bind(Library(), &host);

  gContext.gProfileScale = 3;
  mGlobe.mMapType = 6;
  mGlobe.mMessEinheit = 1;
  mGlobe.mOnlineSlot = 3;
  mGlobe.SetOption(OPTION_PROFILE, true);
  mGlobe.mDisableList = {"FlightButton", "GibtEsNicht"};
  mGlobe.DisableConfiguredElements();
  mGlobe.SetTerraxFlags();

  // Scale 3 gives Prof300%Bt, map type 6 PolitischKbt and unit 1 MeilenBt; their counterparts must
  // be released in the loop after this one.
  for (const char* name : {"ProfileButton", "MnkStiftDrawBt", "MinoPfeilBt", "SelectLegStdBt", "Prof300%Bt",
                           "StartVersionBt", "PolitischKbt", "MeilenBt"})
    EXPECT_TRUE(Pressed(name)) << name;
  for (const char* name : {"Prof100%Bt", "Prof200%Bt", "Prof400%Bt", "KilometerBt", "SatbildBt", "PhysischKbt"})
    EXPECT_FALSE(Pressed(name)) << name;
  EXPECT_EQ(ChosenOption("LinksOptionBt"), "WetterStr");
  EXPECT_EQ(ChosenOption("St\xC3\xA4rkeBt-Pen"), "1pxStr");
  EXPECT_EQ(ChosenOption("FarbeBt-Line"), "ColorBoxBlue");
  EXPECT_EQ(ChosenOption("TranspBt-Line"), "0%Str");
  EXPECT_EQ(ChosenOption("ThemenObt"), "ThAlleStr");
  // Only FlightButton was in the list above; the two Bundesland elements are disabled because of
  // the test globe's edition code.
  for (const char* name : {"FlightButton", "BundeslandObt", "BundeslandStr"}) {
    z3d::CZ3DResChild* p = Placement(name);
    ASSERT_NE(p, nullptr) << name;
    EXPECT_FALSE(p->mFlags & z3d::EZ3DEnabled) << name;
  }
  // The counter-check: an element that was not listed still has the enabled bit, so its absence
  // above really comes from the disabling.
  EXPECT_TRUE(Placement("PrintScreenBt")->mFlags & z3d::EZ3DEnabled);
}

}  // namespace
