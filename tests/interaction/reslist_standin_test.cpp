// The binding of the UI library and its interface operations against stand-ins: libraries with and
// without the entry for the binding, a recording SendCommand for the operations, the registered
// references and the deferred events.
#include <gtest/gtest.h>

#include <cstring>
#include <dlfcn.h>
#include <string>
#include <vector>

#include "base/Exception.h"
#include "interaction/ButtonTables.h"
#include "interaction/InteractionHost.h"
#include "interaction/InterfaceEvents.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/folders.h"
#include "tests/interaction/RecordingUi.h"

using testui::SCall;
using testui::Ui;

namespace {

struct SMessage {
  std::string text;
  std::string caption;  // "<title>" for the program's own title
};
std::vector<SMessage> gMessages;

void RecordMessage(const char* text, const char* caption) {
  gMessages.push_back({text ? text : "", caption ? caption : "<title>"});
}

class InterfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gMessages.clear();
    SInteractionHost host;
    host.showMessage = RecordMessage;
    SetInteractionHost(host);
    testui::ResetUi();
    mHost.mWidth = 1000;
    mHost.mHeight = 700;
    mUi.Bind(testui::RecordingSendCommand, &mHost);
  }
  void TearDown() override { SetInteractionHost(SInteractionHost()); }

  // Places the elements of the start-up references, then registers them.
  void RegisterAll() {
    for (const SRegisteredName& r : kRegisteredReferences) (r.mResource ? Ui().resources : Ui().placed).insert(r.mName);
    mUi.RegisterStartupReferences();
    Ui().ClearCalls();
  }

  SZ3DHostBlock mHost;
  CZ3DReslistInterface mUi;
};

std::string StandIn(const char* form) { return std::string(FAKE_Z3D_DIR) + "/" + form + "/libZ3DResourceList.so"; }

template <typename T>
T* FakeVariable(const char* form, const char* name) {
  void* handle = dlopen(StandIn(form).c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return nullptr;
  T* variable = static_cast<T*>(dlsym(handle, name));
  dlclose(handle);
  return variable;
}

}  // namespace

// ---- binding

TEST_F(InterfaceTest, MissingLibraryShowsTheFileBoxThenTheEntryBox) {
  CZ3DReslistInterface ui;
  SZ3DHostBlock host;
  const std::string missing = plat::ProgramDir() + "/no-such-folder/libZ3DResourceList.so";
  EXPECT_FALSE(ui.InitZ3DResource("resource-mnk/TerraxResource.r3d", &host, missing));
  ASSERT_EQ(gMessages.size(), 2u);
  EXPECT_EQ(gMessages[0].text, missing + " DLL nicht gefunden");
  EXPECT_EQ(gMessages[0].caption, "CZ3DReslistInterface");
  EXPECT_EQ(gMessages[1].text, "InitZ3DResource() nicht gefunden");
  EXPECT_EQ(gMessages[1].caption, "CZ3DReslistInterface");
  EXPECT_FALSE(ui.IsBound());
  EXPECT_EQ(ui.SendCommand(EZ3DcomDraw, nullptr), 0);  // unbound: nothing to call
}

TEST_F(InterfaceTest, LibraryWithoutTheEntryShowsTheEntryBoxAlone) {
  CZ3DReslistInterface ui;
  SZ3DHostBlock host;
  EXPECT_FALSE(ui.InitZ3DResource("x.r3d", &host, StandIn("noentry")));
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0].text, "InitZ3DResource() nicht gefunden");
  EXPECT_EQ(gMessages[0].caption, "CZ3DReslistInterface");
}

TEST_F(InterfaceTest, BindingSendsTheHostBlockThenTheDescriptionPath) {
  CZ3DReslistInterface ui;
  SZ3DHostBlock host;
  ASSERT_TRUE(ui.InitZ3DResource("resource-mnk/TerraxResource.r3d", &host, StandIn("entry")));
  EXPECT_TRUE(gMessages.empty());
  int* calls = FakeVariable<int>("entry", "FakeZ3DCalls");
  uint32_t* codes = FakeVariable<uint32_t>("entry", "FakeZ3DCodes");
  void** data = FakeVariable<void*>("entry", "FakeZ3DData");
  const char* path = FakeVariable<char>("entry", "FakeZ3DPath");
  ASSERT_TRUE(calls && codes && data && path);
  ASSERT_EQ(*calls, 2);
  EXPECT_EQ(codes[0], static_cast<uint32_t>(EZ3DcomInit));
  EXPECT_EQ(data[0], &host);
  EXPECT_EQ(codes[1], static_cast<uint32_t>(EZ3DcomReadResource));
  EXPECT_STREQ(path, "resource-mnk/TerraxResource.r3d");
  // Later commands reach the same entry.
  ui.SendCommand(EZ3DcomDraw, nullptr);
  EXPECT_EQ(*calls, 3);
}

