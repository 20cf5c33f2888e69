// The mouse buttons and the element event, driven through the window's queue on the in-memory
// backend: what a click on an element, a list or the globe changes, the release's thresholds, the
// capture that keeps a drag's release, and input blocked during modal phases.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "interaction/Interaction.h"
#include "globe/LineLayers.h"
#include "tests/interaction/TerraxHarness.h"

using neighbours::Called;
using neighbours::CallsOf;
using testui::CTerraxHarness;
using testui::Ui;

namespace {

// A town record of a place search reply: longitude, latitude and population at their offsets.
std::vector<unsigned char> TownRecord(float lon, float lat, uint32_t population) {
  std::vector<unsigned char> r(kTownRecordHead + 4, 0);
  std::memcpy(&r[4], &lon, 4);
  std::memcpy(&r[8], &lat, 4);
  std::memcpy(&r[16], &population, 4);
  return r;
}

}  // namespace

TEST(MouseButtons, AClickedButtonSetsItsOptionBitAndRunsItsCommand) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  h.ClickElement("LegKan\xC3\xA4leBt", 1);
  EXPECT_TRUE(g.IsOption(LegKanaeleBt));
  EXPECT_EQ(gLineLayers[9].visible, 1) << "the canals' line layer";
  EXPECT_FALSE(g.mObjectClicked);  // cleared by the release
  neighbours::Reset();
  h.ClickElement("LegKan\xC3\xA4leBt", 0);
  EXPECT_FALSE(g.IsOption(LegKanaeleBt));
  EXPECT_EQ(gLineLayers[9].visible, 0);

  // The same name with the Windows-1252 umlaut is no button: no bit, no command.
  neighbours::Reset();
  uint32_t before[8];
  std::memcpy(before, g.mTerraxFlags, sizeof before);
  for (const char* name : {"LegKan\xE4leBt", "GibtEsNicht"}) {
    h.ClickElement(name, 1);
    EXPECT_EQ(std::memcmp(before, g.mTerraxFlags, sizeof before), 0) << name;
  }
  EXPECT_TRUE(CallsOf("SetLineLayer").empty());
  EXPECT_TRUE(CallsOf("StopTextureThread").empty());
}

TEST(MouseButtons, ThePlaceSearchListFliesDownToTheTown) {
  const struct {
    uint32_t population;
    float altitude;
    float want;
  } cases[] = {{19999, 30, 30}, {19999, 500, 40}, {20000, 500, 100}, {20000, 50, 50}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.population) + " at " + std::to_string(c.altitude));
    CTerraxHarness h;
    CTestGlobe& g = h.Globe();
    std::vector<unsigned char> town = TownRecord(13.4f, 52.5f, c.population);
    g.mOrtSuchErgebnis.mRecords = {town.data()};
    g.mOrtSuchErgebnis.mCount = 1;
    gContext.gZoomDistanceKm = c.altitude;
    Ui().selected["Suchlist"] = 0;
    g.mViewChanged = false;
    h.ClickElement("Suchlist", 0);
    EXPECT_FLOAT_EQ(gContext.gZoomDistanceKm, c.want);
    float lon = 0, lat = 0;
    CenterLonLat(static_cast<float>(g.mRotX), static_cast<float>(g.mRotY), &lon, &lat);
    EXPECT_NEAR(lon, 13.4, 1e-4);
    EXPECT_NEAR(lat, 52.5, 1e-4);
    EXPECT_TRUE(g.mViewChanged) << "the view is set anew";
    EXPECT_FALSE(Ui().CallsOf(EZ3DcomSetSliderValue).empty()) << "the zoom slider follows";
    g.mOrtSuchErgebnis.mRecords.clear();
  }
  // No selection, or a row past the result: nothing.
  for (int row : {-1, 1}) {
    CTerraxHarness h;
    std::vector<unsigned char> town = TownRecord(1, 2, 5);
    h.Globe().mOrtSuchErgebnis.mRecords = {town.data()};
    h.Globe().mOrtSuchErgebnis.mCount = 1;
    Ui().selected["Suchlist"] = row;
    h.ClickElement("Suchlist", 0);
    EXPECT_TRUE(CallsOf("Action").empty()) << row;
    h.Globe().mOrtSuchErgebnis.mRecords.clear();
  }
}

