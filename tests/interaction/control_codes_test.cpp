// Control codes (WM_USER+1), typed characters and the search field, the close request, the sound,
// the animation state and the crosshair with the marks on the small orientation globe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "graphics/GLHeaders.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/support/OffscreenContext.h"

namespace {

using standins::CallsOf;

class ControlCodes : public ToolsTest {
 protected:
  // A stroke of that many points appended to the drawing.
  static CVertexList* Stroke(CGL_DrawLine& drawing, int points) {
    // The first coordinate rises by one from 90, so three points have 90, 91 and 92, with the
    // second fixed at -40. The pointer is returned so that a test can make the stroke the current
    // one in mAktLine.
    auto* s = new CVertexList;
    const float blue[4] = {0, 0, 1, 1};
    s->Init(blue, 25.0, 25.0);
    for (int i = 0; i < points; ++i) s->AddVertex(90.0 + i, -40.0, 0, 0);
    drawing.AppendVertexList(s);
    return s;
  }
};

// Each of these codes does three things: it switches the layer, writes its option bit and draws
// one frame. A value counts as on when it is not zero, which is why 7 is sent and recorded as 1.
TEST_F(ControlCodes, LayerCodesSwitchTheLineLayerAndItsOptionBit) {
  const struct {
    uint32_t code;
    int layer;
    int bit;
  } cases[] = {{29, 10, 5},  {34, 0, 9},   {36, 8, 43},  {39, 3, 22}, {40, 4, 23}, {41, 5, 24},
               {42, 6, 25},  {43, 7, 26},  {44, 11, 27}, {47, 1, 18}, {54, 2, 47}, {59, 9, 52}};
  for (const auto& c : cases) {
    for (intptr_t value : {7, 0}) {
      standins::Reset();
      // The bit starts out opposite to the expected result, so the later check fails if OnGmsg
      // leaves it alone.
      mGlobe->SetOption(c.bit, value == 0);
      mGlobe->OnGmsg(c.code, value);
      EXPECT_EQ(CallsOf("SetLineLayer"),
                std::vector<std::string>{"SetLineLayer " + std::to_string(c.layer) + (value ? " 1" : " 0")})
          << c.code;
      EXPECT_EQ(mGlobe->IsOption(c.bit), value != 0) << c.code;
      EXPECT_TRUE(CallsOf("StopTextureThread").empty()) << "the worker is not stopped for a layer";
      EXPECT_EQ(standins::gFrames[0], 1) << c.code;
    }
  }
}

// Codes 1 and 2 act on the first two poly lines, 48 on the urban areas. Code 48 keeps the option
// and the visible flag in step, both when it switches on and when it switches off.
TEST_F(ControlCodes, OverlayObjectsChangeOnlyTheirVisibleFlags) {
  mGlobe->OnGmsg(1, 1);
  mGlobe->OnGmsg(2, 0);
  mGlobe->OnGmsg(48, 1);
  EXPECT_TRUE(mGlobe->mPolyLines[0].mFlags & OBJ_VISIBLE);
  EXPECT_FALSE(mGlobe->mPolyLines[1].mFlags & OBJ_VISIBLE);
  EXPECT_TRUE(mGlobe->mSprawls.mFlags & OBJ_VISIBLE);
  EXPECT_TRUE(mGlobe->IsOption(OPTION_URBANSPRAWLS));
  EXPECT_FALSE(mGlobe->mSprawlsLoaded) << "the urban areas are loaded by their button only";
  mGlobe->OnGmsg(0, 1);
  EXPECT_TRUE(mGlobe->IsOption(0));
  mGlobe->OnGmsg(48, 0);
  EXPECT_FALSE(mGlobe->mSprawls.mFlags & OBJ_VISIBLE);
  EXPECT_FALSE(mGlobe->IsOption(OPTION_URBANSPRAWLS));
}

// Codes 3 to 7 and 8 to 12 start the same five animations in the same order; on the filled slots
// the first group is seen to set the animated flag and the second the visible flag. The start goes
// out for value 0 as well, as codes 9 and 11 show.
TEST_F(ControlCodes, AnimationCodesStartTheirAnimationAndSetTheSlotsFlags) {
  CGL_MovedObject clouds, cyclone;
  mGlobe->mAnimationSlots[1] = &clouds;
  mGlobe->mAnimationSlots[2] = &cyclone;
  const struct {
    uint32_t code;
    intptr_t value;
    const char* start;
  } cases[] = {{3, 1, "StartAnimation 0"}, {4, 1, "StartAnimation 1"}, {5, 1, "StartAnimation 7"},
               {6, 1, "StartAnimation 6"}, {7, 1, "StartAnimation 2"}, {8, 1, "StartAnimation 0"},
               {9, 0, "StartAnimation 1"}, {10, 1, "StartAnimation 7"}, {11, 0, "StartAnimation 6"},
               {12, 1, "StartAnimation 2"}, {13, 1, "StartAnimation 4"}, {14, 1, "StartAnimation 3"}};
  for (const auto& c : cases) {
    standins::Reset();
    mGlobe->OnGmsg(c.code, c.value);
    EXPECT_EQ(CallsOf("StartAnimation"), std::vector<std::string>{c.start}) << c.code;
  }
  // 5 and 6 animated the filled slots, 10 showed slot 2's object, 11 hid slot 3's; slot 1 is empty.
  EXPECT_TRUE(clouds.mFlags & OBJ_ANIMATED);
  EXPECT_TRUE(cyclone.mFlags & OBJ_ANIMATED);
  EXPECT_TRUE(clouds.mFlags & OBJ_VISIBLE);
  EXPECT_FALSE(cyclone.mFlags & OBJ_VISIBLE);
  mGlobe->OnGmsg(5, 0);
  EXPECT_FALSE(clouds.mFlags & OBJ_ANIMATED);
}

// The object needs both bits: with 0x200000 alone the state goes off again. UpdateAnimationState
// works the state out afresh, so it can fall as well as rise.
TEST_F(ControlCodes, TheAnimationStateNeedsOption58AndBothAnimationFlags) {
  C3DObjectListElem* plane = mGlobe->m3DObjectLists[2].AddTail();
  plane->mFlags = 0x200000 | 0x800000;
  mGlobe->UpdateAnimationState();
  EXPECT_FALSE(mGlobe->mObjectAnimation) << "without option 58";
  mGlobe->SetOption(OPTION_3DOBJECTS, true);
  mGlobe->UpdateAnimationState();
  EXPECT_TRUE(mGlobe->mObjectAnimation);
  plane->mFlags = 0x200000;
  mGlobe->UpdateAnimationState();
  EXPECT_FALSE(mGlobe->mObjectAnimation);
  // The plane still lacks its second bit here, so the patch alone turns the state on.
  CGL_TexturePatchElem* patch = mGlobe->mTexturePatches.AddTail();
  patch->mFlags = 0x200000 | 0x800000;
  mGlobe->UpdateAnimationState();
  EXPECT_TRUE(mGlobe->mObjectAnimation);
}

TEST_F(ControlCodes, WidthAndKindGoToTheCurrentDrawingButTheLineKindToThePens) {
  // The value is in tenths: 25 becomes a width of 2.5, and 10 becomes 1. Without measuring, the
  // current drawing is the pen drawing.
  mGlobe->OnGmsg(18, 25);
  EXPECT_FLOAT_EQ(mGlobe->mDrawLine.mWidth, 2.5f);
  mGlobe->mAktDrawLine = &mGlobe->mMeasureDrawing;  // measuring
  mGlobe->mMeasureDrawing.mKind = DRAWMODE_LINE;
  // Code 22 writes to the pen drawing although measuring is on; the measuring drawing was given
  // this kind beforehand, so its check only shows that it stays so. Codes 21 and 23 follow
  // mAktDrawLine instead.
  mGlobe->OnGmsg(22, 1);
  EXPECT_EQ(mGlobe->mDrawLine.mKind, DRAWMODE_LINE);
  EXPECT_EQ(mGlobe->mMeasureDrawing.mKind, DRAWMODE_LINE);
  mGlobe->OnGmsg(21, 1);
  EXPECT_EQ(mGlobe->mMeasureDrawing.mKind, DRAWMODE_FREEHAND);
  EXPECT_EQ(mGlobe->mDrawLine.mKind, DRAWMODE_LINE);
  mGlobe->OnGmsg(23, 1);
  EXPECT_EQ(mGlobe->mMeasureDrawing.mKind, DRAWMODE_ARROW);
  mGlobe->OnGmsg(18, 10);
  EXPECT_FLOAT_EQ(mGlobe->mMeasureDrawing.mWidth, 1.0f);
  EXPECT_FLOAT_EQ(mGlobe->mDrawLine.mWidth, 2.5f);
}

TEST_F(ControlCodes, TheLastPenStrokeGoesAndTheCurrentStrokeIsNeverLeftDangling) {
  mGlobe->OnGmsg(16, 0);
  EXPECT_EQ(standins::gFrames[0], 1) << "no stroke: only the frame";
  Stroke(mGlobe->mDrawLine, 3);
  // The last stroke is also the current one, so removing it must clear mAktLine, which would
  // otherwise point at a stroke no longer in the drawing.
  mGlobe->mAktLine = Stroke(mGlobe->mDrawLine, 2);
  mGlobe->OnGmsg(16, 0);
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 1);
  EXPECT_EQ(mGlobe->mAktLine, nullptr);
}

