// The keyboard's short cuts, and the keys a focused text field takes instead.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "globe/GlobalContext.h"
#include "graphics/Host.h"
#include "interaction/PipeCommand.h"
#include "interaction/Signs.h"
#include "platform/clipboard.h"
#include "platform/dialogs.h"
#include "tests/interaction/ToolGlobe.h"
#include "tests/platform/SdlTestDevices.h"
#include "tests/support/TempFiles.h"

namespace {

using standins::CallsOf;

// Sends key codes to KeyDown and KeyUp and checks what they change in the globe, the panel, the
// clipboard and the recorded calls. While a text field has the focus, the editing keys go to it as
// codes of its own and the short cuts rest; otherwise a key runs its own action. Shift and Ctrl
// are kept in mShiftDown and mCtrlDown from press to release, so a test must press Ctrl before the
// letter, and it stays held for later presses until KeyUp. Bit 30 of the key data marks a repeat
// of a key already held.
constexpr intptr_t kRepeat = intptr_t(1) << 30;

class Keyboard : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    ASSERT_TRUE(sdltest::StartVideoAndJoysticks());
  }
  // Runs in the reverse order of SetUp. GoogleTest calls it even when the assertion in SetUp
  // fails, so Stop can follow a start that did not succeed.
  void TearDown() override {
    sdltest::Stop();
    ToolsTest::TearDown();
  }
  // The default data of 0 makes a first press; pass kRepeat for a held key.
  void Press(uintptr_t key, intptr_t data = 0) { mGlobe->KeyDown(key, data); }
  // Appends a stroke of two points as the newest line. The list is handed over to the drawing and
  // the tests do not delete it.
  static void AddStroke(CGL_DrawLine& drawing) {
    auto* s = new CVertexList;
    const float red[4] = {1, 0, 0, 1};
    s->Init(red, 25.0, 25.0);
    s->AddVertex(90, -40, 0, 0);
    s->AddVertex(91, -40, 0, 0);
    drawing.AppendVertexList(s);
  }
};

TEST_F(Keyboard, AFocusedTextFieldTakesTheEditingKeysAsItsOwnCodes) {
  Ui().focused = "SuchFld";
  const struct {
    uintptr_t key;
    int code;  // -1: nothing sent
  } cases[] = {{plat::VK_DELETE, 16}, {plat::VK_LEFT, 17}, {plat::VK_RIGHT, 18}, {plat::VK_HOME, 19},
               {plat::VK_END, 20},    {'A', -1},           {plat::VK_F2, -1},    {plat::VK_ESCAPE, -1}};
  int frames = 0;
  for (const auto& c : cases) {
    // The codes are cleared for each key, while the frame count runs on over the whole table.
    Ui().keys.clear();
    Press(c.key);
    EXPECT_EQ(Ui().keys, c.code < 0 ? std::vector<int>{} : std::vector<int>{c.code}) << c.key;
    EXPECT_EQ(standins::gFrames[0], ++frames) << "every key ends with a frame";
  }
  EXPECT_TRUE(standins::gCalls.empty()) << "Delete does not delete, F2 places no sign, Escape changes nothing";
  EXPECT_TRUE(mGlobe->mSignList.Count() == 0);
}