TEST(MouseButtons, TheCaseStudyLegendButtons) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  h.ClickElement("FbspLegBigBt", 1);
  EXPECT_EQ(g.mLegendMode, 3);
  EXPECT_EQ(Ui().buttons["FbspLegOnBt"], 1);
  EXPECT_EQ(Ui().buttons["FbspLegOffBt"], 0);
  h.ClickElement("FbspLegBigBt", 0);
  EXPECT_EQ(g.mLegendMode, 2);
  Ui().buttons["FbspLegBigBt"] = 1;
  h.ClickElement("FbspLegOnBt", 1);
  EXPECT_EQ(g.mLegendMode, 3);
  Ui().buttons["FbspLegBigBt"] = 0;
  h.ClickElement("FbspLegOnBt", 1);
  EXPECT_EQ(g.mLegendMode, 2);
  h.ClickElement("FbspLegOffBt", 1);
  EXPECT_EQ(g.mLegendMode, 1);
  g.mDocumentActive = 1;
  h.ClickElement("NormaleLegBt", 1);
  EXPECT_EQ(g.mDocumentActive, 0);  // the document is closed
  EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "LegendeKnot"));
  EXPECT_TRUE(Ui().Sent(EZ3DcomReleaseButton, "LegendeButton"));
}

TEST(MouseButtons, ThemeAndFederalStateButtonsRefillTheDocumentList) {
  const struct {
    const char* name;
    int theme;
    int code;
  } cases[] = {{"ThAlleBt", 0, 0},         {"ThAsienBt", 4, 0},         {"ThPolarBt", 7, 0},
               {"BlBayernBt", -1, 100751}, {"BlBaw\xFC" "Bt", -1, 100752}, {"BlTh\xFC" "rBt", -1, 100762}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CTerraxHarness h;
    CTestGlobe& g = h.Globe();
    g.mDocumentLists.mThemeIndex = 3;
    g.mSaveAtlasCode = 100750;
    h.ClickElement(c.name, 1);
    EXPECT_EQ(g.mDocumentLists.mThemeIndex, c.theme >= 0 ? c.theme : 3);
    EXPECT_EQ(g.mSaveAtlasCode, c.code ? c.code : 100750);
    EXPECT_TRUE(Ui().Sent(EZ3DcomLBClear, "Dokulist"));  // the list is refilled
  }
}

// The signs placed, newest last: "cell longitude latitude".
std::vector<std::string> Placed(const CTestGlobe& g) {
  std::vector<std::string> out;
  for (const SSignPos* s = g.mSignList.mFirst; s; s = s->mNextElem)
    out.push_back(std::to_string(s->mCell) + " " + neighbours::Number(s->mLongitude) + " " +
                  neighbours::Number(s->mLatitude));
  return out;
}

TEST(MouseButtons, ListRowsPlaceSignsAndLoadScenes) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  g.mRotX = -50;  // the view centre at 50 N, 10 E
  g.mRotY = -100;
  g.mSignRows[0] = {4, 6, 8};
  g.mSignRows[1] = {5, 7};
  Ui().selected["Signlist2"] = 1;
  h.ClickElement("Signlist2", 0);
  EXPECT_EQ(Placed(g), std::vector<std::string>{"7 10 50"});  // at the view centre
  for (int row : {-1, 2}) {
    Ui().selected["Signlist2"] = row;
    h.ClickElement("Signlist2", 0);
    EXPECT_EQ(Placed(g).size(), 1u) << row;
  }
  Ui().selected["Signlist1"] = 2;
  h.ClickElement("Signlist1", 0);
  EXPECT_EQ(Placed(g), (std::vector<std::string>{"7 10 50", "8 10 50"}));

  // A scene of the list: its file is applied, here the view it was saved with.
  g.mCenterLon = 11;
  g.mCenterLat = 47;
  g.SzeneSpeichern("Alpen");
  g.mCenterLon = 7;
  g.mCenterLat = 50;
  g.mTilt = 12;
  g.SzeneSpeichern("Rhein");
  g.mTilt = 0;
  g.mSzenenListe.SortSzenenListe(CSzenenListe::SORT_BY_NAME);
  ASSERT_EQ(g.mSzenenListe.mUserSzeneList.size(), 2u);
  Ui().selected["Szenenlist"] = 1;
  const int stops = g.mTextureThread.Stops();
  h.ClickElement("Szenenlist", 0);
  EXPECT_GT(g.mTextureThread.Stops(), stops) << "the worker stopped for the scene";
  EXPECT_EQ(g.mSzenenListe.mSzeneGeladen, "Rhein");
  EXPECT_FLOAT_EQ(g.mTilt, 12);
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(g.mRotX), static_cast<float>(g.mRotY), &lon, &lat);
  EXPECT_NEAR(lon, 7, 1e-4);
  EXPECT_NEAR(lat, 50, 1e-4);
  // A row beyond the list loads nothing.
  g.mTilt = 0;
  Ui().selected["Szenenlist"] = 2;
  const int stopsBefore = g.mTextureThread.Stops();
  h.ClickElement("Szenenlist", 0);
  EXPECT_FLOAT_EQ(g.mTilt, 0);
  EXPECT_EQ(g.mTextureThread.Stops(), stopsBefore);
}

