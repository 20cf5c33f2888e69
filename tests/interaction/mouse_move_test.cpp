// Pointer moves: hover, the drags of the left button, the right button's turn, the controls held by
// the pointer (zoom and tilt sliders, compass ring, list sliders, dialog title bars) and the wheel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "interaction/PowerCurve.h"
#include "interaction/ViewAngles.h"
#include "tests/interaction/ToolGlobe.h"

namespace {

using standins::CallsOf;

class MouseMove : public ToolsTest {
 protected:
  void Move(int x, int y) { mGlobe->MouseMove(Point(x, y)); }
  // A press on the globe (the press handling's state), then moves.
  void Press(int x, int y) { mGlobe->LeftButtonDown(Point(x, y)); }
  // A control held by the press, as the press records it.
  void Hold(const char* name, float grabX = 0, float grabY = 0) {
    Ui().placed.insert(name);
    gDraggedControl.mName = name;
    gDraggedControl.mObject = Ui().AddressOf(name);
    mGlobe->mGrabX = grabX;
    mGlobe->mGrabY = grabY;
  }
};

TEST_F(MouseMove, ALeftDragOnTheGlobeTurnsItByAQuarterOfTheTurnFactorPerPixel) {
  Press(100, 100);
  Move(108, 96);
  // turn factor 12800 x 0.000125 = 1.6
  EXPECT_EQ(CallsOf("RotateGlobe"), std::vector<std::string>{"RotateGlobe 3.2 1.6"});
  EXPECT_TRUE(mGlobe->mTurning);
  EXPECT_TRUE(mGlobe->mMoved);
  EXPECT_EQ(standins::gFrames[0], 1);
  Move(108, 96);
  EXPECT_EQ(CallsOf("RotateGlobe").size(), 1u) << "no movement, nothing";
}

TEST_F(MouseMove, AJumpOfMoreThan500PixelsTurnsNothing) {
  mGlobe->mRightDrag = true;
  Move(10, 10);
  standins::Reset();
  Move(511, 10);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
  EXPECT_EQ(mGlobe->mPrevX, 511);
  Move(11, 10);  // exactly 500 back
  EXPECT_EQ(CallsOf("RotateGlobe").size(), 1u);
}

TEST_F(MouseMove, TheRightButtonTurnsAlsoWhileADrawingToolIsActive) {
  mGlobe->mStiftMode = 1;
  mGlobe->RightButtonDown(Point(50, 50));
  Move(50, 50);
  standins::Reset();
  Move(54, 50);
  EXPECT_EQ(CallsOf("RotateGlobe"), std::vector<std::string>{"RotateGlobe 1.6 0"});
  EXPECT_TRUE(mGlobe->mTurning);
  standins::Reset();
  mGlobe->RightButtonUp();
  EXPECT_FALSE(mGlobe->mRightDrag);
  EXPECT_FALSE(mGlobe->mTurning);
  EXPECT_EQ(standins::gFrames[0], 2) << "the next frame is drawn into both buffers";
}

TEST_F(MouseMove, HoverUpdatesTheInterfaceAndTheToolMarker) {
  Move(300, 200);
  const auto hover = Ui().CallsOf(EZ3DcomMouseMove);
  ASSERT_EQ(hover.size(), 1u);
  EXPECT_EQ(hover[0].x, 300);
  EXPECT_EQ(hover[0].y, 200);
  EXPECT_EQ(standins::gFrames[0], 0) << "nothing hovered: no frame";
  Ui().hovered = 1;
  Move(301, 200);
  EXPECT_EQ(standins::gFrames[0], 1);

  mGlobe->mStiftMode = 1;
  Move(302, 200);
  EXPECT_FALSE(mGlobe->mToolMarker) << "over the interface the marker hides";
  Ui().hovered = 0;
  mGlobe->mAktLine = reinterpret_cast<CVertexList*>(&mGlobe->mDrawLine);  // any stroke
  Move(303, 200);
  EXPECT_TRUE(mGlobe->mToolMarker);
  EXPECT_EQ(mGlobe->mAktLine, nullptr) << "a free-hand stroke ends when the pointer moves with the button up";
  EXPECT_EQ(standins::gFrames[0], 3);

  Ui().ClearCalls();
  mGlobe->mSmartBoardMode = 2;
  Move(304, 200);
  EXPECT_TRUE(Ui().CallsOf(EZ3DcomMouseMove).empty()) << "a panel mode keeps the hover";
}

TEST_F(MouseMove, APolylineKeepsItsStrokeAcrossHoverMoves) {
  mGlobe->mStiftMode = 1;
  mGlobe->mStiftFill = 2;
  CVertexList* stroke = reinterpret_cast<CVertexList*>(&mGlobe->mDrawLine);
  mGlobe->mAktLine = stroke;
  Move(10, 10);
  EXPECT_EQ(mGlobe->mAktLine, stroke);
  mGlobe->mAktLine = nullptr;
}

TEST_F(MouseMove, TheLeftDragDrawsMovesASignOrAUserTextOrTurns) {
  mGlobe->mStiftMode = 1;
  Press(100, 100);
  Move(104, 100);
  EXPECT_EQ(CallsOf("SetStiftVertex").size(), 1u);
  EXPECT_TRUE(mGlobe->mMoved);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
  mGlobe->mStiftFill = 3;
  Move(108, 100);
  EXPECT_EQ(CallsOf("SetStiftVertex").size(), 1u) << "a polygon gets its points by clicks";

  standins::Reset();
  mGlobe->mStiftMode = 0;
  mGlobe->mSignMoveMode = true;
  Move(114, 100);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
  mGlobe->mSignMoveMode = false;
  mGlobe->mTextMoveMode = true;
  CGL_TextString* text = mGlobe->mUserTexts.AddTail();
  mGlobe->mSelectedUserText = text;
  Move(120, 97);
  EXPECT_NEAR(text->mLongitude, 0.8, 1e-6) << "the selected text moves by a third of the pointer's move";
  EXPECT_NEAR(text->mLatitude, 0.4, 1e-6);
  mGlobe->mTextMoveMode = false;
  mGlobe->mObjectClicked = true;
  Move(130, 97);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty()) << "a press the interface captured turns nothing";
  mGlobe->mObjectClicked = false;
  gFlightMode = true;
  Move(140, 97);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty()) << "nor does a flight";
}