// The first code 17 finds strokes and circles and clears only those. The hovered object's turn
// comes when a later code finds nothing drawn, so removing both takes two codes.
TEST_F(ControlCodes, ClearAllRemovesTheDrawingsAndMeasuringOrElseTheHoveredObject) {
  Stroke(mGlobe->mDrawLine, 3);
  Stroke(mGlobe->mMeasureDrawing, 2);
  mGlobe->mMessKreisList.NewCircle();
  mGlobe->mAktMessKreis = mGlobe->mMessKreisList.NewCircle();
  C3DObjectListElem* plane = mGlobe->m3DObjectLists[2].AddTail();
  plane->mObjectId = 77;
  mGlobe->mHoveredObject = plane;
  mGlobe->OnGmsg(17, 0);
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 0);
  EXPECT_EQ(mGlobe->mMeasureDrawing.GetLineCount(), 0);
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 0);
  EXPECT_EQ(mGlobe->mAktMessKreis, nullptr);
  EXPECT_EQ(mGlobe->m3DObjectLists[2].Count(), 1) << "with strokes the object stays";

  // Now nothing is drawn: the hovered object goes, from the list that holds it.
  mGlobe->SetOption(OPTION_3DOBJECTS, true);
  plane->mFlags = 0x200000 | 0x800000;
  // Set by hand, so the false expected below can come only from the state being worked out again
  // after the deletion.
  mGlobe->mObjectAnimation = true;
  mGlobe->OnGmsg(17, 0);
  EXPECT_EQ(mGlobe->m3DObjectLists[2].Count(), 0);
  EXPECT_EQ(mGlobe->mHoveredObject, nullptr);
  EXPECT_FALSE(mGlobe->mObjectAnimation) << "the animation state follows a deletion from the third list";
  CGL_TexturePatchElem* patch = mGlobe->mTexturePatches.AddTail();
  mGlobe->mHoveredTexturePatch = patch;
  mGlobe->OnGmsg(17, 0);
  EXPECT_EQ(mGlobe->mTexturePatches.Count(), 0);
  EXPECT_EQ(mGlobe->mHoveredTexturePatch, nullptr);
  mGlobe->OnGmsg(17, 0);
  EXPECT_EQ(standins::gFrames[0], 4) << "each code ends with a frame, also with nothing to remove";
}

