// The mouse buttons: a left click goes to the interface, which tells which element it hit; a few
// element names have reactions of their own, every other name becomes a button identifier whose
// option bit is set before the command dispatcher runs. A click beside the interface picks a sign or
// a user text, closes the menus, or leaves the help. The release finishes list choices, pen strokes
// and measuring legs.
#include <cmath>
#include <cstdlib>

#include "base/Debug.h"
#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messages.h"

namespace {

// The row a list box shows selected; -1 for none.
int32_t SelectedRow(const SZ3DcomData& click) {
  SZ3DcomData r = click;
  return InterfaceCommand(EZ3DcomLBGetSelected, &r);
}

void PlaceSignOfRow(C3DTerrax& t, const SZ3DcomData& click, int list) {
  const int32_t row = SelectedRow(click);
  const std::vector<int>& rows = t.mSignRows[list];
  if (row < 0 || static_cast<size_t>(row) >= rows.size()) return;
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(t.mRotX), static_cast<float>(t.mRotY), &lon, &lat);
  t.PlaceSign(rows[static_cast<size_t>(row)], lon, lat);
}

void LoadSceneOfRow(C3DTerrax& t, const SZ3DcomData& click, int) {
  const int32_t row = SelectedRow(click);
  const std::vector<SSzeneFile>& list = t.mSzenenListe.mUserSzeneList;
  if (row < 0 || static_cast<size_t>(row) >= list.size()) return;
  const SSzeneFile entry = list[static_cast<size_t>(row)];  // the load may rebuild the list
  t.StopTextureThread();
  t.mSzenenListe.mSzeneGeladen = entry.mName;
  t.LoadSzeneFile(entry.mPath.c_str());
}

void SearchResultOfRow(C3DTerrax& t, const SZ3DcomData& click, int) { t.SelectSearchResult(SelectedRow(click)); }

void DragThis(C3DTerrax&, const SZ3DcomData& click, int) {
  gDraggedControl.mName = click.mName;
  gDraggedControl.mObject = click.mObject;
}

// A theme (mThemeIndex 0 to 7) or a federal state (its regional code 100751 to 100762) for the
// document list, which is refilled.
void ChooseFilter(C3DTerrax& t, const SZ3DcomData& click, int) { t.ChooseDocumentFilter(click.mName); }

void LegendOn(C3DTerrax& t, const SZ3DcomData&, int) {
  t.mLegendMode = t.GetButtonState("FbspLegBigBt") ? 3 : 2;
  t.Redraw();
}

void LegendBig(C3DTerrax& t, const SZ3DcomData& click, int) {
  t.mLegendMode = click.mFlags == 1 ? 3 : 2;
  t.SetButtonState("FbspLegOnBt", true);
  t.SetButtonState("FbspLegOffBt", false);
  t.Redraw();
}

void LegendOff(C3DTerrax& t, const SZ3DcomData&, int) {
  t.mLegendMode = 1;
  t.Redraw();
}

void NormalLegend(C3DTerrax& t, const SZ3DcomData&, int) {
  t.CloseDocument();
  t.ShowKnot("LegendeKnot", true);
  t.ReleaseButton("LegendeButton");
  t.Redraw();
}

struct SSpecialName {
  const char* mName;
  void (*mAct)(C3DTerrax& t, const SZ3DcomData& click, int index);
  int mIndex;
};

// The element names with reactions of their own, in the order they are compared. "BlBaw\xFC" "Bt"
// and "BlTh\xFC" "rBt" hold the Windows-1252 byte of "ü".
const SSpecialName kSpecialNames[] = {
    {"Signlist1", PlaceSignOfRow, 0},
    {"Signlist2", PlaceSignOfRow, 1},
    {"Szenenlist", LoadSceneOfRow, 0},
    {"Suchlist", SearchResultOfRow, 0},
    {"Dokulist", DragThis, 0},
    {"SmScrollSldBt", DragThis, 0},
    {"SmTranspBt", DragThis, 0},
    {"ThAlleBt", ChooseFilter, 0},
    {"ThDeutschBt", ChooseFilter, 0},
    {"ThEuropaBt", ChooseFilter, 0},
    {"ThAfrikaBt", ChooseFilter, 0},
    {"ThAsienBt", ChooseFilter, 0},
    {"ThAustralienBt", ChooseFilter, 0},
    {"ThAmerikaBt", ChooseFilter, 0},
    {"ThPolarBt", ChooseFilter, 0},
    {"BlBayernBt", ChooseFilter, 0},
    {"BlBaw\xFC" "Bt", ChooseFilter, 0},
    {"BlSchleswBt", ChooseFilter, 0},
    {"BlNiederBt", ChooseFilter, 0},
    {"BlNordrheinBt", ChooseFilter, 0},
    {"BlHessenBt", ChooseFilter, 0},
    {"BlRheinBt", ChooseFilter, 0},
    {"BlBrandBt", ChooseFilter, 0},
    {"BlMeckpommBt", ChooseFilter, 0},
    {"BlSachsenBt", ChooseFilter, 0},
    {"BlSachAnhBt", ChooseFilter, 0},
    {"BlTh\xFC" "rBt", ChooseFilter, 0},
    {"FbspLegOnBt", LegendOn, 0},
    {"FbspLegBigBt", LegendBig, 0},
    {"FbspLegOffBt", LegendOff, 0},
    {"NormaleLegBt", NormalLegend, 0},
};