TEST_F(MouseMove, InPrintModeOnlyThePositionIsKept) {
  gContext.mPrintGL = true;
  mGlobe->mRightDrag = true;
  Move(40, 40);
  EXPECT_EQ(mGlobe->mMouseX, 40);
  EXPECT_TRUE(Ui().calls.empty());
  EXPECT_TRUE(standins::gCalls.empty());
  gContext.mPrintGL = false;
  gModalActive = true;
  Move(50, 50);
  EXPECT_EQ(mGlobe->mMouseX, 40) << "during a modal phase nothing at all";
}

TEST_F(MouseMove, TheZoomSliderFollowsItsPowerCurve) {
  Hold("ZoomButton2", 0, 4);
  const struct {
    float value;
    double lon, lat;
    double altitude;
  } cases[] = {{1.0f, 0, 0, 12800},  {0.0f, 10, 50, 0.3},   {0.0f, 0, 0, 15.0},
               {0.5f, 10, 50, 0.3 + 12799.7 * 0.03125}, {0.5f, 2.4372, 46.5264, 0.3 + 12799.7 * 0.03125},
               {0.5f, 0, 0, 15 + 12785 * 0.25}};
  int y = 300;
  for (const auto& c : cases) {
    Ui().sliderValue = c.value;
    mGlobe->mRotY = -c.lon - 90;
    mGlobe->mRotX = -c.lat;
    Press(200, y);
    Move(200, y += 3);
    EXPECT_NEAR(gContext.gZoomDistanceKm, c.altitude, 1e-3 * c.altitude) << c.value << " " << c.lon;
    const auto pixel = Ui().CallsOf(EZ3DcomSetSliderPixel);
    ASSERT_FALSE(pixel.empty());
    EXPECT_EQ(pixel.back().x, y - 4) << "the pointer less the grab offset";
  }
  EXPECT_TRUE(mGlobe->mObjectClicked);
  EXPECT_EQ(CPowerCurve(0, 1, 15, 12800, 2).Value(-1), 15) << "no power of a negative base";
}

TEST_F(MouseMove, ListSlidersScrollTheirListsAndTheOpacityControlsSetTheDocumentsAlpha) {
  const struct {
    const char* control;
    std::vector<std::string> lists;
  } cases[] = {{"SzenenSlider", {"Szenenlist"}},
               {"SignSlider", {"Signlist1", "Signlist2"}},
               {"ScrollButton1", {"Dokulist"}},
               {"SuchErgSld", {"Suchlist"}}};
  for (const auto& c : cases) {
    for (const std::string& l : c.lists) Ui().placed.insert(l);
    Ui().ClearCalls();
    Hold(c.control);
    Press(10, 10);
    Move(10, 20);
    EXPECT_EQ(Names(EZ3DcomLBSetposSlider), c.lists) << c.control;
  }
  Ui().sliderValue = 0.25f;
  Hold("TranspSlider");
  Move(30, 20);
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 0.75f);
  Hold("SmTranspBt");
  const int frames = standins::gFrames[0];
  Move(10, 20);  // 20 pixels to the left
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 0.85f);
  Move(-5000 + 5000, 20);
  EXPECT_LE(mGlobe->mDocumentOpacity, 1.0f);
  EXPECT_EQ(standins::gFrames[0], frames + 2) << "the move's own frame, none of the row";
}