// ---- registered references

TEST_F(InterfaceTest, StartupRegistersTheTwelveInOrder) {
  RegisterAll();
  ASSERT_EQ(mUi.ReferenceCount(), 12u);
  for (size_t i = 0; i < 12; ++i) {
    SCOPED_TRACE(kRegisteredReferences[i].mName);
    ASSERT_NE(mUi.Reference(i), nullptr);
    EXPECT_EQ(mUi.Reference(i)->mName, kRegisteredReferences[i].mName);
    EXPECT_EQ(mUi.Reference(i)->mObject, Ui().AddressOf(kRegisteredReferences[i].mName));
  }
  EXPECT_EQ(mUi.Reference(REF_HOEHESTR)->mName, "H\xF6heStr");
  EXPECT_TRUE(kRegisteredReferences[REF_VERDANA12].mResource);
  EXPECT_TRUE(kRegisteredReferences[REF_VERDANA12B].mResource);
  EXPECT_EQ(mUi.Reference(12), nullptr);
}

TEST_F(InterfaceTest, AMissingReferenceThrowsWithItsNameAndAppendsNothing) {
  Ui().placed = {"DebugStr", "StatusStr"};
  Ui().resources = {"verdana12"};
  try {
    mUi.RegisterStartupReferences();
    FAIL() << "no exception";
  } catch (const CException& e) {
    EXPECT_EQ(e.mCode, 1);
    EXPECT_STREQ(e.mText, "verdana12b");
  }
  EXPECT_EQ(mUi.ReferenceCount(), 3u);
  // A resource name is not found as a placed child, nor a placed name as a resource.
  EXPECT_THROW(mUi.RegisterResource("DebugStr"), CException);
  EXPECT_THROW(mUi.RegisterChild("verdana12"), CException);
  EXPECT_EQ(mUi.ReferenceCount(), 3u);
}

TEST_F(InterfaceTest, ReferencesFollowTheTreeOfANewReading) {
  RegisterAll();
  SZ3DcomData* ring = mUi.Reference(REF_TERRAXRING);
  void* before = ring->mObject;
  mUi.ReadDescriptionAgain("other.r3d");
  // The same record, now naming the element of the new tree.
  EXPECT_EQ(mUi.Reference(REF_TERRAXRING), ring);
  EXPECT_NE(ring->mObject, before);
  EXPECT_EQ(ring->mObject, Ui().AddressOf("TerraxRing"));
  for (size_t i = 0; i < 12; ++i) EXPECT_EQ(mUi.Reference(i)->mObject, Ui().AddressOf(mUi.Reference(i)->mName));
  // A reading without the element leaves the record without one; its commands then do nothing.
  Ui().placed.erase("ZoomButton2");
  mUi.ReloadDescription();
  EXPECT_EQ(mUi.Reference(REF_ZOOMBUTTON2)->mObject, nullptr);
  EXPECT_EQ(mUi.Reference(REF_TERRAXRING)->mObject, Ui().AddressOf("TerraxRing"));
}

// ---- interface operations

TEST_F(InterfaceTest, SearchFirstSendsOnlyForAPlacedElement) {
  Ui().placed = {"Shown"};
  const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  for (const char* name : {"Shown", "Missing"}) {
    Ui().ClearCalls();
    mUi.SetText(name, "Hallo");
    mUi.SetSliderValue(name, 0.25f);
    mUi.SetImageColor(name, colour);
    mUi.ScrollListToSlider(name);
    EXPECT_EQ(mUi.SetKnotAlpha(name, 0.5f), std::string(name) == "Shown");
    const size_t sent = Ui().calls.size() - Ui().CallsOf(EZ3DcomSearchChild).size();
    EXPECT_EQ(sent, std::string(name) == "Shown" ? 5u : 0u) << name;
  }
}

