// The command dispatcher: where a button identifier becomes an action. A table gives every
// identifier its handler; identifiers without one only keep their option bit, which the caller set.
#include <strings.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/CNumbers.h"
#include "base/Debug.h"
#include "base/DialogHelper.h"
#include "globe/FlagFiles.h"
#include "globe/GlobalContext.h"
#include "globe/LevelOfDetail.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"
#include "interaction/InteractionHost.h"
#include "interaction/ViewAngles.h"
#include "interaction/Z3DReslistInterface.h"
#include "platform/messages.h"
#include "platform/shell.h"

namespace {

// The steps of the turn and scale buttons on a sign, and the sign's scale bounds.
constexpr double kSignTurnStep = 0.07853981634397;  // pi / 40
constexpr double kSignScaleUp = 1.01;
// The reciprocal of the step up, so one step each way brings a sign back to its earlier scale,
// apart from rounding.
constexpr double kSignScaleDown = 0.9900990099009901;  // 1 / 1.01
constexpr float kSignScaleMin = 0.5f;
constexpr float kSignScaleMax = 100.0f;

using FCommand = void (*)(C3DTerrax& t, int32_t id, bool pressed);

// The publisher's server of the built-in help and school search pages, used when the server
// configuration names no address for them.
const char* const kPublisherServer = "www.velmora-terrax.de";
// The ceiling that SetAltitude holds every requested altitude to, an infinite one included.
const float kMaxAltitude = 12800.0f;

// ---- map layers, labels and base maps

// The line layer switched by a legend button.
int LineLayerOf(int32_t id) {
  // Each identifier that the command table sends to LineLayer or Canals has a case here, so -1 is
  // not reached through the table. 26 has no enumerator, but the table's range from LegAutobahnBt
  // to 26 includes it. A new line button needs both a case here and a row there.
  switch (id) {
    case LegNebenflBt: return 10;
    case LegStaatsGrBt: return 0;
    case LegRegionGrBt: return 1;
    case LegAutobahnBt: return 3;
    case LegFernstrBt: return 4;
    case LegHauptstrBt: return 5;
    case LegSonstigeBt: return 6;
    case 26: return 7;
    case LegEinbahnBt: return 11;
    case LegKanaeleBt: return 9;
    default: return -1;
  }
}

void LineLayer(C3DTerrax& t, int32_t id, bool pressed) {
  // The texture thread is stopped before the layer changes, the same order that ReliefScale keeps
  // before it touches the segments.
  t.StopTextureThread();
  t.SetLineLayer(LineLayerOf(id), pressed);
}

void UrbanAreas(C3DTerrax& t, int32_t, bool pressed) {
  // Runs on release as well as on press, so the area object has been through its loading call
  // before its visibility flag changes.
  t.LoadSprawls();
  if (pressed) {
    t.mSprawls.mFlags |= OBJ_VISIBLE;
  } else {
    t.mSprawls.mFlags &= ~static_cast<unsigned>(OBJ_VISIBLE);
  }
  t.Redraw();
}

// The button identifier itself serves as the option number, 28 to 33 for the six town classes, so
// renumbering the buttons would also change the options.
void TownClass(C3DTerrax& t, int32_t id, bool pressed) { t.SetDisplayOption(id, pressed); }

void Airports(C3DTerrax& t, int32_t id, bool pressed) {
  t.SetDisplayOption(id, pressed);
  t.ReloadAllSegments();
  t.mTextSegmentList.RemoveAll();
}

void PhysicalMap(C3DTerrax& t, int32_t, bool) { t.SetMapType(0); }
void SatelliteMap(C3DTerrax& t, int32_t, bool) { t.SetMapType(1); }
void PoliticalMap(C3DTerrax& t, int32_t, bool) { t.SetMapType(6); }
// Any map type other than 0 goes back to 0. From the political map (6) the first click therefore
// shows type 0, and only the second shows type 1.
void ToggleMap(C3DTerrax& t, int32_t, bool) { t.SetMapType(t.mMapType != 0 ? 0 : 1); }

void NameLabels(C3DTerrax& t, int32_t id, bool pressed) { t.SwitchLandschaftsName(id, pressed); }

// The canals: no label category of their own, but their line layer.
void Canals(C3DTerrax& t, int32_t id, bool pressed) {
  // SwitchLandschaftsName has no category for this identifier, so no label changes its visibility,
  // though the visible strings are still worked out again. The visible effect comes from
  // LineLayer, which maps the identifier to layer 9.
  t.SwitchLandschaftsName(id, pressed);
  LineLayer(t, id, pressed);
}

// ---- units, end screen, view

void Kilometres(C3DTerrax& t, int32_t, bool) { t.mMessEinheit = 0; }
void Miles(C3DTerrax& t, int32_t, bool) { t.mMessEinheit = 1; }

void EndYes(C3DTerrax&, int32_t, bool) {
  gQuitRequested = true;
  plat::PostQuitMessage(0);
}

void EndNo(C3DTerrax& t, int32_t, bool) {
  t.ShowMainKnot();
  InterfaceCommand(EZ3DcomUnloadTableau, const_cast<char*>("TabEnd"));
  t.Action(0, false);
}

void ResetAngle(C3DTerrax& t, int32_t, bool) {
  t.ResetTilt();
  t.Action(0, false);
}

void Flight(C3DTerrax& t, int32_t, bool) { t.ToggleFlight(); }
void CloseFlightInfo(C3DTerrax& t, int32_t, bool) { t.ActivateResource("FlugInfoDialog", false); }
// Takes the path of the P key, so the button and the keyboard cannot drift apart.
void Profile(C3DTerrax& t, int32_t, bool) { t.KeyDown('P', 0); }
void North(C3DTerrax& t, int32_t, bool) { t.ResetNorth(); }
// Closes nothing itself: it releases the button that opened the search and leaves the rest to that
// button's release. CloseColours works the same way.
void CloseSearch(C3DTerrax& t, int32_t, bool) { t.ReleaseButton("MnkOrtSuchBt"); }

// ---- web pages

// Opens the address through the desktop's browser. Only http and https addresses are opened: the
// server configuration names them, and anything else could start a program or open a local file.
void OpenPage(const std::string& url) {
  // The address test stands first in the condition, so a refused address never reaches openUrl. A
  // refused address and a failed opening leave the same log line.
  if (!plat::IsWebAddress(url) || !InteractionHost().openUrl(url))
    gDebug << "***** page not opened: " << url.c_str() << DEBUG_ENDL;
}

// A link from the server configuration wins over the built-in page. The built-in path is joined
// directly to the server name, so it must begin with a slash.
void OpenLinkPage(C3DTerrax& t, const char* key, const char* builtInPath) {
  const SOnlineLink* link = t.FindLink(key);
  OpenPage(link ? link->mUrl : std::string("http://") + kPublisherServer + builtInPath);
}

void HelpPage(C3DTerrax& t, int32_t, bool) { OpenLinkPage(t, "HilfeMnk", "/hilfe"); }
void SchoolSearchPage(C3DTerrax& t, int32_t, bool) { OpenLinkPage(t, "Schule", "/schulsuche"); }

// A host name of the server configuration: letters, digits, dots, hyphens and a port.
bool IsHostName(const std::string& host) {
  if (host.empty()) return false;
  // The bytes are read as unsigned char because isalnum is undefined for negative values. Slashes,
  // question marks and "@" are refused, so the configured text cannot reach into the path or query
  // that AtlasPage appends.
  for (unsigned char c : host)
    if (!std::isalnum(c) && c != '.' && c != '-' && c != ':') return false;
  return true;
}

// A query value with every byte outside letters, digits and "-._~" percent-encoded.
std::string QueryValue(const std::string& text) {
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the closing zero. The unsigned byte keeps
      // the output at two digits: a space becomes "%20", and a UTF-8 "ü" becomes "%C3%BC".
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

void AtlasPage(C3DTerrax& t, int32_t, bool) {
  if (t.mDocumentActive != 1) return;  // the button belongs to an active document
  int32_t page = 0, map = 0, sub = 0;
  SplitDocumentKey(t.mActiveDocument.mKey, page, map, sub);
  // The first entry with the saved atlas code decides. If its host name is refused, no later entry
  // is tried, and if no entry has the code, nothing opens and nothing is logged.
  for (const SServerAtlasInfo& info : t.mAtlasList) {
    if (info.mAtlasCode != t.mSaveAtlasCode) continue;
    if (!IsHostName(info.mHost)) {
      gDebug << "***** atlas page: no host name: " << info.mHost.c_str() << DEBUG_ENDL;
      return;
    }
    OpenPage("http://" + info.mHost + "/kartenansicht.xtp?artId=" + QueryValue(info.mArticleId) +
             "&seite=" + std::to_string(page) + "&kartennr=" + std::to_string(map));
    return;
  }
}

// ---- documents

void Album(C3DTerrax& t, int32_t, bool) {
  // With Shift the list is read again. The active document is the globe's own copy, so it stays.
  if (plat::GetKeyState(plat::VK_SHIFT) < 0) t.mDocumentLists.mDocuments.clear();
  // A filled list ends the click here, without showing the knot again. Only an empty list, such as
  // the one Shift has just cleared, goes on to the folder scan.
  if (!t.mDocumentLists.mDocuments.empty()) return;
  t.ScanDocumentFolder();
  t.ShowKnot("DokulistKnot", true);
  t.FillDokulist();
}

void SortByPage(C3DTerrax& t, int32_t, bool) { t.SortDocuments(DOCSORT_BY_KEY); }
void SortByName(C3DTerrax& t, int32_t, bool) { t.SortDocuments(DOCSORT_BY_NAME); }
void CloseDocument(C3DTerrax& t, int32_t, bool) { t.CloseDocument(); }
void Print(C3DTerrax& t, int32_t, bool) { t.PrintView(); }
void Screenshot(C3DTerrax& t, int32_t, bool) { t.SaveScreenshot(); }
// Turns the identifiers 101 to 104 into the slots 0 to 3, so the four link buttons must stay
// consecutive and in this order.
void LinkMode(C3DTerrax& t, int32_t id, bool) { t.mOnlineSlot = id - LexikonBt; }

void ReliefScale(C3DTerrax& t, int32_t id, bool) {
  t.StopTextureThread();
  t.ReloadAllSegments();
  // Turns the identifiers 141 to 144 into the factors 1 to 4: Prof300ProzBt gives 3, which is 300
  // percent. The document profiles are updated afterwards, when the new factor is already in
  // place.
  gContext.gProfileScale = static_cast<float>(id - 140);
  t.UpdateDocumentProfiles();
}

// ---- drawing tools

void Measure(C3DTerrax& t, int32_t, bool pressed) {
  // The pen kind and the old measurement are reset on press and release alike. Only entering or
  // leaving the measuring mode depends on the button's state.
  t.mStiftFill = ESTIFTFILL_DRAW;
  t.ClearMeasure();
  if (pressed) {
    t.InitMessmodus();
  } else {
    t.LeaveMessmodus();
  }
}

void PenOrLine(C3DTerrax& t, int32_t, bool) { t.mStiftMode = ESTIFT_PEN; }

void Arrow(C3DTerrax& t, int32_t, bool) {
  t.ResetDrawTools();
  t.mStiftMode = ESTIFT_NONE;
}

void DeleteAllDrawings(C3DTerrax& t, int32_t, bool) {
  // The button and click states are dropped before the question opens, so this click no longer
  // counts as held when the answer comes back.
  t.mLeftButtonDown = false;
  t.mObjectClicked = false;
  InterfaceCommand(EZ3DcomClearHover, nullptr);
  if (AskYesNo("  Alle Zeichnungen und Verkehrszeichen jetzt l\xF6schen?  ")) {
    t.mDrawLine.RemoveAll();
    t.ClearMeasure();
    t.ClearTessObjects();
    t.mUserTexts.RemoveAll();  // the selected one with them
    t.mSelectedUserText = nullptr;
    t.mSignList.RemoveAll();
    // The selection pointer has to go together with the list: TurnOrScale writes through
    // mSelectedSign without looking it up in the list, so a pointer left behind would lead to a
    // removed sign.
    t.mSelectedSign = nullptr;
    t.UpdateVisibleStrings();
    t.EndStroke();
    t.mUserLegendList.RemoveAll();
    t.HideUserLegendEntries();
    t.UpdateUserLegendBox();
  }
  // From here on the steps run for both answers, so the trash button comes up again even when the
  // drawings stay.
  t.mObjectClicked = false;
  t.QueueButtonRelease("MinoMuellBt", 15);
  InterfaceCommand(EZ3DcomClearHover, nullptr);
}

void DeleteLast(C3DTerrax& t, int32_t, bool) { t.DeleteSelected(); }
void PropertySelector(C3DTerrax& t, int32_t id, bool) { t.mPropertySelector = id; }

void Transparency(C3DTerrax& t, int32_t id, bool) {
  if (t.mPropertySelector != TranspBt_Pen && t.mPropertySelector != TranspBt_Line) return;
  // The identifiers 118 to 127 stand for 0 to 90 percent transparency, while the line stores
  // opacity. Id30ProzBt (121) gives 1 - 3 * 0.1 = 0.7, and the lowest value to choose is 0.1,
  // never fully invisible.
  const float alpha = 1.0f - static_cast<float>(id - Id0ProzBt) * 0.1f;
  t.mDrawLine.mLineColor[3] = alpha;
  gDebug << "Set Transparency to:" << alpha << DEBUG_ENDL;
}

void Width(C3DTerrax& t, int32_t id, bool) {
  // The width buttons act only while one of the two width selectors was the last property chosen.
  // Otherwise the click changes nothing.
  if (t.mPropertySelector != StaerkeBt_Pen && t.mPropertySelector != StaerkeBt_Line) return;
  // Turns the identifiers 129 to 132 into widths of 1 to 4.
  t.mDrawLine.mWidth = static_cast<float>(id - 128);
}

// Red, green and blue of the colour buttons 133 to 140.
const float kButtonColours[8][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {0.5f, 0, 0}, {0, 0.5f, 0}};

void Colour(C3DTerrax& t, int32_t id, bool) {
  gDebug << "SetColor: " << id << DEBUG_ENDL;
  if (t.mPropertySelector == FarbeBt_Pen || t.mPropertySelector == FarbeBt_Line) {
    // The table row for this handler runs from 133 to 140, which keeps the index within 0 to 7.
    // Widening that row needs more entries in kButtonColours.
    const float* c = kButtonColours[id - RotBt];
    for (int i = 0; i < 3; ++i) t.mDrawLine.mLineColor[i] = c[i];
    gDebug << "Set Color to:" << " r=" << c[0] << " g=" << c[1] << " b=" << c[2] << DEBUG_ENDL;
  }
  // Either way the line goes on as a new stroke, in the colour now chosen.
  t.mDrawLine.ClearCurrent();
  t.EndStroke();
}

void PenTool(C3DTerrax& t, int32_t, bool pressed) {
  t.ClearMeasure();
  // A release only clears the measurement; the pen mode is not switched off here.
  if (pressed) t.PenToolOn();
}

void PointerTool(C3DTerrax& t, int32_t, bool) {
  t.ClearMeasure();
  t.LeaveMessmodus();
  t.mStiftMode = ESTIFT_NONE;
}

// The pen kind buttons: the kind, then the pen on.
void PenKind(C3DTerrax& t, int32_t id, bool) {
  t.ClearMeasure();
  t.EndStroke();
  switch (id) {
    case MnkStiftDrawBt: t.mStiftFill = ESTIFTFILL_DRAW; break;
    case MnkStiftLineBt: t.mStiftFill = ESTIFTFILL_LINE; break;
    case MnkStiftPolyBt: t.mStiftFill = ESTIFTFILL_POLY; break;
    default: t.mStiftFill = ESTIFTFILL_FILL; break;
  }
  // Pressing the pen through the dispatcher leads to PenTool, which clears the measurement again
  // and calls PenToolOn. The kind is set before this, so the pen comes on with the new kind
  // already in place.
  t.ExecuteCommand(MinoStiftBt, true);
  if (id == MnkStiftLineBt || id == MnkStiftPolyBt) t.mDrawLine.ClearCurrent();
}

void AddLayoutText(C3DTerrax& t, int32_t, bool) {
  t.ClearMeasure();
  const std::string text = t.GetTextFieldText("LayoutTextFld");
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(t.mRotX), static_cast<float>(t.mRotY), &lon, &lat);
  // The value made from the zoom distance grows with the view's altitude: 6000 gives 0.05 and
  // 12000 gives 0.1. The text is placed at the current view centre.
  t.mUserTexts.AddUserText(text.c_str(), t.mUserTextFont, lon, lat, gContext.gZoomDistanceKm / 120000.0, 0, false);
  t.UpdateVisibleStrings();
  t.Redraw();
}

// The sign menu and the colour chooser give way to each other: this releases the chooser's button,
// and ColourChooser closes the sign dialog.
void SignMenu(C3DTerrax& t, int32_t, bool) { t.ReleaseButton("MnkFarbWahlBt"); }

void ColourChooser(C3DTerrax& t, int32_t, bool) {
  t.ResetRadioGroup("MinoPfeilBt");
  t.ActivateResource("MinoSignDlg", false);
}

// The selected user text: the one the globe keeps as selected while it is still among the user
// texts, else the one with the selection mark.
CGL_TextString* SelectedUserText(C3DTerrax& t) {
  // The remembered pointer is only compared with the list's elements, never followed, so it does
  // no harm if its text has been removed. The first marked text is kept as a fallback while the
  // search goes on, because the remembered one may come later. Null means that no text is
  // selected.
  CGL_TextString* marked = nullptr;
  for (CGL_TextString* text = t.mUserTexts.mFirst; text; text = text->GetNextElem()) {
    if (text == t.mSelectedUserText) return text;
    if (!marked && (text->mFlags & LABEL_SELECTED)) marked = text;
  }
  return marked;
}

void TurnOrScale(C3DTerrax& t, int32_t id, bool) {
  // A selected text takes precedence, and a selected sign is changed only when there is no such
  // text. With neither, the step does nothing, but the button is still recorded as held below.
  if (CGL_TextString* text = SelectedUserText(t)) {
    switch (id) {
      case MinoTRButton: text->Rotate(-4.5); break;
      case MinoTLButton: text->Rotate(4.5); break;
      case MinoSMButton: text->Scale(0.990099); break;
      default: text->Scale(1.01); break;
    }
  } else if (SSignPos* sign = t.mSelectedSign) {
    switch (id) {
      // The step of pi / 40 radians equals 4.5 degrees, the same figure that the text uses. The
      // signs are opposite, though: this button adds to a sign's rotation and passes a negative
      // angle to a text.
      case MinoTRButton: sign->mRotation = static_cast<float>(sign->mRotation + kSignTurnStep); break;
      case MinoTLButton: sign->mRotation = static_cast<float>(sign->mRotation - kSignTurnStep); break;
      case MinoSMButton:
        // The bound is tested before the step, so the last step may end slightly past it: 0.501 is
        // still scaled and becomes about 0.496, after which the button has no further effect.
        if (sign->mScale > kSignScaleMin) sign->mScale = static_cast<float>(sign->mScale * kSignScaleDown);
        break;
      default:
        if (sign->mScale < kSignScaleMax) sign->mScale = static_cast<float>(sign->mScale * kSignScaleUp);
        break;
    }
    sign->mCornersValid = false;
  }
  // Held, the step repeats after 10 ticks.
  if (t.mHeldButton == 0) {
    t.mHeldButton = id;
    t.mHeldRepeatDelay = 10;
  }
}

void PaletteColour(C3DTerrax& t, int32_t id, bool) {
  // Turns the identifiers 190 to 205 into the palette places 0 to 15. The line keeps this index
  // beside the colour itself, because DeleteColourRow later removes drawings by index.
  t.mPaletteIndex = id - UsrColBt01;
  t.GetPaletteColour(t.mPaletteIndex, t.mDrawLine.mLineColor);
  t.mDrawLine.mColorIndex = t.mPaletteIndex;
  t.SetColor("CUSER", t.mDrawLine.mLineColor);
  t.mDrawLine.ClearCurrent();
  t.EndStroke();
}

// The two legends are exclusive. Showing one hides the other and disables its children, and the
// two selection buttons are set as an opposite pair to match.
void ShowLegendKind(C3DTerrax& t, bool user) {
  auto name = [](const char* n) { return const_cast<char*>(n); };
  InterfaceCommand(user ? EZ3DcomHide : EZ3DcomShow, name("LegendeDialog"));
  InterfaceCommand(user ? EZ3DcomDisableChild : EZ3DcomEnableChild, name("LegendeDialog"));
  for (const char* n : {"UsrLegend", "UsrLegGreyBt"}) {
    InterfaceCommand(user ? EZ3DcomShow : EZ3DcomHide, name(n));
    InterfaceCommand(user ? EZ3DcomEnableChild : EZ3DcomDisableChild, name(n));
  }
  t.SetButtonState("SelectLegUsrBt", user);
  t.SetButtonState("SelectLegStdBt", !user);
  t.mUserLegendShown = user;
}

void UserLegend(C3DTerrax& t, int32_t, bool) { ShowLegendKind(t, true); }
void StandardLegend(C3DTerrax& t, int32_t, bool) { ShowLegendKind(t, false); }

void DeleteColourRow(C3DTerrax& t, int32_t id, bool) {
  const int row = id - UsrDelBt01;
  // The running stroke ends before the question is asked, so it is finished even when the answer
  // is no.
  t.mDrawLine.ClearCurrent();
  t.EndStroke();
  int colour = -1;
  int n = 0;
  for (const CUserLegendInfo* entry = t.mUserLegendList.mFirst; entry; entry = entry->GetNextElem()) {
    // The button names a row, not a colour. The row's entry supplies the colour index, and the two
    // can differ: the button for row 2 may stand for colour 7. It is read before the question,
    // while the row still exists.
    if (n++ == row) {
      colour = entry->mColorIndex;
      break;
    }
  }
  InterfaceCommand(EZ3DcomClearHover, nullptr);
  // No: the drawings, the row and the text typed into it all stay.
  if (!AskYesNo("  Alle Zeichnungen dieser Farbe l\xF6schen?  ")) return;
  if (colour >= 0) {  // a row the legend lacks has no colour, and nothing of -1 is deleted
    t.mDrawLine.RemoveByColorIndex(colour);
    t.DeleteTessObjectsOfColour(colour);
  }
  t.DeleteUserLegendRow(row);
}

void CloseColours(C3DTerrax& t, int32_t, bool) { t.ReleaseButton("MnkFarbWahlBt"); }
void GreyGlobe(C3DTerrax& t, int32_t, bool pressed) { t.mShadedMode = pressed; }
void BackToPointer(C3DTerrax& t, int32_t, bool) { t.PressButton("MinoPfeilBt", true); }

// ---- degree entry

void PrepareDegreeEntry(C3DTerrax& t, int32_t, bool) {
  t.SetTextFieldText("LongitudeText", "");
  t.SetTextFieldText("LatitudeText", "");
  float lon = 0, lat = 0;
  CenterLonLat(static_cast<float>(t.mRotX), static_cast<float>(t.mRotY), &lon, &lat);
  // The hemisphere buttons start out matching the current view centre. A centre at exactly 0
  // counts as west and south.
  const bool east = lon > 0, north = lat > 0;
  t.SetButtonState("WestButtonGE", !east);
  t.SetButtonState("OstButtonGE", east);
  // The literal is split because a hex escape takes every hex digit that follows it, so an
  // unbroken "\xFCd" would swallow the "d".
  t.SetButtonState("S\xFC" "dButtonGE", !north);
  t.SetButtonState("NordButtonGE", north);
}

float DegreesOfField(C3DTerrax& t, const char* field, bool negative) {
  std::string text = t.GetTextFieldText(field);
  // The parser writes zero bytes and blanks into its input, so it gets this local copy. An empty
  // field works too, since the string always has its closing zero.
  return ParseDegreeText(&text[0], negative);
}

void GoToDegrees(C3DTerrax& t, int32_t, bool) {
  for (const char* name : {"OkButtonGE", "CancelButtonGE", "GradEingabeBt"}) t.ReleaseButton(name);
  // The hemisphere buttons are read before the box is closed. They only matter when the typed text
  // carries no direction letter, because a letter overrides them in ParseDegreeText.
  const bool west = t.GetButtonState("WestButtonGE");
  const bool south = t.GetButtonState("S\xFC" "dButtonGE");
  t.ActivateResource("GradEingabeBox", false);
  const float lon = DegreesOfField(t, "LongitudeText", west);
  const float lat = DegreesOfField(t, "LatitudeText", south);
  // A negative altitude tells GotoPosition to keep the present one.
  t.GotoPosition(lon, lat, -1);
}

void CancelDegreeEntry(C3DTerrax& t, int32_t, bool) { t.ActivateResource("GradEingabeBox", false); }

// ---- held arrows, whiteboard panel

void HeldArrow(C3DTerrax& t, int32_t id, bool) { t.mHeldButton = id; }
// The numbers in these four handlers are the values of ESmartBoardMode: 1 zoom, 2 move, 3 turn, 4
// tilt.
void PanelMove(C3DTerrax& t, int32_t, bool) { t.mSmartBoardMode = 2; }
void PanelTurn(C3DTerrax& t, int32_t, bool) { t.mSmartBoardMode = 3; }

void PanelZoom(C3DTerrax& t, int32_t, bool) {
  gDebug << "+++++ BT_ZOOM_SB" << DEBUG_ENDL;
  t.mSmartBoardMode = 1;
}

void PanelTilt(C3DTerrax& t, int32_t, bool) {
  gDebug << "+++++ BT_KIPP_SB" << DEBUG_ENDL;
  t.mSmartBoardMode = 4;
}

void WorldView(C3DTerrax& t, int32_t, bool) {
  t.QueueButtonRelease("ViewSmartBt", 15);
  t.QueueButtonRelease("SmWorldBt", 15);
  // A click starts a change only from state 0, where the altitude is saved first, or from state 3.
  // In states 1 and 2 it leaves the state alone, so the saved altitude is not overwritten, but the
  // button releases are still queued.
  if (t.mWorldViewState == 0) {
    t.mSavedAltitude = gContext.gZoomDistanceKm;
    t.mWorldViewState = 2;
  } else if (t.mWorldViewState == 3) {
    t.mWorldViewState = 1;
  }
}

void PanelPen(C3DTerrax& t, int32_t, bool) {
  t.ShowKnot("SmartDrawKnot", true);
  t.ShowKnot("SmartMoveKnot", false);
  // The panel state follows the knot on show: 0 move, 1 draw, 2 colours, 3 menu. Each handler that
  // switches knots has to set it as well, since PanelColours decides by it which way to toggle.
  t.mSmartPanel = 1;
  t.ExecuteCommand(MinoStiftBt, true);
}

void PanelColours(C3DTerrax& t, int32_t, bool) {
  const bool open = t.mSmartPanel == 2;
  t.ShowKnot("SmartDrawKnot", open);
  t.ShowKnot("SmartColorKnot", !open);
  t.mSmartPanel = open ? 1 : 2;
}

void PanelBack(C3DTerrax& t, int32_t, bool) {
  t.ShowKnot("SmartDrawKnot", false);
  t.ShowKnot("SmartMoveKnot", true);
  t.ShowKnot("SmartColorKnot", false);
  t.mSmartPanel = 0;
  // Leaving the drawing panel also ends the pen mode and lifts the pen button, undoing what
  // PanelPen switched on.
  t.mStiftMode = ESTIFT_NONE;
  t.SetButtonState("SmStiftBt", false);
}

// Turns the identifiers 239 to 244 into widths of 1 to 6. Unlike Width, this needs no property
// selector.
void PanelLineWidth(C3DTerrax& t, int32_t id, bool) { t.mDrawLine.mWidth = static_cast<float>(id - 238); }

void PanelMenu(C3DTerrax& t, int32_t, bool) {
  t.ShowKnot("SmStdMenuKnot", true);
  t.ShowKnot("SmartMoveKnot", false);
  t.mSmartPanel = 3;
}

void PanelMenuClose(C3DTerrax& t, int32_t, bool) {
  t.ShowKnot("SmStdMenuKnot", false);
  t.ShowKnot("SmartMoveKnot", true);
  t.mSmartPanel = 0;
}

// ---- search, version notice, scenes

void SearchOk(C3DTerrax& t, int32_t, bool) {
  t.SetTextFocus("SuchFld");
  t.SearchFieldEnter();
}

// The file stores a flag for skipping the check, the opposite of the button's state, so a release
// writes true.
void VersionNotice(C3DTerrax&, int32_t, bool pressed) {
  // Pressed: the notice is wanted again.
  WriteFlagLine(kVersionTestFile, kSkipCheckFlag, !pressed);
}

void OwnScenes(C3DTerrax& t, int32_t, bool) {
  if (t.LoadSzenenListeFile()) t.ShowSzenenListe();
}

void SaveScene(C3DTerrax& t, int32_t, bool) {
  const std::string name = t.GetTextFieldText("SzenenNameFld");
  if (name.empty()) {
    ShowMessageBox("Du musst einen Namen f\xFCr die Zeichnung angeben.");
    t.mLeftButtonDown = false;
    return;
  }
  if (t.SzeneNameExists(name)) {
    if (!AskYesNo(" Diesen Namen gibt es bereits. Soll die Zeichnung \xFC" "berschrieben werden? ")) return;
    // The old scene goes only after the user has agreed, and before the new one is saved, so the
    // name does not end up in the list twice. Answering no leaves the old scene untouched and
    // saves nothing.
    t.DeleteSzene(name);
  }
  t.SzeneSpeichern(name);
}

void SortScenesByName(C3DTerrax& t, int32_t, bool) {
  t.SortSzenenListe(0);
  t.ShowSzenenListe();
}

void SortScenesByNumber(C3DTerrax& t, int32_t, bool) {
  t.SortSzenenListe(1);
  t.ShowSzenenListe();
}

void PublisherScenes(C3DTerrax& t, int32_t, bool) {
  if (t.LoadServerSzenenListe(1)) t.ShowSzenenListe();
}

void DeleteScene(C3DTerrax& t, int32_t, bool) { t.AskDeleteSzene(); }

// ---- the table

struct SCommandRow {
  // Both ends belong to the range, so a row for a single button names it twice.
  int32_t mFirst, mLast;
  FCommand mAct;
};

// Several handlers compute with the distance from the start of their range, as Width and
// PaletteColour do, so a range must hold exactly the identifiers its handler can take. Where two
// rows overlapped, the later one would win.
const SCommandRow kCommandRows[] = {
    {LegNebenflBt, LegNebenflBt, LineLayer},
    {LegStaatsGrBt, LegStaatsGrBt, LineLayer},
    {LegRegionGrBt, LegRegionGrBt, LineLayer},
    {LegAutobahnBt, 26, LineLayer},
    {LegEinbahnBt, LegEinbahnBt, LineLayer},
    {LegUrbanBt, LegUrbanBt, UrbanAreas},
    {Leg3MillionBt, LegU20000Bt, TownClass},
    {LegFlughaefenBt, LegFlughaefenBt, Airports},
    {PhysischKbt, PhysischKbt, PhysicalMap},
    {SatbildBt, SatbildBt, SatelliteMap},
    {PolitischKbt, PolitischKbt, PoliticalMap},
    {TerraxenButtonSB, TerraxenButtonSB, ToggleMap},
    {SmPhySatBt, SmPhySatBt, ToggleMap},
    {LegMeerBodNaBt, LegRegionNaBt, NameLabels},
    {LegLandschNaBt, LegBergMeerBt, NameLabels},
    {LegKanaeleBt, LegKanaeleBt, Canals},
    {LegMeeresNaBt, LegMeeresNaBt, NameLabels},
    {KilometerBt, KilometerBt, Kilometres},
    {MeilenBt, MeilenBt, Miles},
    {JaButton, JaButton, EndYes},
    {NeinButton, NeinButton, EndNo},
    {ResetAngleBt, ResetAngleBt, ResetAngle},
    {FlightButton, FlightButton, Flight},
    {CloseFlugBt, CloseFlugBt, CloseFlightInfo},
    {ProfileButton, ProfileButton, Profile},
    {ResetNorthBt, ResetNorthBt, North},
    {HilfeButton, HilfeButton, HelpPage},
    {CloseButton, CloseButton, CloseSearch},
    {AlbumButton, AlbumButton, Album},
    {SmKartenBt, SmKartenBt, Album},
    {SortPageBt, SortPageBt, SortByPage},
    {SortAlphaBt, SortAlphaBt, SortByName},
    {AlleAusBt, AlleAusBt, CloseDocument},
    {TransCloseBt, TransCloseBt, CloseDocument},
    {PrintScreenBt, PrintScreenBt, Print},
    {SaveScreenBt, SaveScreenBt, Screenshot},
    {LexikonBt, WetterBt, LinkMode},
    {MeasureButton, MeasureButton, Measure},
    {MinoMessBt, MinoMessBt, Measure},
    {PenButton, LineButton, PenOrLine},
    {ArrowButton, ArrowButton, Arrow},
    {TrashButton, TrashButton, DeleteAllDrawings},
    {MinoMuellBt, MinoMuellBt, DeleteAllDrawings},
    {SmTrashAllBt, SmTrashAllBt, DeleteAllDrawings},
    {SmDeleteBt, SmDeleteBt, DeleteAllDrawings},
    {SmTrashLastBt, SmTrashLastBt, DeleteLast},
    {FarbeBt_Pen, TranspBt_Line, PropertySelector},
    {Id0ProzBt, Id90ProzBt, Transparency},
    {Id1pxBt, Id4pxBt, Width},
    {RotBt, GruenBt50, Colour},
    {Prof100ProzBt, Prof400ProzBt, ReliefScale},
    {GradEingabeBt, GradEingabeBt, PrepareDegreeEntry},
    {OkButtonGE, OkButtonGE, GoToDegrees},
    {CancelButtonGE, CancelButtonGE, CancelDegreeEntry},
    {PfeilLinksBt, PfeilUntenBt, HeldArrow},
    {MoveModusBt, MoveModusBt, PanelMove},
    {TurnModusBt, TurnModusBt, PanelTurn},
    {SmZoomBt, SmZoomBt, PanelZoom},
    {SmKippBt, SmKippBt, PanelTilt},
    {SuchOkButton, SuchOkButton, SearchOk},
    {StartVersionBt, StartVersionBt, VersionNotice},
    {LinkZusatzBt, LinkZusatzBt, AtlasPage},
    {SzenenButton, SzenenButton, OwnScenes},
    {EigeneSzenenBt, EigeneSzenenBt, OwnScenes},
    {SzeneSaveBt, SzeneSaveBt, SaveScene},
    {SzSortAlphaBt, SzSortAlphaBt, SortScenesByName},
    {SzSortTimeBt, SzSortTimeBt, SortScenesByNumber},
    {VelmoraSzenenBt, VelmoraSzenenBt, PublisherScenes},
    {SzLoeschBt, SzLoeschBt, DeleteScene},
    {MinoStiftBt, MinoStiftBt, PenTool},
    {MinoPfeilBt, MinoPfeilBt, PointerTool},
    {MnkStiftDrawBt, MnkStiftFillBt, PenKind},
    {AddLayoutTextBt, AddLayoutTextBt, AddLayoutText},
    {MinoSignBt, MinoSignBt, SignMenu},
    {MnkFarbWahlBt, MnkFarbWahlBt, ColourChooser},
    {MinoTRButton, MinoSPButton, TurnOrScale},
    {MnkSchulSuchBt, MnkSchulSuchBt, SchoolSearchPage},
    {UsrColBt01, UsrColBt16, PaletteColour},
    {SelectLegUsrBt, SelectLegUsrBt, UserLegend},
    {SelectLegStdBt, SelectLegStdBt, StandardLegend},
    {UsrDelBt01, UsrDelBt16, DeleteColourRow},
    {UsrColClose, UsrColClose, CloseColours},
    {UsrLegGreyBt, UsrLegGreyBt, GreyGlobe},
    {MnkSignCloseBt, MnkTextCloseBt, BackToPointer},
    {SmWorldBt, SmWorldBt, WorldView},
    {SmStiftBt, SmStiftBt, PanelPen},
    {SmColorSelBt, SmColorSelBt, PanelColours},
    {SmBackBt, SmBackBt, PanelBack},
    {SmLineBt1, SmLineBt6, PanelLineWidth},
    {SmMenuBt, SmMenuBt, PanelMenu},
    {SmMenuCloseBt, SmMenuCloseBt, PanelMenuClose},
};

// Handler by identifier; null for an identifier without an action.
const std::array<FCommand, kButtonIdCount>& Handlers() {
  static const std::array<FCommand, kButtonIdCount> table = [] {
    // The braces set every entry to null, which marks an identifier without an action. The rows
    // are then written without a bounds check, so no mLast may reach kButtonIdCount; the highest
    // today is 249. The table is built once, on first use.
    std::array<FCommand, kButtonIdCount> t{};
    for (const SCommandRow& row : kCommandRows)
      for (int32_t id = row.mFirst; id <= row.mLast; ++id) t[static_cast<size_t>(id)] = row.mAct;
    return t;
  }();
  return table;
}

}  // namespace