TEST_F(Keyboard, ShiftInPenModeClearsTheMeasuringOnceNotOnEveryRepeat) {
  mGlobe->mStiftMode = 1;
  AddStroke(mGlobe->mMeasureDrawing);
  mGlobe->mMessKreisList.NewCircle();
  Press(plat::VK_SHIFT);
  EXPECT_TRUE(mGlobe->mShiftDown);
  EXPECT_EQ(mGlobe->mMeasureDrawing.GetLineCount(), 0);
  EXPECT_EQ(mGlobe->mMessKreisList.Count(), 0);
  EXPECT_EQ(standins::gFrames[0], 1);
  // This stroke is drawn while Shift is held. It must survive the repeats, or measuring with Shift
  // down would wipe itself out.
  AddStroke(mGlobe->mMeasureDrawing);
  for (int i = 0; i < 5; ++i) Press(plat::VK_SHIFT, kRepeat);
  EXPECT_EQ(mGlobe->mMeasureDrawing.GetLineCount(), 1) << "held Shift repeats do not count";
  mGlobe->KeyUp(plat::VK_SHIFT);
  EXPECT_FALSE(mGlobe->mShiftDown);
  // Shift was released above, so the next press counts as a first one, and only the pen mode keeps
  // the stroke from being cleared.
  mGlobe->mStiftMode = 0;
  Press(plat::VK_SHIFT);
  EXPECT_EQ(mGlobe->mMeasureDrawing.GetLineCount(), 1) << "outside pen mode nothing is cleared";
  Press(plat::VK_CONTROL);
  EXPECT_TRUE(mGlobe->mCtrlDown);
  mGlobe->KeyUp(plat::VK_CONTROL);
  EXPECT_FALSE(mGlobe->mCtrlDown);
}

TEST_F(Keyboard, EscapeEndsTheFlightTheHelpAndTheMeasuring) {
  Ui().placed.insert("FlightButton");
  Ui().buttons["FlightButton"] = 1;
  Ui().knots.insert("MainKnot");
  // The flight, the help view and the measuring are all set by hand, so that one Escape has to end
  // the three together.
  gFlightMode = true;
  mGlobe->mRenderMode = 1;
  mGlobe->mStiftMode = 2;
  AddStroke(mGlobe->mMeasureDrawing);
  Press(plat::VK_ESCAPE);
  EXPECT_FALSE(gFlightMode);
  EXPECT_EQ(CallsOf("ReloadAllSegments").size(), 1u);
  EXPECT_EQ(Ui().buttons["FlightButton"], 0);
  EXPECT_EQ(mGlobe->mRenderMode, 0);
  EXPECT_EQ(Names(EZ3DcomActivateKnot), std::vector<std::string>{"MainKnot"});
  EXPECT_EQ(mGlobe->mStiftMode, 0);
  EXPECT_EQ(mGlobe->mMeasureDrawing.GetLineCount(), 0);
  EXPECT_EQ(CallsOf("ResetDrawTools").size(), 1u);
  // Only a lower bound, since the parts that end may each ask for a frame.
  EXPECT_GE(standins::gFrames[0], 1);
}

TEST_F(Keyboard, SpaceEndsTheStrokeAndDeleteDeletesTheSelection) {
  AddStroke(mGlobe->mDrawLine);
  mGlobe->mAktLine = mGlobe->mDrawLine.mLast;
  // Two pointers name the stroke in progress. Space must drop both, or the next points would go on
  // with the old line; the stroke itself stays in the drawing.
  mGlobe->mDrawLine.mCurrentLine = mGlobe->mDrawLine.mLast;
  Press(plat::VK_SPACE);
  EXPECT_EQ(mGlobe->mAktLine, nullptr);
  EXPECT_EQ(mGlobe->mDrawLine.mCurrentLine, nullptr);
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 1);
  // Nothing selected and the pointer tool: Delete takes back the newest drawing and redraws.
  const int frames = standins::gFrames[0];
  Press(plat::VK_DELETE);
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 0);
  EXPECT_EQ(standins::gFrames[0], frames + 1);
}

TEST_F(Keyboard, OneAndTwoChangeThePanelsFadeIntervalDownToOne) {
  Press('1');
  EXPECT_EQ(mGlobe->mSmartFadeInterval, 51);
  EXPECT_EQ(gDebugText, " FadeMode:ESMARTFADE-0 NextMode:x IF:51 TI:0");
  // From 2 the first press reaches 1 and the second is held there, yet both draw a frame, which
  // makes three with the press of '1'.
  mGlobe->mSmartFadeInterval = 2;
  Press('2');
  Press('2');
  EXPECT_EQ(mGlobe->mSmartFadeInterval, 1);
  EXPECT_EQ(standins::gFrames[0], 3);
}