// Bits of the click record's flags.
constexpr int32_t kClickPressed = 1;  // a button is now pressed
constexpr int32_t kClickSlider = 4;   // a slider was hit

int32_t ClientHeight() { return gContext.mWindowHeight; }

void ArrowCursor() {
  if (gMainWindowCalls.setCursor) gMainWindowCalls.setCursor(gMainWindow.mArrowCursor);
}

}  // namespace

void C3DTerrax::LeftButtonDown(intptr_t lParam) {
  if (gModalActive) return;
  const SPointer p = PointerOf(lParam);
  mMouseX = p.x;
  mMouseY = p.y;
  // The library answers a pointer move with "over an element, or just left one": the first answer
  // lets it see where the pointer is now (a move it skipped, a jump), the second tells whether the
  // press is over an element.
  IsMouseOverInterface();
  const bool hovered = IsMouseOverInterface();
  const bool panel = mSmartBoardMode != 0;
  if (!panel && InterfaceCommand(EZ3DcomHasFocus, nullptr)) InterfaceCommand(EZ3DcomKillFocus, nullptr);

  mPressX = mPrevX = p.x;
  mPressY = mPrevY = p.y;
  mLeftButtonDown = true;
  mMoved = false;
  mRotVelocityX = mRotVelocityY = 0;
  mPressCountdown = 90;
  CaptureMouse();

  if (panel) {
    if (InterfaceRequest(1, 0, 0)) mObjectClicked = true;
    if (mObjectClicked) {
      EndStroke();
    } else {
      mSmartFade = 2;  // fade in
      mSmartNextFade = -1;
      mSmartFadeTimer = 0;
    }
    return;
  }

  if (hovered) {
    mObjectClicked = true;
    gDebug << " mObjectClicked=" << mObjectClicked << DEBUG_ENDL;
  }
  const bool taken = InterfaceRequest(1, 0, 0);
  if (taken) {
    mObjectClicked = true;
  } else {
    const int yFromBottom = ClientHeight() - p.y;
    if (PickSign(p.x, yFromBottom)) {
      mSignMoveMode = true;
      mTextMoveMode = false;
      mUserTexts.ClearSelection();
      mSelectedUserText = nullptr;
    } else if (PickLayoutText(p.x, yFromBottom)) {
      mTextMoveMode = true;
      mSignMoveMode = false;
      if (mSelectedSign) mSelectedSign->mFlags &= ~SIGN_SELECTED;
      mSelectedSign = nullptr;
    }
    ShowSignTrim(mSignMoveMode || mTextMoveMode);
  }

  if (!hovered && !taken) {
    // A click on the globe or the empty background closes the menus.
    ResetRadioGroup("ToolButton");
    ResetRadioGroup("LegendeButton");
    if (mFlightPending) {
      ActivateResource("FlugInfoDialog", false);
      StartFlight();
      mFlightPending = false;
      SetOption(OPTION_FLUGDIALOG, GetButtonState("NichtZeigenBt"));
      return;
    }
    InterfaceCommand(EZ3DcomResetButton, const_cast<char*>("OptionenButton"));
    if (mRenderMode != 0) {
      if (mRenderMode == 1) ShowMainKnot();  // leave the help; the end screen stays
      return;
    }
  }
  gDebug << "mObjectClicked=" << mObjectClicked << DEBUG_ENDL;
  Redraw();
}

bool C3DTerrax::HandleElementEvent() {
  SZ3DcomData click;
  if (InterfaceCommand(EZ3DcomLeftMouseClick, &click) != 1) return false;
  const std::string& name = click.mName;
  bool special = false;
  for (const SSpecialName& s : kSpecialNames) {
    if (name == s.mName) {
      s.mAct(*this, click, s.mIndex);
      special = true;
      break;
    }
  }
  if (!special) {
    const int32_t id = mButtonMaps.IdOfClickedName(name);
    if (id >= 0) {
      const bool pressed = (click.mFlags & kClickPressed) != 0;
      SetOption(id, pressed);
      ExecuteCommand(id, pressed);
    } else {
      gDebug << "HandleElementEvent: no button identifier for " << name.c_str() << DEBUG_ENDL;
    }
  }

  if (click.mFlags & kClickSlider) {
    gDraggedControl.mName = click.mName;
    gDraggedControl.mObject = click.mObject;
    if (name != "TurnSlider") {
      SZ3DcomData at = click;
      if (at.mObject && InterfaceCommand(EZ3DcomGetChildPos, &at)) {
        mGrabX = static_cast<float>(mMouseX) - at.mX;
        mGrabY = static_cast<float>(mMouseY) - at.mY;
      } else {
        gDebug << "***** gReslistInterface->SendCommand(EZ3DcomGetChildPos FAILED!" << DEBUG_ENDL;
      }
    } else if (SZ3DcomData* ring = gReslistInterface ? gReslistInterface->Reference(REF_TERRAXRING) : nullptr) {
      float angle = 0;
      if (GetRingAngle(mMouseX, mMouseY, *ring, &angle))
        mRingGrabAngle = angle - mRingAngle;
    }
  }
  return true;
}