bool C3DTerrax::ExecuteCommand(int32_t id, bool pressed) {
  // The check keeps the array access in range, for instance for the -1 that IdOfClickedName
  // returns for an unknown name. The result is true in every case, so it does not tell the caller
  // whether anything was done.
  if (id < 0 || id >= kButtonIdCount) {
    gDebug << "ExecuteCommand: no button identifier " << id << DEBUG_ENDL;
    return true;
  }
  if (FCommand act = Handlers()[static_cast<size_t>(id)]) act(*this, id, pressed);
  return true;
}

// The label categories of the name buttons.
void C3DTerrax::SwitchLandschaftsName(int id, bool on) {
  static const struct {
    int mId;
    std::initializer_list<uint32_t> mKinds;
  } kCategories[] = {
      {LegMeerBodNaBt, {21}},
      {LegStaatsNaBt, {1, 2, 3}},
      {LegRegionNaBt, {4}},
      {LegLandschNaBt, {5, 13, 14, 15, 12, 18, 17, 16}},
      {LegGewaessNaBt, {7, 6, 22, 20}},
      {LegBergMeerBt, {11, 19}},
      {LegMeeresNaBt, {8, 9, 10}},
  };
  gDebug << "SwitchLandschaftsName START" << DEBUG_ENDL;
  for (const auto& c : kCategories) {
    if (c.mId != id) continue;
    // One button can switch several label kinds, for example eight for LegLandschNaBt. The visible
    // strings are worked out once after the loop, not once per kind.
    for (uint32_t kind : c.mKinds) mPlaceNames.SetVisibleByKind(kind, on);
  }
  gDebug << "SwitchLandschaftsName OK" << DEBUG_ENDL;
  UpdateVisibleStrings();
  gDebug << "CalcVisibleStrings OK" << DEBUG_ENDL;
}

