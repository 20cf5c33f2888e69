// The keyboard's short cuts beside the interface; while a text field has the focus the keys belong
// to it.
#include <map>
#include <string>

#include "base/CNumbers.h"
#include "base/Debug.h"
#include "base/DialogHelper.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/TerraxTools.h"
#include "interaction/Z3DReslistInterface.h"

namespace {

// Bit 30 of a key message's lParam is set when the key was already down before the message.
bool IsRepeat(intptr_t keyData) { return (static_cast<uintptr_t>(keyData) >> 30) & 1u; }

// The editing keys a focused text field takes, as the field's own codes.
const std::map<uintptr_t, unsigned char> kFieldKeys = {
    {plat::VK_DELETE, 16}, {plat::VK_LEFT, 17}, {plat::VK_RIGHT, 18}, {plat::VK_HOME, 19}, {plat::VK_END, 20},
};

// Selection is bit 8 of the flags; when several texts carry it, the first in the list is taken.
CGL_TextString* SelectedUserText(C3DTerrax& g) {
  for (CGL_TextString* t = g.mUserTexts.mFirst; t; t = t->mNextElem)
    if (t->mFlags & 8u) return t;
  return nullptr;
}

// The view as the text of the pipe command "goto": longitude, latitude, altitude, tilt and heading.
std::string GotoText(const C3DTerrax& g) {
  return "x=" + cnum::FormatFixed(g.mCenterLon, 6) + "&y=" + cnum::FormatFixed(g.mCenterLat, 6) +
         "&z=" + cnum::FormatFixed(tools::Altitude(), 6) + "&d=" + cnum::FormatFixed(g.mTilt, 6) +
         "&r=" + cnum::FormatFixed(g.mRotZ, 6);
}

using KeyHandler = void (*)(C3DTerrax& g, bool repeat);

// Acts once per press: auto-repeat and a flag that is already set both return early. In mode 1 a
// new press also discards the measuring lines and circles, so it starts a fresh measurement.
void ShiftDown(C3DTerrax& g, bool repeat) {
  if (repeat || g.mShiftDown) return;
  g.mShiftDown = true;
  if (g.mStiftMode != 1) return;
  if (g.mMeasureDrawing.GetLineCount() > 0) {
    g.mMeasureDrawing.RemoveAll();
    tools::ForgetStrokeIfGone(g);
    g.Redraw();
  }
  // Cleared together with the list, so that the pointer cannot refer to an entry the list has
  // dropped.
  g.mAktMessKreis = nullptr;
  g.mMessKreisList.Clear();
}

void ControlDown(C3DTerrax& g, bool repeat) {
  if (!repeat && !g.mCtrlDown) g.mCtrlDown = true;
}

// Flight is left only when it is on, because ToggleFlight would otherwise start it. The button is
// set separately so that it matches the ended flight. The remaining steps run in every case and
// bring the tool mode back to 0.
void Escape(C3DTerrax& g, bool) {
  if (gFlightMode) {
    g.ReloadAllSegments();
    g.ToggleFlight();
    if (gReslistInterface) gReslistInterface->SetButtonState("FlightButton", false);
  }
  if (g.mRenderMode != 0) g.ShowMainKnot();
  g.LeaveMessmodus();
  g.mStiftMode = 0;
  g.Redraw();
}

void Space(C3DTerrax& g, bool) {
  g.mDrawLine.ClearCurrent();
  g.mAktLine = nullptr;
}

void Delete(C3DTerrax& g, bool) { g.DeleteSelected(); }

// There is no upper limit here, while FadeShorter stops at 1.
void FadeLonger(C3DTerrax& g, bool) {
  ++g.mSmartFadeInterval;
  g.UpdatePanelStatus();
  g.Redraw();
}

void FadeShorter(C3DTerrax& g, bool) {
  if (g.mSmartFadeInterval > 1) --g.mSmartFadeInterval;
  g.UpdatePanelStatus();
  g.Redraw();
}

// Switches between 1 and the maximum held by mOpenGL: 16 becomes 1, and the next press brings 16
// back. A value of 0 is left alone, so the key then does nothing.
void Anisotropy(C3DTerrax& g, bool) {
  if (g.mMaxAnisotropy == 0.0f) return;
  g.mMaxAnisotropy = g.mMaxAnisotropy == 1.0f ? g.mOpenGL->mMaxAnisotropy : 1.0f;
}

// Needs Ctrl and a hovered object of kind 3; the object is activated again under its own name and
// position.
void ReactivateObject(C3DTerrax& g, bool) {
  if (!g.mCtrlDown || !g.mHoveredObject || g.mHoveredObject->mKindNumber != 3) return;
  C3DObjectListElem* o = g.mHoveredObject;
  g.Activate3DObject(o->mName.c_str(), o->mLongitude, o->mLatitude);
  g.Redraw();
}

void CopyPosition(C3DTerrax& g, bool) {
  if (!g.mCtrlDown) return;
  // Brings the centre fields up to date before they are formatted.
  g.UpdateLonLat();
  const std::string text = cnum::FormatFixed(g.mCenterLon, 6) + "\t" + cnum::FormatFixed(g.mCenterLat, 6);
  DialogHelper::CopyToClipboard(gMainWindow.mHwnd, text.c_str());
}

void TurnSignLeft(C3DTerrax& g, bool) { g.RotateSelectedSign(-0.1f); }
void TurnSignRight(C3DTerrax& g, bool) { g.RotateSelectedSign(0.1f); }

// Removes the last line only with Ctrl held, in mode 0 or 1, and while the pointer is over the pen
// object itself. ForgetStrokeIfGone must follow the removal, since the line just removed may be
// the one still remembered.
void Undo(C3DTerrax& g, bool) {
  if (!g.mCtrlDown || !gPenObject || g.mHoveredObject != gPenObject) return;
  if (g.mStiftMode != 0 && g.mStiftMode != 1) return;
  g.mDrawLine.RemoveLastLine();
  tools::ForgetStrokeIfGone(g);
}

void ReverseUserText(C3DTerrax& g, bool) {
  CGL_TextString* t = SelectedUserText(g);
  if (!t) return;
  t->Reverse();
  t->CalcVertexParams(false);
  g.Redraw();
}

void RespaceUserText(C3DTerrax& g, bool) {
  CGL_TextString* t = SelectedUserText(g);
  if (!t) return;
  t->CalcVertexParams(true);
  g.Redraw();
}

void Help(C3DTerrax& g, bool) {
  if (gReslistInterface) gReslistInterface->SendCommand(EZ3DcomActivateKnot, const_cast<char*>("HelpKnot"));
  // A nonzero render mode is also what makes Escape call ShowMainKnot, which is the way back from
  // the help.
  g.mRenderMode = 1;
  g.mDrawable = true;
  g.Redraw();
}

void NextSign(C3DTerrax& g, bool) {
  const int32_t cells = static_cast<int32_t>(g.mSignCells.size());
  if (cells == 0) return;
  // The remembered index may not fit the present number of cells, so it is checked before use.
  // After placing, it wraps: with 5 cells, 4 is followed by 0.
  if (g.mNextSignCell < 0 || g.mNextSignCell >= cells) g.mNextSignCell = 0;
  g.UpdateLonLat();
  g.PlaceSign(g.mNextSignCell, g.mCenterLon, g.mCenterLat);
  g.mNextSignCell = (g.mNextSignCell + 1) % cells;
}

void GreyGlobe(C3DTerrax& g, bool) {
  g.mShadedMode = !g.mShadedMode;
  g.Redraw();
}

// Cancelling the dialog leaves the file, the scene and the clipboard untouched. Otherwise the
// scene is drawn for capture before it is saved, and the view is then copied as text so that the
// pictured place can be found again.
void Screenshot(C3DTerrax& g, bool) {
  char file[DialogHelper::kFileDialogBufferSize] = {0};
  if (!DialogHelper::FileDialog("Bildschirminhalt speichern", true, "*.jpg", file, false)) return;
  g.mOpenGL->DrawSceneForCapture();
  g.mOpenGL->SaveFrame(file, 0);
  g.UpdateLonLat();
  DialogHelper::CopyToClipboard(gMainWindow.mHwnd, GotoText(g).c_str());
}

void Print(C3DTerrax& g, bool) {
  g.mOpenGL->DrawSceneForCapture();
  g.mOpenGL->SaveFrame("Velmora Terrax", 1);
}

// Letters and digits are looked up by their key codes, which equal the upper-case characters, so
// Shift makes no difference to the lookup.
const std::map<uintptr_t, KeyHandler>& Keys() {
  static const std::map<uintptr_t, KeyHandler> table = {
      {plat::VK_SHIFT, ShiftDown},        {plat::VK_CONTROL, ControlDown},     {plat::VK_ESCAPE, Escape},
      {plat::VK_SPACE, Space},            {plat::VK_DELETE, Delete},           {'1', FadeLonger},
      {'2', FadeShorter},                 {'A', Anisotropy},                   {'D', ReactivateObject},
      {'T', CopyPosition},                {'X', TurnSignLeft},                 {'Y', TurnSignRight},
      {'Z', Undo},                        {plat::VK_NUMPAD1, ReverseUserText}, {plat::VK_NUMPAD2, RespaceUserText},
      {plat::VK_F1, Help},                {plat::VK_F2, NextSign},             {plat::VK_F5, GreyGlobe},
      {plat::VK_F8, Screenshot},          {plat::VK_F9, Print},
  };
  return table;
}

}  // namespace

// The focus is asked first, and a focused field ends the call even for keys missing from
// kFieldKeys. This keeps Delete or a typed letter from also changing the globe. Without an
// interface every key goes to the short cuts.
void C3DTerrax::KeyDown(uintptr_t key, intptr_t keyData) {
  gDebug << "C3DTerrax::KeyDown: " << static_cast<int32_t>(key) << DEBUG_ENDL;
  if (gReslistInterface && gReslistInterface->SendCommand(EZ3DcomHasFocus, nullptr) == 1) {
    auto field = kFieldKeys.find(key);
    if (field != kFieldKeys.end()) {
      unsigned char code = field->second;
      gReslistInterface->SendCommand(EZ3DcomKeyInput, &code);
    }
    Redraw();
    return;
  }
  auto it = Keys().find(key);
  if (it != Keys().end()) it->second(*this, IsRepeat(keyData));
}

// There is no focus test here, so a modifier released while a text field has the focus does not
// stay set. ShiftDown and ControlDown rely on this to accept the next press.
void C3DTerrax::KeyUp(uintptr_t key) {
  if (key == plat::VK_SHIFT) mShiftDown = false;
  if (key == plat::VK_CONTROL) mCtrlDown = false;
}