TEST_F(Keyboard, TheAnisotropicLevelSwitchesBetweenOneAndTheRenderersMaximum) {
  mGlobe->mOpenGL->mMaxAnisotropy = 16.0f;
  // Only exactly 1 goes up to the renderer's maximum. A value between, such as 4, goes to 1 first,
  // and 0 is left as it is.
  const struct {
    float before, after;
  } cases[] = {{0.0f, 0.0f}, {1.0f, 16.0f}, {16.0f, 1.0f}, {4.0f, 1.0f}};
  for (const auto& c : cases) {
    mGlobe->mMaxAnisotropy = c.before;
    Press('A');
    EXPECT_EQ(mGlobe->mMaxAnisotropy, c.after) << c.before;
  }
}

TEST_F(Keyboard, CtrlDReactivatesAnObjectInStateThreeAtItsPlace) {
  C3DObjectListElem* o = mGlobe->m3DObjectLists[0].AddTail();
  o->mName = "files/flieger.3dl";
  o->mKindNumber = 3;
  o->mLongitude = 12.5;
  o->mLatitude = 48.25;
  mGlobe->mHoveredObject = o;
  Press('D');
  EXPECT_TRUE(CallsOf("Activate3DObject").empty()) << "without Ctrl";
  Press(plat::VK_CONTROL);
  Press('D');
  EXPECT_EQ(CallsOf("Activate3DObject"), std::vector<std::string>{"Activate3DObject files/flieger.3dl 12.5 48.25"});
  // Ctrl is still down and the object still hovered, so the state alone stops the second
  // activation.
  o->mKindNumber = 2;
  Press('D');
  EXPECT_EQ(CallsOf("Activate3DObject").size(), 1u);
}

TEST_F(Keyboard, CtrlTCopiesTheViewCentre) {
  mGlobe->mRotY = -100.5;
  mGlobe->mRotX = -51.25;
  Press('T');
  EXPECT_EQ(plat::GetClipboardText(), "");
  Press(plat::VK_CONTROL);
  Press('T');
  // Longitude is 100.5 - 90 = 10.5 and latitude the negated mRotX. A tab separates them, each with
  // six decimals.
  EXPECT_EQ(plat::GetClipboardText(), "10.500000\t51.250000");
}

TEST_F(Keyboard, XAndYTurnTheSelectedSign) {
  // The cells must be built before a sign is placed, as PlaceSign is given a cell by its index.
  mGlobe->mSignCells = BuildSignCells();
  Press('Y');  // no sign: nothing
  mGlobe->PlaceSign(4, 10, 50);
  for (int i = 0; i < 10; ++i) Press('Y');
  // Each Y adds 0.1 and each X takes 0.1 away. PlaceSign has selected the new sign, so the keys
  // reach it without a click.
  EXPECT_NEAR(mGlobe->mSelectedSign->mRotation, 1.0, 1e-5);
  Press('X');
  EXPECT_NEAR(mGlobe->mSelectedSign->mRotation, 0.9, 1e-5);
  // Corners worked out for the old rotation no longer fit and are marked for working out again.
  EXPECT_FALSE(mGlobe->mSelectedSign->mCornersValid);
}

TEST_F(Keyboard, CtrlZUndoesOnlyWithThePenModelUnderTheMouse) {
  C3DObjectListElem* pen = mGlobe->m3DObjectLists[0].AddTail();
  gPenObject = pen;
  AddStroke(mGlobe->mDrawLine);
  AddStroke(mGlobe->mDrawLine);
  // The current line is the very stroke the undo will remove, so the undo has to clear this
  // pointer too.
  mGlobe->mAktLine = mGlobe->mDrawLine.mLast;
  Press(plat::VK_CONTROL);
  Press('Z');
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 2) << "the pen model is not under the mouse";
  mGlobe->mHoveredObject = pen;
  mGlobe->mStiftMode = 2;
  Press('Z');
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 2) << "not while measuring";
  // Now all the conditions hold: Ctrl down, the pen model hovered and pen mode 1 rather than the
  // measuring mode 2.
  mGlobe->mStiftMode = 1;
  Press('Z');
  EXPECT_EQ(mGlobe->mDrawLine.GetLineCount(), 1);
  EXPECT_EQ(mGlobe->mAktLine, nullptr) << "the removed stroke is not kept current";
}

