// The thin interface operations: each builds one command record on its own stack, named by the
// element, sends one or two commands and reads back what the command wrote.
#include "interaction/Z3DReslistInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/CNumbers.h"
#include "base/Debug.h"
#include "graphics/GLHeaders.h"
#include "interaction/ButtonTables.h"
#include "interaction/InteractionHost.h"

namespace {

// A name as the data of the commands that take a zero-terminated name.
void* NameData(const char* name) { return const_cast<char*>(name ? name : ""); }

// A laid-out coordinate truncated toward zero, held within int.
int TruncatedInt(float v) {
  // Only NaN differs from itself; it is caught here because converting it to int is undefined.
  if (!(v == v)) return 0;
  // As a float the int maximum rounds up to 2147483648, so >= also stops the first value whose
  // cast would overflow.
  if (v >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (v <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

// The name goes in and the object comes back in the same record. mObject is cleared first so that
// a pointer from an earlier use cannot pass for a hit, and a hit needs both a nonzero result and
// an object.
bool CZ3DReslistInterface::SearchChild(const char* name, SZ3DcomData& record) {
  record.mName = name ? name : "";
  record.mObject = nullptr;
  return SendCommand(EZ3DcomSearchChild, &record) != 0 && record.mObject != nullptr;
}

// The search runs on its own record, so the values the caller has put into its record reach the
// second command unchanged. True means only that the child was found; the result of the command
// itself is dropped.
bool CZ3DReslistInterface::SendToChild(uint32_t command, const char* name, SZ3DcomData& record) {
  SZ3DcomData found;
  if (!SearchChild(name, found)) return false;
  record.mName = found.mName;
  record.mObject = found.mObject;
  SendCommand(command, &record);
  return true;
}

void CZ3DReslistInterface::SetText(const char* name, const std::string& text) {
  SZ3DcomData r;
  r.mFlags = 0;
  r.mText = text;
  SendToChild(EZ3DcomSetString, name, r);
}

void CZ3DReslistInterface::SetSliderValue(const char* name, float value) {
  SZ3DcomData r;
  r.mX = value;
  SendToChild(EZ3DcomSetSliderValue, name, r);
}

void CZ3DReslistInterface::SetImageColor(const char* name, const float rgba[4]) {
  // The command gets a writable copy, so the caller's const array is never handed out through
  // mData.
  float colour[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
  SZ3DcomData r;
  r.mData = colour;
  SendToChild(EZ3DcomSetImageColor, name, r);
}

void CZ3DReslistInterface::ScrollListToSlider(const char* name) {
  SZ3DcomData r;
  SendToChild(EZ3DcomLBSetposSlider, name, r);
}

bool CZ3DReslistInterface::SetKnotAlpha(const char* name, float alpha) {
  SZ3DcomData r;
  r.mX = alpha;
  return SendToChild(EZ3DcomSetAlpha, name, r);
}

void CZ3DReslistInterface::SetChildPos(const char* name, int x, int y, bool move) {
  SZ3DcomData r;
  r.mX = static_cast<float>(x);
  r.mY = static_cast<float>(y);
  r.mFlags = 0;  // both axes
  if (!SendToChild(move ? EZ3DcomMoveChildPos : EZ3DcomSetChildPos, name, r))
    gDebug << " ***** not found:" << (name ? name : "") << DEBUG_ENDL;
}

// The upper limits are applied first and the lower one last, so 64 wins for y in a low window:
// with height 120 and margin 100, y becomes at most 20 and is then raised to 64. With height 600
// and the same margin, 580 becomes 500. x has no lower limit, and without a host only the limit of
// 64 applies.
void CZ3DReslistInterface::SetChildPosClamped(const char* name, int x, int y, int marginX, int marginY, bool move) {
  if (mHost) {
    x = std::min(x, mHost->mWidth - marginX);
    y = std::min(y, mHost->mHeight - marginY);
  }
  y = std::max(y, 64);
  SetChildPos(name, x, y, move);
}

// A child that is not found gives 0, 0, the same as one placed at the origin. Either output
// pointer may be null.
void CZ3DReslistInterface::GetChildPos(const char* name, int* x, int* y) {
  SZ3DcomData r;
  int px = 0, py = 0;
  if (SendToChild(EZ3DcomGetChildPos, name, r)) {
    px = TruncatedInt(r.mX);
    py = TruncatedInt(r.mY);
  }
  if (x) *x = px;
  if (y) *y = py;
}

// Both names must be found before anything is sent. The option's object then travels as mData of
// the group's record, which still holds the group's own object from the search.
void CZ3DReslistInterface::InterfaceSetOptionButton(const char* group, const char* option) {
  SZ3DcomData g, o;
  if (!SearchChild(group, g) || !SearchChild(option, o)) return;
  g.mData = o.mObject;
  SendCommand(EZ3DcomSelectOption, &g);
}

// This command takes the bare name as its data, not a record. A result of 0 is logged and still
// returned to the caller.
int32_t CZ3DReslistInterface::ActivateResource(const char* name, bool on) {
  const int32_t result = SendCommand(on ? EZ3DcomActivate : EZ3DcomDeactivate, NameData(name));
  if (result == 0) {
    gDebug << (on ? "***** EZ3DcomActivate nicht gefunden:" : "***** EZ3DcomDeactivate nicht gefunden:")
           << (name ? name : "") << DEBUG_ENDL;
  }
  return result;
}

// Unlike ActivateResource, a miss is also shown to the user, and showMessage returns only once the
// text has been read. A call made repeatedly with a wrong name would therefore stop the program
// each time.
int32_t CZ3DReslistInterface::ShowKnot(const char* name, bool on) {
  const int32_t result = SendCommand(on ? EZ3DcomActivateKnot : EZ3DcomDeactivateKnot, NameData(name));
  if (result == 0) {
    gDebug << (on ? "***** EZ3DcomActivateKnot nicht gefunden:" : "***** EZ3DcomDeactivateKnot nicht gefunden:")
           << (name ? name : "") << DEBUG_ENDL;
    // The name is text of the message, never its format.
    const std::string text = std::string("Knoten nicht gefunden:") + (name ? name : "");
    InteractionHost().showMessage(text.c_str(), nullptr);
  }
  return result;
}

void CZ3DReslistInterface::ResetRadioGroup(const char* name) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  SendCommand(EZ3DcomResetRadioGroup, &r);
}

void CZ3DReslistInterface::ReleaseButton(const char* name) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  SendCommand(EZ3DcomReleaseButton, &r);
}

void CZ3DReslistInterface::PressButton(const char* name, bool doIt) {
  if (!doIt) return;
  SZ3DcomData r;
  r.mName = name ? name : "";
  SendCommand(EZ3DcomPressButton, &r);
}

void CZ3DReslistInterface::SetButtonState(const char* name, bool pressed) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  r.mFlags = pressed ? 1 : 0;
  SendCommand(EZ3DcomSetButtonState, &r);
}

bool CZ3DReslistInterface::GetButtonState(const char* name) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  // Cleared so that the button reads as not pressed when the command writes no answer.
  r.mFlags = 0;
  SendCommand(EZ3DcomGetButtonState, &r);
  return r.mFlags != 0;
}

// An id that the map does not hold is ignored.
void CZ3DReslistInterface::SetButtonById(const CStringMap& map, int32_t id, bool pressed) {
  auto it = map.FindId(id);
  if (it != map.IdEnd()) SetButtonState(it->second.c_str(), pressed);
}

// The ids in the map are one higher than the option numbers: the entry with id 1 asks
// optionBit(0). With an empty function every button in the map is set to not pressed.
void CZ3DReslistInterface::InterfaceSetAllButtons(const CStringMap& map,
                                                  const std::function<bool(int32_t id)>& optionBit) {
  for (const auto& entry : map.Names()) SetButtonState(entry.first.c_str(), optionBit && optionBit(entry.second - 1));
}

std::string CZ3DReslistInterface::GetTextFieldText(const char* name) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  SendCommand(EZ3DcomGetText, &r);
  return r.mText;
}