// The release on the document list: a choice (not a drag of the list) activates the row the list
// shows selected; a row outside the list tells the user and closes the document shown before.
TEST(MouseButtons, TheDocumentListReleaseChoosesItsRow) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  g.mDocumentLists.mDocuments.resize(1);
  g.mDocumentLists.mDokulistRows = {0, 7};
  g.mDocumentActive = 1;
  g.mActiveDocument.mName = "Shown before";

  // A drag of the list chooses nothing.
  Ui().selected["Dokulist"] = 1;
  Ui().listRelease = 0;
  h.ClickElement("Dokulist", 0);
  EXPECT_TRUE(h.mBoxes.Boxes().empty());
  EXPECT_EQ(g.mDocumentActive, 1);
  EXPECT_EQ(gDraggedControl.mName, "");  // the release ended the drag

  Ui().listRelease = 1;
  h.ClickElement("Dokulist", 0);
  const std::vector<testui::SCall> asked = Ui().CallsOf(EZ3DcomLBGetSelected);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].name, "Dokulist");
  EXPECT_NE(asked[0].object, nullptr);  // the list's placement, taken at the press
  ASSERT_EQ(h.mBoxes.Boxes().size(), 1u);
  EXPECT_EQ(h.mBoxes.Boxes()[0].text, "Index-Fehler beim Aktivieren einer Velmora Karte");
  EXPECT_EQ(h.mBoxes.Boxes()[0].caption, "Velmora Minoka-Terrax");
  EXPECT_EQ(g.mDocumentActive, 0);

  // The active document is the globe's own copy: a rescan that empties the list leaves it whole.
  g.mActiveDocument.mName = "Alpen";
  g.mDocumentLists.mDocuments.clear();
  g.mDocumentLists.mDocuments.shrink_to_fit();
  EXPECT_EQ(g.mActiveDocument.mName, "Alpen");
}

TEST(MouseButtons, ASliderKeepsWhereThePointerGrabbedIt) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  Ui().positions["TranspSlider"] = {580.0f, 24.0f};
  Ui().hovered = 1;
  Ui().clickName = "TranspSlider";
  Ui().clickFlags = 4;
  h.Press(600, 30);
  EXPECT_EQ(gDraggedControl.mName, "TranspSlider");
  EXPECT_NE(gDraggedControl.mObject, nullptr);
  EXPECT_FLOAT_EQ(g.mGrabX, 20);
  EXPECT_FLOAT_EQ(g.mGrabY, 6);
  h.Release(600, 30);

  // The compass ring keeps the angle between the pointer and the ring: the pointer straight right
  // of the ring's centre is at 90 degrees.
  g.mRingAngle = 30;
  const float ring[4] = {1100, 10, 1200, 110};
  std::copy(ring, ring + 4, Ui().imageRect);
  Ui().clickName = "TurnSlider";
  h.Press(1200, 60);
  EXPECT_FLOAT_EQ(g.mRingGrabAngle, 60);
  h.Release(1200, 60);
}

TEST(MouseButtons, TheReleaseTellsAClickFromADrag) {
  const struct {
    int dx, dy, ticks;
    bool moved;
  } cases[] = {{10, 0, 0, false}, {11, 0, 0, true}, {0, -11, 0, true}, {-10, 10, 0, false}, {0, 0, 10, false},
               {0, 0, 11, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy) + " after " + std::to_string(c.ticks));
    CTerraxHarness h;
    h.Press(300, 300);
    h.Ticks(c.ticks);
    h.Release(300 + c.dx, 300 + c.dy);
    EXPECT_EQ(h.Globe().mMoved, c.moved);
  }
}

TEST(MouseButtons, AMeasuringClickStartsALegAndADragDoesNot) {
  for (int d : {19, 20}) {
    SCOPED_TRACE(d);
    CTerraxHarness h;
    CTestGlobe& g = h.Globe();
    g.InitMessmodus();
    h.Press(400, 400);
    h.Release(400 + d, 400 - d);
    EXPECT_EQ(g.mMessKreisList.GetCount(), d < 20 ? 1 : 0);
    EXPECT_EQ(g.mMeasureDrawing.GetLineCount(), d < 20 ? 1 : 0);
  }
}