TEST_F(MouseMove, DialogTitleBarsMoveTheirDialogsWithinTheWindow) {
  Ui().placed.insert("TranspSliderDlg");
  gHostBlock.mWidth = 800;
  gHostBlock.mHeight = 600;
  Hold("TransBoxSld", 10, 5);
  Press(300, 100);
  Move(700, 40);  // far right and above the bar
  const auto pos = Ui().CallsOf(EZ3DcomSetChildPos);
  ASSERT_EQ(pos.size(), 1u);
  EXPECT_EQ(pos[0].x, 520) << "800 - 280";
  EXPECT_EQ(pos[0].y, 64);
  Move(400, 500);
  Ui().ClearCalls();
  Move(405, 590);
  const auto low = Ui().CallsOf(EZ3DcomSetChildPos);
  ASSERT_EQ(low.size(), 1u);
  EXPECT_EQ(low[0].x, 395);
  EXPECT_EQ(low[0].y, 540) << "600 - 60";

  Ui().placed.insert("MinoSignDlg");
  Hold("MnkSignboxSld");
  Ui().ClearCalls();
  Move(415, 580);
  const auto moved = Ui().CallsOf(EZ3DcomMoveChildPos);
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_EQ(moved[0].x, 10);
  EXPECT_EQ(moved[0].y, -10);
}

TEST_F(MouseMove, AControlWithoutPlacementOrOfAnotherNameDoesNothing) {
  Hold("UnknownSld");
  Press(10, 10);
  Move(10, 30);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
  gDraggedControl.mObject = nullptr;
  gDraggedControl.mName = "TranspSlider";
  Move(10, 50);
  EXPECT_FLOAT_EQ(mGlobe->mDocumentOpacity, 1.0f);
  EXPECT_TRUE(CallsOf("RotateGlobe").empty());
}

TEST_F(MouseMove, PointerAnglesAroundTheRing) {
  const struct {
    int x, y;
    bool valid;
    float angle;
  } cases[] = {{110, 100, false, 0}, {100, 90, false, 0}, {111, 100, true, 90},  {100, 111, true, 0},
               {89, 100, true, 270},  {100, 89, true, 180}, {111, 111, true, 45}};
  for (const auto& c : cases) {
    float angle = -1;
    EXPECT_EQ(GetPointAngle(c.x, c.y, 100, 100, &angle), c.valid) << c.x << "," << c.y;
    if (c.valid) {
      EXPECT_NEAR(std::fmod(angle + 360, 360), c.angle, 1e-4) << c.x << "," << c.y;
    }
  }
  // Within 10 pixels of the ring's centre the drag ends until the next press.
  Hold("TurnSlider");
  const float rect[4] = {80, 80, 120, 120};
  std::copy(rect, rect + 4, Ui().imageRect);
  float angle = 0;
  EXPECT_FALSE(mGlobe->GetRingAngle(105, 105, gDraggedControl, &angle));
  EXPECT_EQ(gDraggedControl.mName, "Invalid");
}

TEST_F(MouseMove, TheRingTurnsTheHeadingIntoZeroTo360) {
  const float rect[4] = {80, 80, 120, 120};
  std::copy(rect, rect + 4, Ui().imageRect);
  Hold("TurnSlider");
  mGlobe->mRingGrabAngle = 120;  // pointer 90 - grab 120 = ring -30, heading 30
  Press(100, 100);
  Move(120, 100);
  EXPECT_NEAR(mGlobe->mRingAngle, -30, 1e-4);
  EXPECT_NEAR(mGlobe->mRotZ, 30, 1e-4);
  EXPECT_EQ(mGlobe->mRefreshCountdown, 30);
  const auto angle = Ui().CallsOf(EZ3DcomSetImageAngle);
  ASSERT_EQ(angle.size(), 1u);
  EXPECT_FLOAT_EQ(angle[0].floats[0], -30);
  mGlobe->mRingGrabAngle = 60;  // ring 30: heading -30 becomes 330
  Move(121, 100);
  EXPECT_NEAR(mGlobe->mRotZ, 330, 1e-3);
}

TEST_F(MouseMove, NormalisingTheHeadingKeepsItWithin0To360AndTurnsTheLabelsOnce) {
  const struct {
    double in, out;
    bool upsideDown;
  } cases[] = {{-30, 330, false}, {370, 10, false}, {360, 360, false}, {720, 360, false}, {91, 91, true},
               {269, 269, true},  {90, 90, false},  {-100, 260, true},  {270, 270, false}, {-1e300, 0, false}};
  for (const auto& c : cases) {
    mGlobe->mRotZ = c.in;
    mGlobe->NormalizeHeading();
    EXPECT_DOUBLE_EQ(mGlobe->mRotZ, c.out) << c.in;
    EXPECT_EQ(mGlobe->mLabelsUpsideDown, c.upsideDown) << c.in;
  }
  EXPECT_EQ(CallsOf("UpdateVisibleStrings").size(), 4u) << "once per change of the flag";
}