void C3DTerrax::SetAltitude(double altitude) {
  // An altitude of 0 or less, or one that is no number, would stretch the labels without end.
  if (!(altitude > 0)) return;
  if (altitude > kMaxAltitude) altitude = kMaxAltitude;
  const double current = gContext.gZoomDistanceKm;
  // The labels are stretched by the ratio of new to old altitude, so this must come before the new
  // value is stored: going from 3200 to 6400 gives 2. A current altitude of 0 would divide by zero
  // and is skipped.
  if (current > 0) mPlaceNames.StretchBezierLabels(altitude / current);
  gContext.gZoomDistanceKm = static_cast<float>(altitude);
}

void C3DTerrax::GotoPosition(double longitude, double latitude, double altitude) {
  // A position that is not finite is dropped before anything is changed, so the view is not even
  // marked as changed.
  if (!std::isfinite(longitude) || !std::isfinite(latitude)) return;
  // The view centre stays on the globe: latitudes beyond the poles are held there.
  if (latitude > 90) latitude = 90;
  if (latitude < -90) latitude = -90;
  mViewChanged = true;
  if (altitude >= 0) SetAltitude(altitude);
  // Shifting by 180 before and after moves the wrap to the date line: 190 becomes 370, then 10,
  // then -170. For longitude 10 and latitude 50 the rotations below become -100 and -50.
  const double lon = NormalizeHeadingDegrees(longitude + 180.0) - 180.0;  // -180 to 180
  mRotY = -lon - 90.0;
  mRotX = -latitude;
  // The view centre follows at once, so that a scene saved right after still has this view.
  mCenterLon = static_cast<float>(lon);
  mCenterLat = static_cast<float>(latitude);
  Action(0, true);
}