TEST_F(InterfaceTest, OperationsFillTheRecordAsTheCommandReadsIt) {
  Ui().placed = {"Str", "Sld", "Img", "Knot"};
  const float colour[4] = {0.1f, 0.2f, 0.3f, 0.4f};
  mUi.SetText("Str", "Hallo");
  mUi.SetSliderValue("Sld", 0.75f);
  mUi.SetImageColor("Img", colour);
  mUi.SetKnotAlpha("Knot", 0.5f);
  const SCall text = Ui().CallsOf(EZ3DcomSetString).at(0);
  EXPECT_EQ(text.object, Ui().AddressOf("Str"));
  EXPECT_EQ(text.text, "Hallo");
  EXPECT_EQ(text.flags, 0);
  const SCall slider = Ui().CallsOf(EZ3DcomSetSliderValue).at(0);
  EXPECT_EQ(slider.object, Ui().AddressOf("Sld"));
  EXPECT_FLOAT_EQ(slider.x, 0.75f);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetImageColor).at(0).floats, std::vector<float>(colour, colour + 4));
  EXPECT_FLOAT_EQ(Ui().CallsOf(EZ3DcomSetAlpha).at(0).x, 0.5f);
}

TEST_F(InterfaceTest, ChildPositionsSetMovedAndClamped) {
  Ui().placed = {"Dlg"};
  mUi.SetChildPos("Dlg", 10, 20, false);
  mUi.SetChildPos("Dlg", -3, 4, true);
  ASSERT_EQ(Ui().CallsOf(EZ3DcomSetChildPos).size(), 1u);
  ASSERT_EQ(Ui().CallsOf(EZ3DcomMoveChildPos).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetChildPos)[0].x, 10.0f);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetChildPos)[0].y, 20.0f);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetChildPos)[0].flags, 0);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomMoveChildPos)[0].x, -3.0f);
  // Window 1000 x 700, a box of 280 x 60: x at most 720, y at most 640 and at least 64.
  const struct {
    int x, y, wantX, wantY;
  } cases[] = {{100, 100, 100, 100}, {900, 100, 720, 100}, {100, 680, 100, 640}, {-50, 10, -50, 64},
               {5000, -5000, 720, 64}, {720, 64, 720, 64}, {721, 63, 720, 64}};
  for (const auto& c : cases) {
    Ui().ClearCalls();
    mUi.SetChildPosClamped("Dlg", c.x, c.y, 280, 60, false);
    ASSERT_EQ(Ui().CallsOf(EZ3DcomSetChildPos).size(), 1u);
    EXPECT_EQ(Ui().CallsOf(EZ3DcomSetChildPos)[0].x, static_cast<float>(c.wantX)) << c.x << "," << c.y;
    EXPECT_EQ(Ui().CallsOf(EZ3DcomSetChildPos)[0].y, static_cast<float>(c.wantY)) << c.x << "," << c.y;
  }
}

TEST_F(InterfaceTest, ChildPositionIsTruncatedAndZeroForAMissingName) {
  Ui().placed = {"Btn"};
  Ui().positions["Btn"] = {12.9f, -7.9f};
  int x = 99, y = 99;
  mUi.GetChildPos("Btn", &x, &y);
  EXPECT_EQ(x, 12);
  EXPECT_EQ(y, -7);
  Ui().ClearCalls();
  mUi.GetChildPos("Nothing", &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomGetChildPos).empty());
}

TEST_F(InterfaceTest, OptionButtonNeedsBothElements) {
  Ui().placed = {"ThemenObt", "ThAlleStr"};
  mUi.InterfaceSetOptionButton("ThemenObt", "Missing");
  mUi.InterfaceSetOptionButton("Missing", "ThAlleStr");
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomSelectOption).empty());
  mUi.InterfaceSetOptionButton("ThemenObt", "ThAlleStr");
  ASSERT_EQ(Ui().CallsOf(EZ3DcomSelectOption).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSelectOption)[0].object, Ui().AddressOf("ThemenObt"));
}

TEST_F(InterfaceTest, OnlyAMissingKnotIsToldToTheUser) {
  Ui().placed = {"HelpKnot", "Box"};
  Ui().knots = {"HelpKnot"};
  EXPECT_EQ(mUi.ShowKnot("HelpKnot", true), 1);
  EXPECT_EQ(mUi.ShowKnot("HelpKnot", false), 1);
  EXPECT_TRUE(gMessages.empty());
  EXPECT_EQ(mUi.ShowKnot("Box", true), 0);  // not a knot
  EXPECT_EQ(mUi.ShowKnot("Nirgends%s", false), 0);
  ASSERT_EQ(gMessages.size(), 2u);
  EXPECT_EQ(gMessages[0].text, "Knoten nicht gefunden:Box");
  EXPECT_EQ(gMessages[1].text, "Knoten nicht gefunden:Nirgends%s");
  EXPECT_EQ(gMessages[1].caption, "<title>");
  // A missing element of ActivateResource is only traced.
  EXPECT_EQ(mUi.ActivateResource("Nirgends", true), 0);
  EXPECT_EQ(mUi.ActivateResource("Box", false), 1);
  EXPECT_EQ(gMessages.size(), 2u);
}