TEST_F(ControlCodes, ContextReadyByteAndUnknownCodesOnlyDrawAFrame) {
  mGlobe->mOpenGL->mContextReady = true;
  mGlobe->OnGmsg(28, 0);
  EXPECT_FALSE(mGlobe->mOpenGL->mContextReady);
  mGlobe->OnGmsg(28, 3);
  EXPECT_TRUE(mGlobe->mOpenGL->mContextReady);
  Ui().ClearCalls();
  for (uintptr_t code : {15u, 19u, 60u, 1000u}) mGlobe->OnGmsg(code, 1);
  // The largest possible code must fall through like the others and not end up as an index.
  mGlobe->OnGmsg(static_cast<uintptr_t>(-1), 1);
  // Two frames for code 28, four for the loop, one for the largest code.
  EXPECT_EQ(standins::gFrames[0], 7);
  EXPECT_TRUE(standins::gCalls.empty());
  EXPECT_EQ(mGlobe->mTerraxFlags[0] | mGlobe->mTerraxFlags[1] | mGlobe->mTerraxFlags[2], 0u);
}

TEST_F(ControlCodes, SoundOnPlaysTheRememberedFileLoopingAndOffLeavesNothingPlaying) {
  mGlobe->OnGmsg(32, 1);
  EXPECT_TRUE(mGlobe->mSoundOn);
  EXPECT_TRUE(standins::gSounds.empty()) << "no file remembered: nothing plays";
  mGlobe->PlaySound("files/musik.wav");
  EXPECT_EQ(standins::gSounds, std::vector<std::string>{"files/musik.wav loop"});
  mGlobe->OnGmsg(32, 0);
  EXPECT_FALSE(mGlobe->mSoundOn);
  EXPECT_EQ(standins::gSounds.back(), "stop");
  // The null does not replace the remembered file either: the next code 32 plays it again.
  mGlobe->PlaySound(nullptr);
  EXPECT_EQ(standins::gSounds.size(), 2u) << "with the sound off nothing plays";
  mGlobe->OnGmsg(32, 1);
  EXPECT_EQ(standins::gSounds.back(), "files/musik.wav loop");
}