TEST(MouseButtons, AClickOnTheGlobeClosesTheMenusOrStartsAPendingFlight) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  h.ClickGlobe();
  EXPECT_TRUE(Ui().Sent(EZ3DcomResetRadioGroup, "ToolButton"));
  EXPECT_TRUE(Ui().Sent(EZ3DcomResetRadioGroup, "LegendeButton"));
  EXPECT_TRUE(Ui().Sent(EZ3DcomResetButton, "OptionenButton"));
  // The press's frame and the release's, in both buffers: each draws the interface once.
  EXPECT_EQ(Ui().CallsOf(EZ3DcomDraw).size(), 3u);

  neighbours::Reset();
  Ui().ClearCalls();
  g.mFlightPending = true;
  Ui().buttons["NichtZeigenBt"] = 1;
  Ui().hovered = 0;
  Ui().clickName.clear();
  h.Press(640, 400);
  EXPECT_TRUE(gFlightMode) << "the flight starts";
  EXPECT_FALSE(g.mFlightPending);
  EXPECT_TRUE(g.IsOption(OPTION_FLUGDIALOG));
  EXPECT_TRUE(Ui().Sent(EZ3DcomDeactivate, "FlugInfoDialog"));
  EXPECT_FALSE(Ui().Sent(EZ3DcomResetButton, "OptionenButton"));
  EXPECT_TRUE(CallsOf("DrawFrame").empty());  // the press draws nothing
  h.Release(640, 400);
  gFlightMode = false;
}

TEST(MouseButtons, AClickBesideTheInterfaceLeavesTheHelpButNotTheEndScreen) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  g.mRenderMode = 1;
  h.ClickGlobe();
  EXPECT_EQ(g.mRenderMode, 0);
  EXPECT_TRUE(Ui().Sent(EZ3DcomActivateKnot, "MainKnot"));
  Ui().ClearCalls();
  g.mRenderMode = 2;
  h.ClickGlobe();
  EXPECT_EQ(g.mRenderMode, 2);
  EXPECT_FALSE(Ui().Sent(EZ3DcomActivateKnot, "MainKnot"));
}

TEST(MouseButtons, APressPicksASignOrAUserText) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  // A sign whose corners, drawn last with the identity matrices, frame the window point (100, 100)
  // counted from the bottom of the 800-pixel window.
  SSignPos* sign = new SSignPos;
  g.mSignList.AddTail(sign);
  CGL_MatObject<double>::Matrix4Identity(g.mSignModelview);
  CGL_MatObject<double>::Matrix4Identity(g.mSignProjection);
  const int32_t viewport[4] = {0, 0, 1280, 800};
  std::copy(viewport, viewport + 4, g.mSignViewport);
  const double cx = 100.0 / 640 - 1, cy = 100.0 / 400 - 1, d = 0.01;
  sign->mCorners[0] = CVector3<double>(cx - d, cy - d, 0);
  sign->mCorners[1] = CVector3<double>(cx + d, cy - d, 0);
  sign->mCorners[2] = CVector3<double>(cx + d, cy + d, 0);
  sign->mCorners[3] = CVector3<double>(cx - d, cy + d, 0);
  sign->mCornersValid = true;
  g.mUserTexts.AddUserText("Hier", nullptr, 10, 50, 0.05, 0, false)->mFlags |= LABEL_SELECTED;
  Ui().hovered = 0;
  Ui().clickName.clear();
  h.Press(100, 700);
  EXPECT_EQ(g.mSelectedSign, sign);
  EXPECT_TRUE(sign->mFlags & SIGN_SELECTED);
  EXPECT_TRUE(g.mSignMoveMode);
  EXPECT_FALSE(g.mTextMoveMode);
  EXPECT_FALSE(g.mUserTexts.mFirst->mFlags & LABEL_SELECTED);
  EXPECT_TRUE(Ui().Sent(EZ3DcomActivate, "TrimTabDlg")) << "the sign's trim shows";
  h.Release(100, 700);
  EXPECT_FALSE(g.mSignMoveMode);

  sign->mCornersValid = false;  // no sign under the pointer; the text's glyph frames the point
  CGL_TextString* text = g.mUserTexts.mFirst;
  delete[] text->mGlyphs;
  text->mGlyphs = new STextGlyph[1];
  text->mLength = 1;
  text->mGlyphs[0].mC0 = CVector3<double>(cx + d, cy + d, 0);
  text->mGlyphs[0].mC1 = CVector3<double>(cx - d, cy + d, 0);
  text->mGlyphs[0].mC2 = CVector3<double>(cx + d, cy - d, 0);
  text->mGlyphs[0].mC3 = CVector3<double>(cx - d, cy - d, 0);
  // The frames since took the real camera's matrices for the picks: back to the identity.
  CGL_MatObject<double>::Matrix4Identity(g.mSignModelview);
  CGL_MatObject<double>::Matrix4Identity(g.mSignProjection);
  std::copy(viewport, viewport + 4, g.mSignViewport);
  h.Press(100, 700);
  EXPECT_TRUE(g.mTextMoveMode);
  EXPECT_EQ(g.mSelectedUserText, text);
  EXPECT_EQ(g.mSelectedSign, nullptr);
  EXPECT_FALSE(g.mSignList.mFirst->mFlags & SIGN_SELECTED);
  h.Release(100, 700);
}