TEST_F(InterfaceTest, ButtonsByNameAndByIdentifier) {
  CButtonMaps maps;
  maps.InitButtonMapLegend();
  maps.InitButtonMapMain();
  for (const auto& e : maps.mLegendMap.Names()) Ui().placed.insert(e.first);
  for (const auto& e : maps.mMainMap.Names()) Ui().placed.insert(e.first);
  mUi.SetButtonState("PenButton", true);
  EXPECT_TRUE(mUi.GetButtonState("PenButton"));
  mUi.ReleaseButton("PenButton");
  EXPECT_FALSE(mUi.GetButtonState("PenButton"));
  mUi.PressButton("PenButton", false);
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomPressButton).empty());
  mUi.PressButton("PenButton", true);
  ASSERT_EQ(Ui().CallsOf(EZ3DcomPressButton).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomPressButton)[0].name, "PenButton");

  // Identifier 36 names a button in each map; setting it in both reaches both.
  Ui().ClearCalls();
  mUi.SetButtonById(maps.mLegendMap, SatbildBt, true);
  mUi.SetButtonById(maps.mMainMap, SatbildBt, true);
  mUi.SetButtonById(maps.mMainMap, 77, true);   // the first row of "NeutralKbt"
  mUi.SetButtonById(maps.mMainMap, 60, true);   // no row
  mUi.SetButtonById(maps.mMainMap, 250, true);  // outside the identifiers
  std::vector<std::string> set;
  for (const SCall& c : Ui().CallsOf(EZ3DcomSetButtonState)) set.push_back(c.name);
  EXPECT_EQ(set, (std::vector<std::string>{"SatbildBt", "SmTerraxSatBt", "NeutralKbt"}));

  // Every name of the legend map, in name order, set to its option bit.
  Ui().ClearCalls();
  mUi.InterfaceSetAllButtons(maps.mLegendMap, [](int32_t id) { return id == LegKanaeleBt || id == SatbildBt; });
  const std::vector<SCall> all = Ui().CallsOf(EZ3DcomSetButtonState);
  ASSERT_EQ(all.size(), 30u);
  for (size_t i = 1; i < all.size(); ++i) EXPECT_LT(all[i - 1].name, all[i].name);
  int pressed = 0;
  for (const SCall& c : all) pressed += c.flags;
  EXPECT_EQ(pressed, 2);
  EXPECT_TRUE(Ui().buttons["LegKan\xC3\xA4leBt"]);
  EXPECT_TRUE(Ui().buttons["SatbildBt"]);
  EXPECT_FALSE(Ui().buttons["PhysischKbt"]);
}

TEST_F(InterfaceTest, TextFieldsColoursFocusAndHover) {
  Ui().placed = {"SuchFld", "CUSER"};
  mUi.SetTextFieldText("SuchFld", "Berlin");
  EXPECT_EQ(mUi.GetTextFieldText("SuchFld"), "Berlin");
  EXPECT_EQ(mUi.GetTextFieldText("Nichts"), "?");
  mUi.SetTextFocus("SuchFld");
  ASSERT_EQ(Ui().CallsOf(EZ3DcomSetFocus).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetFocus)[0].name, "SuchFld");
  const float rgba[4] = {1, 0, 0.5f, 1};
  mUi.SetColor("CUSER", rgba);
  ASSERT_EQ(Ui().CallsOf(EZ3DcomSetColor).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomSetColor)[0].floats, std::vector<float>(rgba, rgba + 4));
  Ui().hovered = 0;
  EXPECT_FALSE(mUi.IsMouseOverInterface(300, 40));
  Ui().hovered = 1;
  EXPECT_TRUE(mUi.IsMouseOverInterface(301, 41));
  const std::vector<SCall> moves = Ui().CallsOf(EZ3DcomMouseMove);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[1].x, 301.0f);
  EXPECT_EQ(moves[1].y, 41.0f);
  mUi.ShowMainKnot();
  ASSERT_EQ(Ui().CallsOf(EZ3DcomActivateKnot).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomActivateKnot)[0].name, "MainKnot");
  Ui().tabMinoTexture = 17;
  EXPECT_EQ(mUi.GetSignTableauTexture(), 17);
}