TEST_F(Keyboard, NumpadOneReversesTheSelectedUserText) {
  CGL_TextString* text = mGlobe->mUserTexts.AddTail();
  Press(plat::VK_NUMPAD1);
  EXPECT_EQ(text->mReversed, 0) << "not selected";
  EXPECT_EQ(standins::gFrames[0], 0);
  // Bit 8 of mFlags marks a text as selected; without it the numpad keys change nothing and draw
  // nothing.
  text->mFlags |= 8;
  Press(plat::VK_NUMPAD1);
  EXPECT_EQ(text->mReversed, 1);
  Press(plat::VK_NUMPAD2);
  EXPECT_EQ(standins::gFrames[0], 2);
}

TEST_F(Keyboard, F1ShowsTheHelpF5TheGreyGlobe) {
  Ui().knots.insert("HelpKnot");
  // F1 has to make the view drawable itself, or the help frame counted below would not appear.
  mGlobe->mDrawable = false;
  Press(plat::VK_F1);
  EXPECT_EQ(Names(EZ3DcomActivateKnot), std::vector<std::string>{"HelpKnot"});
  EXPECT_EQ(mGlobe->mRenderMode, 1);
  EXPECT_TRUE(mGlobe->mDrawable);
  EXPECT_EQ(standins::gFrames[1], 1);
  Press(plat::VK_F5);
  EXPECT_TRUE(mGlobe->mShadedMode);
  Press(plat::VK_F5);
  EXPECT_FALSE(mGlobe->mShadedMode);
}

TEST_F(Keyboard, F2PlacesEveryCellOnceAndThenStartsAgain) {
  mGlobe->mSignCells = BuildSignCells();
  mGlobe->mRotY = -100;
  mGlobe->mRotX = -50;
  const int cells = static_cast<int>(mGlobe->mSignCells.size());
  // One press more than there are cells, so the last sign comes back to cell 0.
  for (int i = 0; i <= cells; ++i) Press(plat::VK_F2);
  ASSERT_EQ(mGlobe->mSignList.Count(), cells + 1);
  int expected = 0;
  for (SSignPos* s = mGlobe->mSignList.mFirst; s; s = s->mNextElem) {
    EXPECT_EQ(s->mCell, expected % cells);
    // Signs land at the view centre: mRotY -100 is longitude 100 - 90 = 10.
    EXPECT_DOUBLE_EQ(s->mLongitude, 10.0);
    EXPECT_DOUBLE_EQ(s->mLatitude, 50.0);
    ++expected;
  }
  EXPECT_EQ(mGlobe->mSelectedSign, mGlobe->mSignList.mLast);
}