void C3DTerrax::ResetNorth() {
  mRotZ = 0;
  // The ring shows north again. (It is not turned on to the pointer: the reset buttons lie away
  // from the ring, so the pointer's angle around it means nothing here.)
  mRingAngle = 0;
  if (gReslistInterface) gReslistInterface->SetHeading(-mRingAngle);
  // Labels turned over for a view from the other side are set upright again. The strings are
  // worked out anew only when that flag was really set.
  if (mPlaceNames.mReversed) {
    mPlaceNames.mReversed = 0;
    UpdateVisibleStrings();
  }
}

// Sets the field alone; ResetAngle follows it with Action.
void C3DTerrax::ResetTilt() { mTilt = 0; }

void C3DTerrax::PrintView() {
  SetPrintLegend(&mUserLegendList);
  DrawSceneForCapture();
  mLeftButtonDown = false;
  // The earlier value is restored afterwards instead of false, so a modal state that was already
  // active survives the call.
  const bool before = gModalActive;
  gModalActive = true;
  mOpenGL->SaveFrame("Velmora Terrax", 1);
  gModalActive = before;
}

void C3DTerrax::SaveScreenshot() {
  mLeftButtonDown = false;
  const bool before = gModalActive;
  gModalActive = true;
  // The dialog writes into this string as a plain buffer, so it has its full size beforehand. The
  // resize below cuts it to the text's real length; without that, the extension would be appended
  // behind the filler zeros.
  std::string chosen(DialogHelper::kFileDialogBufferSize, '\0');
  const bool ok = DialogHelper::FileDialog("Bildschirminhalt speichern", true, "*.jpg", &chosen[0], false);
  gModalActive = before;
  if (!ok) return;
  chosen.resize(std::strlen(chosen.c_str()));
  // The picture's format follows the name's extension: a name without ".jpg" gets it.
  const size_t n = chosen.size();
  // The length test comes first because the offset n - 4 would wrap around for shorter names. Case
  // does not matter, so "karte.JPG" stays as it is, while "karte.png" becomes "karte.png.jpg".
  if (n < 4 || strcasecmp(chosen.c_str() + n - 4, ".jpg") != 0) chosen += ".jpg";
  // The scene is drawn only after the dialog has closed and a name is certain; a cancelled dialog
  // returns earlier and writes nothing.
  DrawSceneForCapture();
  mOpenGL->SaveFrame(chosen.c_str(), 0);
}