TEST_F(InterfaceTest, AltitudeTexts) {
  const struct {
    double km;
    const char* text;
  } cases[] = {{5.0, "5km"}, {4.9996, "5000m"}, {12800.0, "12800km"}, {0.0004, "0m"},
               {4.2, "4200m"}, {5.5, "6km"},   {123.4, "123km"},    {0.3, "300m"}};
  for (const auto& c : cases) EXPECT_EQ(CZ3DReslistInterface::AltitudeText(c.km), c.text) << c.km;
}

TEST_F(InterfaceTest, ZoomSliderFollowsTheAltitude) {
  RegisterAll();
  const struct {
    double km;
    float value;
  } cases[] = {{0.1, 0.0f}, {0.29, 0.0f}, {0.3, 0.0f}, {12800.3, 1.0f}, {400.3, 0.5f}};
  for (const auto& c : cases) {
    Ui().ClearCalls();
    mUi.UpdateZoomSlider(c.km);
    const std::vector<SCall> sent = Ui().CallsOf(EZ3DcomSetSliderValue);
    ASSERT_EQ(sent.size(), 1u) << c.km;
    EXPECT_EQ(sent[0].object, Ui().AddressOf("ZoomButton2"));
    EXPECT_NEAR(sent[0].x, c.value, 1e-4) << c.km;
  }
  for (double km : {0.0, -1.0}) {
    Ui().ClearCalls();
    mUi.UpdateZoomSlider(km);
    EXPECT_TRUE(Ui().calls.empty()) << km;
  }
}

TEST_F(InterfaceTest, RingTurnsToMinusTheHeading) {
  RegisterAll();
  mUi.SetHeading(30.0);
  const std::vector<SCall> sent = Ui().CallsOf(EZ3DcomSetImageAngle);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].object, Ui().AddressOf("TerraxRing"));
  EXPECT_EQ(sent[0].floats, std::vector<float>{-30.0f});
}

TEST_F(InterfaceTest, DrawInterfaceSetsTheLinesAndKeepsThoseOfEmptyTexts) {
  mUi.DrawInterface(100.0, "debug", "status");
  EXPECT_TRUE(Ui().calls.empty()) << "nothing before the references are registered";
  RegisterAll();
  mUi.DrawInterface(4.9996, "", "");
  std::vector<SCall> strings = Ui().CallsOf(EZ3DcomSetString);
  ASSERT_EQ(strings.size(), 1u);
  EXPECT_EQ(strings[0].object, Ui().AddressOf("H\xF6heStr"));
  EXPECT_EQ(strings[0].text, "5000m");
  EXPECT_EQ(Ui().CallsOf(EZ3DcomDraw).size(), 1u);
  Ui().ClearCalls();
  mUi.DrawInterface(12000.0, "Kacheln: 3", "Bereit");
  strings = Ui().CallsOf(EZ3DcomSetString);
  ASSERT_EQ(strings.size(), 3u);
  EXPECT_EQ(strings[0].text, "12000km");
  EXPECT_EQ(strings[1].object, Ui().AddressOf("DebugStr"));
  EXPECT_EQ(strings[1].text, "Kacheln: 3");
  EXPECT_EQ(strings[2].object, Ui().AddressOf("StatusStr"));
  EXPECT_EQ(strings[2].text, "Bereit");
  EXPECT_EQ(Ui().calls.back().code, static_cast<uint32_t>(EZ3DcomDraw));
  Ui().ClearCalls();
  mUi.DrawBackdraw();
  ASSERT_EQ(Ui().calls.size(), 1u);
  EXPECT_EQ(Ui().calls[0].code, static_cast<uint32_t>(EZ3DcomDrawBackdraw));
}

// ---- deferred events