// WmChar passes a character to the focused field and draws a frame; without a focused field it
// does neither. Enter (13) takes the focus away in each case here, but starts PlaceSearch only
// from a SuchFld that holds text.
TEST_F(ControlCodes, CharactersGoToTheFocusedFieldAndEnterInTheSearchFieldSearches) {
  mGlobe->WmChar('a', 0);
  EXPECT_EQ(standins::gFrames[0], 0) << "no focused field: nothing, no frame either";
  EXPECT_TRUE(Ui().keys.empty());

  Ui().placed.insert("SuchFld");
  Ui().focused = "SuchFld";
  mGlobe->WmChar(0x1E4, 0);  // only the low byte counts
  EXPECT_EQ(Ui().keys, std::vector<int>{0xE4});
  EXPECT_EQ(standins::gFrames[0], 1);

  mGlobe->WmChar(13, 0);
  EXPECT_TRUE(Ui().focused.empty()) << "an empty search field loses the focus";
  EXPECT_TRUE(CallsOf("PlaceSearch").empty());

  Ui().focused = "SuchFld";
  Ui().texts["SuchFld"] = "Berlin";
  mGlobe->WmChar(13, 0);
  EXPECT_EQ(CallsOf("PlaceSearch"), std::vector<std::string>{"PlaceSearch Berlin"});
  EXPECT_TRUE(Ui().focused.empty());

  Ui().placed.insert("UsrLegTxt01");
  Ui().focused = "UsrLegTxt01";
  // The same text as before, so only the field's name can make the difference; the count stays at
  // 1 from the search above.
  Ui().texts["UsrLegTxt01"] = "Berlin";
  mGlobe->WmChar(13, 0);
  EXPECT_EQ(CallsOf("PlaceSearch").size(), 1u) << "Enter in another field only drops the focus";
  EXPECT_TRUE(Ui().focused.empty());
}

TEST_F(ControlCodes, TheCloseRequestShowsTheEndScreen) {
  Ui().knots = {"EndKnot"};
  mGlobe->mSmartBoardMode = 3;
  mGlobe->OnCloseRequest();
  EXPECT_EQ(mGlobe->mRenderMode, 2);
  EXPECT_EQ(mGlobe->mRefreshCountdown, 1000000);
  EXPECT_EQ(mGlobe->mSmartBoardMode, 0);
  EXPECT_EQ(CallsOf("StopTextureThread").size(), 1u);
  EXPECT_FALSE(gQuitRequested);
  EXPECT_EQ(Names(EZ3DcomDeactivateKnot),
            (std::vector<std::string>{"SuchlistKnot", "DokulistKnot", "TranspSliderKnot", "SmartBoardKnot"}));
  EXPECT_EQ(Names(EZ3DcomResetRadioGroup), std::vector<std::string>{"ToolButton"});
  EXPECT_EQ(Names(EZ3DcomActivateKnot), std::vector<std::string>{"EndKnot"});
  EXPECT_EQ(Names(EZ3DcomLoadTableau), std::vector<std::string>{"TabEnd"});
  // The knots change before the layout, the tableau after it.
  std::vector<uint32_t> order;
  for (const testui::SCall& c : Ui().calls)
    if (c.code == EZ3DcomActivateKnot || c.code == EZ3DcomAdjust || c.code == EZ3DcomLoadTableau) order.push_back(c.code);
  EXPECT_EQ(order, (std::vector<uint32_t>{EZ3DcomActivateKnot, EZ3DcomAdjust, EZ3DcomLoadTableau}));
  EXPECT_EQ(standins::gFrames[2], 1) << "the black screen with the interface";
  EXPECT_TRUE(standins::gMessages.empty());
}

TEST_F(ControlCodes, TheCloseRequestEndsAFlightAndInPrintModeQuitsAsWell) {
  gFlightMode = true;
  gContext.mPrintGL = true;
  mGlobe->OnCloseRequest();
  EXPECT_FALSE(gFlightMode);
  EXPECT_TRUE(gQuitRequested);
  EXPECT_EQ(mGlobe->mRenderMode, 2) << "the end screen's steps run all the same";
  gContext.mPrintGL = false;
}