void C3DTerrax::LeftButtonUp(intptr_t lParam) {
  if (gModalActive) return;
  gDebug << "C3DTerrax::LeftButtonUp START" << DEBUG_ENDL;
  const SPointer p = PointerOf(lParam);
  mMouseX = p.x;
  mMouseY = p.y;
  mHeldButton = 0;
  if (std::fabs(static_cast<double>(p.x - mPressX)) > 10 || std::fabs(static_cast<double>(p.y - mPressY)) > 10 ||
      mLeftHoldCount > 10)
    mMoved = true;

  if (gDraggedControl.mName == "Dokulist") {
    SZ3DcomData list = gDraggedControl;
    if (InterfaceCommand(EZ3DcomLBRelease, &list) == 1) {  // a choice, not a drag of the list
      const int32_t row = InterfaceCommand(EZ3DcomLBGetSelected, &list);
      gDebug << "EZ3DcomLBGetSelected ok Line=" << row << DEBUG_ENDL;
      ActivateDokulistRow(row);  // a row outside the list tells the user and closes the shown document
      mObjectClicked = true;
    }
  }
  if (gDraggedControl.mName == "SmScrollSldBt" || gDraggedControl.mName == "SmTranspBt") {
    SZ3DcomData button = gDraggedControl;
    InterfaceCommand(EZ3DcomReleaseButton, &button);
  }

  if (mSmartBoardMode != 0) {
    if (mSmartFade == 2 && mSmartFadeTimer < mSmartFadeInterval / 2) {
      mSmartFade = 3;
      mSmartFadeTimer = mSmartFadeInterval > 0 ? mSmartFadeTimer * 15 / mSmartFadeInterval : 0;
    }
    if (mSmartFade == 4) mSmartFade = mSmartNextFade;
    mSmartNextFade = -1;
    UpdatePanelStatus();
    Redraw();
  }

  ForgetRemovedStrokes();
  bool tessellated = false;
  if (mRenderMode == 0 && !mObjectClicked) {
    if (mStiftMode == ESTIFT_PEN) {
      AddUserLegendColour(mPaletteIndex);
      const int32_t kind = mDrawLine.mKind;
      if (kind == DRAWMODE_POLYLINE || kind == DRAWMODE_POLYGON) {
        SetStiftVertex();
      } else if (!mAktLine && (kind == DRAWMODE_FREEHAND || kind == DRAWMODE_FREEHAND_FILLED)) {
        SetStiftVertex();  // a click without movement leaves a dot
      }
      if (kind == DRAWMODE_POLYGON && mCurrentFilledPolyline && mAktLine == mCurrentFilledPolyline) {
        // The polygon's shape is made for its polyline and kept for it while it grows.
        if (mDrawLine.mCurrentLine != mCurrentFilledPolyline) {
          mDrawLine.ClearCurrent();
          mDrawLine.mCurrentLine = mCurrentFilledPolyline;
        }
        mDrawLine.CreateTessObject2(&mTessObjects);
        tessellated = true;
      }
    } else if (mStiftMode == ESTIFT_MEASURE) {
      // The click's point is the one under the pointer now: the hover's may be older, after a jump
      // the moves did not follow (a tap on the board, a pointer that left the window). Beside the
      // globe no leg starts, as no stroke does.
      if (std::abs(p.x - mPressX) < 20 && std::abs(p.y - mPressY) < 20 && UpdateMeasuringPoint()) SetStiftDown();
    }
  }
  ArrowCursor();
  // Free hand filled: the stroke of this press is filled; an older outline is left as it is.
  if (mStiftMode == ESTIFT_PEN && !mObjectClicked && mStiftFill == ESTIFTFILL_FILL && mAktLine &&
      mAktLine == mDrawLine.mLast && !mAktLine->mFilled && mAktLine->mPointCount > 2)
    mDrawLine.CreateTessObject(&mTessObjects);
  SelectHoveredTown();
  // A polygon still being drawn keeps its shape until its stroke ends.
  const bool polygonGoesOn = mCurrentFilledPolyline && mAktLine == mCurrentFilledPolyline;
  if (!tessellated && !polygonGoesOn) mDrawLine.ClearCurrent();

  mSignMoveMode = false;
  mTextMoveMode = false;
  mLeftButtonDown = false;
  mTurning = false;
  mObjectClicked = false;
  mPressCountdown = 90;
  mLeftHoldCount = 0;
  EndControlDrag();
  ReleaseMouseWhenUp();
  mBothBuffers = true;
  Redraw();
  gDebug << "C3DTerrax::LeftButtonUp OK" << DEBUG_ENDL;
}