TEST_F(InterfaceTest, ButtonReleaseComesInTheTickItWasQueuedFor) {
  Ui().placed = {"OkButtonGE"};
  Ui().buttons["OkButtonGE"] = 1;
  CInterfaceEventQueue queue;
  queue.QueueButtonRelease("OkButtonGE", 15);
  for (int tick = 1; tick <= 14; ++tick) EXPECT_FALSE(queue.ProcessEvents(mUi)) << tick;
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomReleaseButton).empty());
  EXPECT_TRUE(queue.ProcessEvents(mUi));
  ASSERT_EQ(Ui().CallsOf(EZ3DcomReleaseButton).size(), 1u);
  EXPECT_EQ(Ui().CallsOf(EZ3DcomReleaseButton)[0].name, "OkButtonGE");
  EXPECT_EQ(queue.Events().size(), 1u);
  EXPECT_EQ(queue.Events()[0].mType, EEVENT_FINISHED);
  EXPECT_EQ(queue.Events()[0].mButtonRelease, nullptr);
  EXPECT_FALSE(queue.ProcessEvents(mUi));  // the dead entry is dropped
  EXPECT_TRUE(queue.Events().empty());
  EXPECT_EQ(Ui().CallsOf(EZ3DcomReleaseButton).size(), 1u);
}

TEST_F(InterfaceTest, BlinkTogglesEveryPeriodAndEndsSwitchedOff) {
  Ui().placed = {"MnkFadenkreuz"};
  CInterfaceEventQueue queue;
  queue.QueueBlink("MnkFadenkreuz", 3, 3, 10);
  std::vector<int> actingTicks;
  for (int tick = 1; tick <= 40; ++tick)
    if (queue.ProcessEvents(mUi)) actingTicks.push_back(tick);
  EXPECT_EQ(actingTicks, (std::vector<int>{3, 6, 9, 12, 15, 18, 21, 24, 27, 30}));
  std::vector<uint32_t> codes;
  for (const SCall& c : Ui().calls) {
    EXPECT_EQ(c.name, "MnkFadenkreuz");
    codes.push_back(c.code);
  }
  // Nine blinks left after the first toggle: on while the count is odd; the tenth switches it off.
  const uint32_t on = EZ3DcomActivate, off = EZ3DcomDeactivate;
  EXPECT_EQ(codes, (std::vector<uint32_t>{on, off, on, off, on, off, on, off, on, off}));
  EXPECT_TRUE(queue.Events().empty());
}

TEST_F(InterfaceTest, DeadEntriesInTheMiddleStayUntilTheyAreLast) {
  Ui().placed = {"A", "B"};
  CInterfaceEventQueue queue;
  queue.QueueButtonRelease("A", 1);
  queue.QueueButtonRelease("B", 3);
  EXPECT_TRUE(queue.ProcessEvents(mUi));  // A released
  EXPECT_FALSE(queue.ProcessEvents(mUi));
  EXPECT_EQ(queue.Events().size(), 2u);
  EXPECT_EQ(queue.Events()[0].mType, EEVENT_FINISHED);
  EXPECT_TRUE(queue.ProcessEvents(mUi));  // B released
  EXPECT_FALSE(queue.ProcessEvents(mUi));  // both dead entries are trailing now
  EXPECT_TRUE(queue.Events().empty());
}

TEST_F(InterfaceTest, QueuedNamesAreCutTo63Bytes) {
  const std::string longName(70, 'N');
  CInterfaceEventQueue queue;
  queue.QueueButtonRelease(longName.c_str(), 1);
  queue.QueueBlink(longName.c_str(), 1, 1, 1);
  EXPECT_EQ(std::string(queue.Events()[0].mButtonRelease->mName), std::string(63, 'N'));
  EXPECT_EQ(std::string(queue.Events()[1].mBlink->mName), std::string(63, 'N'));
  queue.ProcessEvents(mUi);
  for (const SCall& c : Ui().calls) EXPECT_EQ(c.name, std::string(63, 'N'));
}

TEST_F(InterfaceTest, CountsOfZeroOrLessActAtTheNextTick) {
  Ui().placed = {"A", "K"};
  CInterfaceEventQueue queue;
  queue.QueueButtonRelease("A", 0);
  queue.QueueBlink("K", 0, -5, 0);
  EXPECT_TRUE(queue.ProcessEvents(mUi));
  EXPECT_EQ(Ui().CallsOf(EZ3DcomReleaseButton).size(), 1u);
  ASSERT_EQ(Ui().CallsOf(EZ3DcomDeactivate).size(), 1u);
  EXPECT_FALSE(queue.ProcessEvents(mUi));
  EXPECT_TRUE(queue.Events().empty());
  queue.QueueButtonRelease("A", INT32_MIN);
  EXPECT_TRUE(queue.ProcessEvents(mUi));
}