TEST_F(Keyboard, F8SavesTheFrameAndCopiesALinkThatBringsTheViewBack) {
  testsupport::TempDir dir;
  const std::string file = dir.Path() + "/bild.jpg";
  std::vector<plat::FileDialogRequest> asked;
  bool confirm = false;
  // The handler answers for the user: it notes each request and cancels until confirm is set. It
  // holds references to this test's local variables, so it is taken out again at the end.
  plat::SetFileDialogHandler([&](const plat::FileDialogRequest& r, std::vector<std::string>* names) {
    asked.push_back(r);
    if (!confirm) return false;
    *names = {file};
    return true;
  });
  SGraphicsHost host;
  host.clientRect = [] { return plat::RECT{0, 0, 1280, 800}; };
  SetGraphicsHost(host);

  mGlobe->mRotY = -100.125;
  mGlobe->mRotX = 33.5;  // latitude -33.5
  mGlobe->mRotZ = 271.25;
  mGlobe->mTilt = 42.5;
  gContext.gZoomDistanceKm = 1234.5f;
  Press(plat::VK_F8);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].title, "Bildschirminhalt speichern");
  EXPECT_EQ(asked[0].pattern, "*.jpg");
  EXPECT_TRUE(asked[0].save);
  EXPECT_TRUE(CallsOf("DrawSceneForCapture").empty()) << "cancelled: nothing";
  EXPECT_EQ(plat::GetClipboardText(), "");

  confirm = true;
  Press(plat::VK_F8);
  EXPECT_EQ(CallsOf("DrawSceneForCapture").size(), 1u);
  EXPECT_TRUE(std::ifstream(file).good()) << "the frame was written";
  const std::string link = plat::GetClipboardText();
  // The link takes x and y from the view centre as longitude 100.125 - 90 and latitude -33.5, z
  // from the altitude, d from the tilt and r from mRotZ.
  EXPECT_EQ(link, "x=10.125000&y=-33.500000&z=1234.500000&d=42.500000&r=271.250000");

  // Sent back as the parameters of "goto", the text puts the view where it was.
  mGlobe->mRotY = mGlobe->mRotX = mGlobe->mRotZ = mGlobe->mTilt = 0;
  gContext.gZoomDistanceKm = 12800;
  // The clipboard holds only the parameters, so the command's name is put in front here.
  const std::string request = "goto?" + link;
  standins::SendPipeRequest(*mGlobe, request);
  EXPECT_NEAR(mGlobe->mRotY, -100.125, 1e-6);
  EXPECT_NEAR(mGlobe->mRotX, 33.5, 1e-6);
  EXPECT_NEAR(mGlobe->mRotZ, 271.25, 1e-6);
  EXPECT_NEAR(mGlobe->mTilt, 42.5, 1e-6);
  // The altitude is kept as a float, hence the wider tolerance than for the angles.
  EXPECT_NEAR(gContext.gZoomDistanceKm, 1234.5, 1e-3);
  plat::SetFileDialogHandler(nullptr);
  SetGraphicsHost(SGraphicsHost());
}

TEST_F(Keyboard, F9PrintsTheSceneUnderItsTitle) {
  // Static, because the print callback below captures nothing and can reach only such a variable.
  // It outlives the test, so it is emptied before use in case the test is repeated.
  static std::vector<std::string> printed;
  printed.clear();
  SGraphicsHost host;
  host.clientRect = [] { return plat::RECT{0, 0, 1280, 800}; };
  host.printPicture = [](plat::GLWindow*, const unsigned char*, int w, int h, const char* title) {
    printed.push_back(std::string(title) + " " + std::to_string(w) + "x" + std::to_string(h));
  };
  SetGraphicsHost(host);
  Press(plat::VK_F9);
  EXPECT_EQ(CallsOf("DrawSceneForCapture").size(), 1u);
  // The client area is 1280 by 800, and the picture arrives with width and height exchanged.
  EXPECT_EQ(printed, std::vector<std::string>{"Velmora Terrax 800x1280"}) << "a landscape frame is turned";
  SetGraphicsHost(SGraphicsHost());
}

TEST_F(Keyboard, KeysOutsideTheTableDoNothing) {
  // Left and Right act only in a focused text field, and none is focused here. The list also tries
  // the edges: 0, and 0x1FF, which lies beyond the one-byte key codes.
  for (uintptr_t key : {uintptr_t(plat::VK_LEFT), uintptr_t(plat::VK_RIGHT), uintptr_t('Q'), uintptr_t(plat::VK_F12),
                        uintptr_t(0x1FF), uintptr_t(0)})
    Press(key);
  mGlobe->KeyUp('A');
  EXPECT_TRUE(standins::gCalls.empty());
  EXPECT_EQ(standins::TotalFrames(), 0);
}

}  // namespace