void CZ3DReslistInterface::SetTextFieldText(const char* name, const std::string& text) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  r.mText = text;
  SendCommand(EZ3DcomSetText, &r);
}

void CZ3DReslistInterface::SetTextFocus(const char* name) {
  SZ3DcomData r;
  r.mName = name ? name : "";
  SendCommand(EZ3DcomSetFocus, &r);
}

void CZ3DReslistInterface::SetColor(const char* colourName, const float rgba[4]) {
  float colour[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
  SZ3DcomData r;
  r.mName = colourName ? colourName : "";
  r.mData = colour;
  SendCommand(EZ3DcomSetColor, &r);
}

// The question is asked by sending a mouse move, so the interface also receives the position.
bool CZ3DReslistInterface::IsMouseOverInterface(int x, int y) {
  int32_t point[2] = {x, y};
  return SendCommand(EZ3DcomMouseMove, point) != 0;
}

void CZ3DReslistInterface::ShowMainKnot() { SendCommand(EZ3DcomActivateKnot, NameData("MainKnot")); }

// The fifth root spreads the low altitudes over much of the slider: 0.3 km gives 0, 400.3 km gives
// (1/32)^0.2 = 0.5 and 12800.3 km gives 1. Higher altitudes give more than 1. Below 0.3 the base
// would be negative and pow would return NaN, hence the early 0.
float CZ3DReslistInterface::ZoomSliderValue(double altitudeKm) {
  if (altitudeKm < 0.3) return 0.0f;
  return static_cast<float>(std::pow((altitudeKm - 0.3) / 12800.0, 0.2));
}

void CZ3DReslistInterface::UpdateZoomSlider(double altitudeKm) {
  // Written as a negation so that NaN is turned away along with zero and negative altitudes.
  if (!(altitudeKm > 0)) return;
  SZ3DcomData* slider = Reference(REF_ZOOMBUTTON2);
  if (!slider) return;
  slider->mX = ZoomSliderValue(altitudeKm);
  SendCommand(EZ3DcomSetSliderValue, slider);
}

void CZ3DReslistInterface::SetHeading(double headingDeg) {
  SZ3DcomData* ring = Reference(REF_TERRAXRING);
  if (!ring) return;
  // The angle is kept in a member because the ring's record outlives this call and keeps the
  // pointer to it; a local would leave that pointer dangling. The sign is reversed, so heading 90
  // turns the ring to -90.
  mRingAngle = static_cast<float>(-headingDeg);
  ring->mData = &mRingAngle;
  SendCommand(EZ3DcomSetImageAngle, ring);
}

int32_t CZ3DReslistInterface::GetSignTableauTexture() {
  // The command writes four ints (texture name, width, height, bits per pixel) into the block.
  int32_t texture[4] = {0, 0, 0, 0};
  SZ3DcomData r;
  r.mName = "TabMino";
  r.mData = texture;
  // Only the first of the four ints is returned; 0 stands for no texture.
  return SendCommand(EZ3DcomGetTexHandle, &r) != 0 ? texture[0] : 0;
}

// The unit changes at exactly 5 km: 5.0 gives "5km", while 0.25 gives "250m". Just below the limit
// the rounding is still in metres, so 4.9996 gives "5000m".
std::string CZ3DReslistInterface::AltitudeText(double altitudeKm) {
  if (altitudeKm >= 5.0) return cnum::FormatFixed(altitudeKm, 0) + "km";
  return cnum::FormatFixed(altitudeKm * 1000.0, 0) + "m";
}

void CZ3DReslistInterface::DrawInterface(double altitudeKm, const std::string& debugText,
                                         const std::string& statusText) {
  if (!IsBound() || mReferences.empty()) return;
  // The interface must not be hidden by the scene's depth values or shaded by its lights. This
  // method does not switch either state back on.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_LIGHTING);
  // A reference that is not registered is left out.
  auto setString = [this](size_t index, const std::string& text) {
    SZ3DcomData* r = Reference(index);
    if (!r) return;
    r->mFlags = 0;
    r->mText = text;
    SendCommand(EZ3DcomSetString, r);
  };
  setString(REF_HOEHESTR, AltitudeText(altitudeKm));
  // An empty text sends no command, so passing one does not blank the element.
  if (!debugText.empty()) setString(REF_DEBUGSTR, debugText);
  if (!statusText.empty()) setString(REF_STATUSSTR, statusText);
  glLineWidth(1.0f);
  glDisable(GL_LINE_SMOOTH);
  // Sent after the strings, so that this frame already draws the new texts.
  SendCommand(EZ3DcomDraw, nullptr);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void CZ3DReslistInterface::DrawBackdraw() {
  if (IsBound()) SendCommand(EZ3DcomDrawBackdraw, nullptr);
}