// Reads degrees, minutes and seconds separated by dots, and changes the text while doing so.
// "10.30.36" gives 10 + 30/60 + 36/3600 = 10.51. The dot is no decimal point: "10.5" means 10
// degrees 5 minutes, about 10.083. Null gives 0.
float ParseDegreeText(char* text, bool negative) {
  if (!text) return 0;
  char* parts[3] = {text, nullptr, nullptr};
  int dots = 0;
  int sign = 0;  // 0: no letter
  const size_t length = std::strlen(text);  // the dots become zero bytes on the way
  for (char* c = text; c < text + length; ++c) {
    switch (*c) {
      case '.':
        *c = 0;
        if (dots < 2) parts[++dots] = c + 1;
        break;
      // O stands for east (Ost), so N and O give a positive value and S and W a negative one. The
      // letter becomes a blank, which keeps it out of the number, and with several letters the
      // last one counts.
      case 'N': case 'O': case 'n': case 'o':
        *c = ' ';
        sign = 1;
        break;
      case 'S': case 'W': case 's': case 'w':
        *c = ' ';
        sign = -1;
        break;
      default:
        break;
    }
  }
  double value[3] = {0, 0, 0};
  for (int i = 0; i < 3; ++i)
    if (parts[i]) value[i] = cnum::ToFloat(parts[i]);
  // A letter in the text wins over the caller's flag. The sign is applied to the whole sum, so
  // minutes and seconds go the same way as the degrees: "10.30W" gives -10.5.
  if (sign == 0) sign = negative ? -1 : 1;
  return static_cast<float>((value[0] + value[1] / 60.0 + value[2] / 3600.0) * sign);
}