TEST_F(MouseMove, TheTiltSpringSliderTiltsEveryTickWithinTheAltitudesBound) {
  const struct {
    float altitude;
    float value;
    double start, after;
  } cases[] = {{29.9f, 1.0f, 69.5, 70},  {30.0f, 1.0f, 79.5, 80}, {99.9f, 1.0f, 79.5, 80}, {100.0f, 1.0f, 84.5, 85},
               {100.0f, 0.75f, 10, 10.5}, {500.0f, 0.0f, 0.5, 0},  {500.0f, 0.5f, 7, 7}};
  Hold("ZoomButton1", 0, 2);
  for (const auto& c : cases) {
    gContext.gZoomDistanceKm = c.altitude;
    Ui().sliderValue = c.value;
    mGlobe->mTilt = c.start;
    mGlobe->mPressY = 100;
    mGlobe->mMouseY = 120;
    EXPECT_TRUE(mGlobe->TiltSliderStep());
    EXPECT_NEAR(mGlobe->mTilt, c.after, 1e-9) << c.altitude << " " << c.value;
  }
  mGlobe->mMouseY = 100;
  EXPECT_FALSE(mGlobe->TiltSliderStep()) << "the pointer at the press height";
  mGlobe->EndControlDrag();
  const auto snap = Ui().CallsOf(EZ3DcomSetSliderValue);
  ASSERT_FALSE(snap.empty());
  EXPECT_EQ(snap.back().name, "ZoomButton1");
  EXPECT_FLOAT_EQ(snap.back().x, 0.5f);
  EXPECT_TRUE(gDraggedControl.mName.empty());
  EXPECT_EQ(gDraggedControl.mObject, nullptr);
  EXPECT_DOUBLE_EQ(mGlobe->mTilt, 7) << "the tilt stays where it was left";
  mGlobe->mMouseY = 140;
  EXPECT_FALSE(mGlobe->TiltSliderStep());
}

TEST_F(MouseMove, TheWheelScrollsTheLegendOrTheDocumentListElseItZooms) {
  Move(300, 400);
  gContext.gZoomDistanceKm = 1000;
  mGlobe->MouseWheel(120, true);
  EXPECT_EQ(CallsOf("DragLegend"), std::vector<std::string>{"DragLegend 300 400"});
  EXPECT_NEAR(gContext.gZoomDistanceKm, 1000 * std::pow(2, 0.25), 1e-2) << "a positive delta zooms out";
  mGlobe->mWheelStepMode = 1;
  mGlobe->MouseWheel(-120, true);
  EXPECT_NEAR(gContext.gZoomDistanceKm, 1000 * std::pow(2, 0.125), 1e-2);
  EXPECT_EQ(mGlobe->mWheelStepMode, 0);
  const auto slider = Ui().CallsOf(EZ3DcomSetSliderValue);
  ASSERT_FALSE(slider.empty()) << "the zoom slider follows the wheel";
  EXPECT_EQ(slider.back().name, "ZoomButton2");
  EXPECT_NEAR(slider.back().x, std::pow((gContext.gZoomDistanceKm - 0.3) / 12800, 0.2), 1e-5);

  Ui().hits.insert("Dokulist");
  const float before = gContext.gZoomDistanceKm;
  mGlobe->MouseWheel(120, true);
  EXPECT_NE(gContext.gZoomDistanceKm, before) << "an empty document list is not scrolled";
  mGlobe->mDocumentLists.mDocuments.resize(3);
  const float now = gContext.gZoomDistanceKm;
  mGlobe->MouseWheel(120, true);
  mGlobe->MouseWheel(-120, true);
  EXPECT_EQ(gContext.gZoomDistanceKm, now);
  const auto scroll = Ui().CallsOf(EZ3DcomLBScroll);
  ASSERT_EQ(scroll.size(), 2u);
  EXPECT_EQ(scroll[0].name, "Dokulist");
  EXPECT_EQ(scroll[0].flags, 1) << "up for a positive delta";
  EXPECT_EQ(scroll[1].flags, 0);

  standins::gLegendHit = true;
  mGlobe->MouseWheel(-240, true);
  EXPECT_EQ(CallsOf("ScrollLegend"), std::vector<std::string>{"ScrollLegend -240"});
  EXPECT_EQ(Ui().CallsOf(EZ3DcomLBScroll).size(), 2u);
}

}  // namespace