// The crosshair and the orientation globe's marks, drawn into the 2D pass of a 1280 x 800 frame.
class Crosshair : public ControlCodes {
 protected:
  // The colour of a line through the integer point: a line along a pixel edge lights the pixels on
  // one side of it, (x, y) or (x - 1, y - 1) by the rasteriser's rule.
  static uint32_t LineAt(const testsupport::CPixels& p, int x, int y) {
    // Tries the four pixels that touch the point and returns the first that is not black. Zero
    // therefore means that all four are dark: for (640, 368) these are x 639 and 640 with y 367
    // and 368.
    const uint32_t here = testsupport::Rgb(p.AtGL(x, y));
    return here ? here : testsupport::Rgb(p.AtGL(x - 1, y - 1)) ? testsupport::Rgb(p.AtGL(x - 1, y - 1))
                 : testsupport::Rgb(p.AtGL(x, y - 1))            ? testsupport::Rgb(p.AtGL(x, y - 1))
                                                                 : testsupport::Rgb(p.AtGL(x - 1, y));
  }

  // One unit is one pixel with the origin at the lower left, so test points and drawn coordinates
  // agree. The altitude has to be in gContext before DrawCrosshair runs, as the call takes no
  // arguments.
  testsupport::CPixels Draw(float altitude) {
    gContext.gZoomDistanceKm = altitude;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, kWidth, 0, kHeight, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    // Switched on beforehand so that a test can check that DrawCrosshair leaves it on.
    glEnable(GL_LIGHTING);
    DrawCrosshair();
    testsupport::CPixels p;
    p.Grab(kWidth, kHeight);
    return p;
  }
};

TEST_F(Crosshair, RedLinesThroughTheViewCentreAboveTheBar) {
  mGlobe->mOpenGL->mBarHeight = 64;
  const testsupport::CPixels p = Draw(12800);
  // Half of the 64 pixel bar is taken off the middle height: 400 - 32 = 368.
  const int cx = 640, cy = 400 - 32;
  for (int d : {-15, -5, 5, 15}) {
    EXPECT_EQ(LineAt(p, cx + d, cy), 0xFF0000u) << d;
    EXPECT_EQ(LineAt(p, cx, cy + d), 0xFF0000u) << d;
  }
  // The arms are lit 15 units from the centre and dark at 18; the next point, three units off on
  // both axes, shows that nothing is filled between them.
  EXPECT_EQ(LineAt(p, cx + 18, cy), 0u);
  EXPECT_EQ(LineAt(p, cx + 3, cy + 3), 0u);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(Crosshair, TheSeenAreaOnTheOrientationGlobeBelow6400KmAndTheFlightsCross) {
  // At 3200 km: s = 0.25, h = 22.5, w = 1.6 x 22.5 = 36; x0 = 1061, y0 = 749.
  testsupport::CPixels p = Draw(3200);
  // The first point is half the width along the top edge, 1061 + 18; the second lies on the left
  // edge, which runs from 749 down to 726.5. The third is inside and dark, so the mark is an
  // outline.
  EXPECT_EQ(LineAt(p, 1079, 749), 0xCCCCCCu);
  EXPECT_EQ(LineAt(p, 1061, 740), 0xCCCCCCu);
  EXPECT_EQ(LineAt(p, 1079, 740), 0u);
  EXPECT_EQ(LineAt(p, 1080, 736), 0u) << "no flight cross";

  p = Draw(6400);
  EXPECT_EQ(LineAt(p, 1079, 749), 0u) << "at 6400 km no mark";

  mGlobe->mSmartBoardMode = 1;
  p = Draw(3200);
  EXPECT_EQ(LineAt(p, 1079, 749), 0u) << "not in a panel mode";
  mGlobe->mSmartBoardMode = 0;

  // The altitude is that of the rectangle's case, so the flight flag alone changes the mark.
  gFlightMode = true;
  p = Draw(3200);
  EXPECT_EQ(LineAt(p, 1080, 736), 0xFF0000u);
  EXPECT_EQ(LineAt(p, 1078, 736), 0xFF0000u);
  EXPECT_EQ(LineAt(p, 1080, 740), 0xFF0000u);
  EXPECT_EQ(LineAt(p, 1079, 749), 0u) << "the cross instead of the rectangle";

  gFlightMode = false;
  p = Draw(3200);
  EXPECT_EQ(LineAt(p, 640 + 8, 400), 0xFF0000u);
  // A count of zero hides the crosshair itself; the same point was red one step before.
  mGlobe->mCrosshairCount = 0;
  p = Draw(3200);
  EXPECT_EQ(LineAt(p, 640 + 8, 400), 0u);
}

}  // namespace