// A drag that leaves the window still gets its release: the press captures the mouse, and the
// release out there ends the drag, the held button and the capture.
TEST(MouseButtons, ADragThatLeavesTheWindowGetsItsRelease) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  Ui().hovered = 1;
  Ui().clickName = "PfeilLinksBt";
  Ui().clickFlags = 1;
  h.Press(1250, 300);
  EXPECT_TRUE(h.Mem().Captured(h.Window()));
  EXPECT_EQ(g.mHeldButton, PfeilLinksBt);
  h.Move(1300, 300);
  h.Release(1400, -20);  // right of and above the window
  EXPECT_FALSE(g.mLeftButtonDown);
  EXPECT_EQ(g.mHeldButton, 0);
  EXPECT_EQ(g.mMouseY, -20);
  EXPECT_FALSE(h.Mem().Captured(h.Window()));

  // The other buttons capture as well; the capture lasts while any button is down.
  h.RightPress(10, 10);
  h.MiddlePress(20, 20);
  EXPECT_TRUE(h.Mem().Captured(h.Window()));
  h.RightRelease(-5, -5);
  EXPECT_TRUE(h.Mem().Captured(h.Window()));
  EXPECT_FALSE(g.mRightDrag);
  h.MiddleRelease(-6, -6);
  EXPECT_FALSE(h.Mem().Captured(h.Window()));
  EXPECT_FALSE(g.mMiddleButtonDown);
}

TEST(MouseButtons, NothingHappensWhileInputIsBlocked) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  gModalActive = true;
  g.LeftButtonDown(plat::MAKELPARAM(300, 300));
  g.RightButtonDown(plat::MAKELPARAM(300, 300));
  g.MiddleButtonDown(plat::MAKELPARAM(300, 300));
  EXPECT_FALSE(g.mLeftButtonDown || g.mRightDrag || g.mMiddleButtonDown);
  EXPECT_TRUE(Ui().calls.empty());
  EXPECT_FALSE(h.Mem().Captured(h.Window()));
  gModalActive = false;
}

TEST(MouseButtons, APressTakesTheFocusFromATextFieldUnlessThePanelIsShown) {
  CTerraxHarness h;
  CTestGlobe& g = h.Globe();
  Ui().focused = "SuchFld";
  h.ClickGlobe();
  EXPECT_EQ(Ui().CallsOf(EZ3DcomKillFocus).size(), 1u);
  Ui().ClearCalls();
  g.mSmartBoardMode = 2;
  Ui().hovered = 0;
  Ui().clickName.clear();
  gDebugText.clear();
  h.Press(640, 400);
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomKillFocus).empty());
  // On the panel a press beside the interface fades the panel in; a quick release shows it at once.
  EXPECT_EQ(g.mSmartFade, 2);
  EXPECT_EQ(g.mSmartNextFade, -1);
  EXPECT_EQ(gDebugText.find("FadeMode:"), std::string::npos);
  h.Release(640, 400);
  EXPECT_EQ(g.mSmartFade, 3);
  EXPECT_NE(gDebugText.find("FadeMode:"), std::string::npos) << "the panel's state is shown";
  // A press the panel's element takes ends the stroke instead.
  g.mAktLine = new CVertexList;
  g.mDrawLine.AppendVertexList(g.mAktLine);
  h.ClickElement("SmZoomBt", 1);
  EXPECT_EQ(g.mAktLine, nullptr);
  EXPECT_EQ(g.mSmartBoardMode, 1);
}
