// The main globe object's interface operations: each hands its commands to the UI library's
// binding, which addresses the elements by name; the button maps and the interface requests of the
// parameters' set-up; the deferred events.
#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "interaction/Interaction.h"
#include "interaction/Z3DReslistInterface.h"

// Tests the global itself because Ui() is declared further down. A result of 0 can mean that no
// binding object exists, that the binding has no entry yet, or that the command itself returned 0.
int32_t InterfaceCommand(uint32_t code, void* data) {
  return gReslistInterface ? gReslistInterface->SendCommand(code, data) : 0;
}

namespace {

// The binding, or null before the library is bound: the operations then do nothing.
CZ3DReslistInterface* Ui() { return gReslistInterface; }

}  // namespace

// A name that the interface lacks makes the binding throw, and the exception passes through here
// to the caller. Without a binding the name is dropped and no reference is added.
void C3DTerrax::RegisterChild(const char* name) {
  if (Ui()) Ui()->RegisterChild(name);
}

void C3DTerrax::RegisterResource(const char* name) {
  if (Ui()) Ui()->RegisterResource(name);
}

void C3DTerrax::SetText(const char* name, const char* text) {
  // The binding takes a std::string, which must not be built from a null pointer, so null text
  // becomes the empty string.
  if (Ui()) Ui()->SetText(name, text ? text : "");
}

void C3DTerrax::SetSliderValue(const char* name, float value) {
  if (Ui()) Ui()->SetSliderValue(name, value);
}

void C3DTerrax::SetImageColor(const char* name, const float rgba[4]) {
  if (Ui()) Ui()->SetImageColor(name, rgba);
}

void C3DTerrax::ScrollListToSlider(const char* name) {
  if (Ui()) Ui()->ScrollListToSlider(name);
}

bool C3DTerrax::SetKnotAlpha(const char* name, float alpha) { return Ui() && Ui()->SetKnotAlpha(name, alpha); }

void C3DTerrax::SetChildPos(const char* name, int x, int y, bool move) {
  if (Ui()) Ui()->SetChildPos(name, x, y, move);
}

void C3DTerrax::SetChildPosClamped(const char* name, int x, int y, int marginX, int marginY, bool move) {
  if (Ui()) Ui()->SetChildPosClamped(name, x, y, marginX, marginY, move);
}

void C3DTerrax::GetChildPos(const char* name, int* x, int* y) {
  // Without a binding the position is 0, 0, the same answer the binding gives for an element it
  // cannot find. Either pointer may be null on this path.
  if (Ui()) {
    Ui()->GetChildPos(name, x, y);
    return;
  }
  if (x) *x = 0;
  if (y) *y = 0;
}

void C3DTerrax::InterfaceSetOptionButton(const char* group, const char* option) {
  if (Ui()) Ui()->InterfaceSetOptionButton(group, option);
}

// The 0 without a binding equals the command's result for a name that was not found, so callers
// need only one failure test.
int32_t C3DTerrax::ActivateResource(const char* name, bool on) { return Ui() ? Ui()->ActivateResource(name, on) : 0; }

int32_t C3DTerrax::ShowKnot(const char* name, bool on) { return Ui() ? Ui()->ShowKnot(name, on) : 0; }

void C3DTerrax::ResetRadioGroup(const char* name) {
  if (Ui()) Ui()->ResetRadioGroup(name);
}

void C3DTerrax::ReleaseButton(const char* name) {
  if (Ui()) Ui()->ReleaseButton(name);
}

void C3DTerrax::PressButton(const char* name, bool doIt) {
  if (Ui()) Ui()->PressButton(name, doIt);
}

void C3DTerrax::SetButtonState(const char* name, bool pressed) {
  if (Ui()) Ui()->SetButtonState(name, pressed);
}

bool C3DTerrax::GetButtonState(const char* name) { return Ui() && Ui()->GetButtonState(name); }

void C3DTerrax::SetButtonById(const CStringMap& map, int32_t id, bool pressed) {
  if (Ui()) Ui()->SetButtonById(map, id, pressed);
}

void C3DTerrax::InterfaceSetAllButtons(const CStringMap& map) {
  // The binding does not know the options. It gets a callback that asks this object's IsOption()
  // for each identifier in the map.
  if (Ui()) Ui()->InterfaceSetAllButtons(map, [this](int32_t id) { return IsOption(id); });
}

// Without a binding the text is empty, whereas a name that is not found gives "?", so the two
// cases can be told apart.
std::string C3DTerrax::GetTextFieldText(const char* name) { return Ui() ? Ui()->GetTextFieldText(name) : std::string(); }

void C3DTerrax::SetTextFieldText(const char* name, const std::string& text) {
  if (Ui()) Ui()->SetTextFieldText(name, text);
}

void C3DTerrax::SetTextFocus(const char* name) {
  if (Ui()) Ui()->SetTextFocus(name);
}

void C3DTerrax::SetColor(const char* colourName, const float rgba[4]) {
  if (Ui()) Ui()->SetColor(colourName, rgba);
}

// Uses the stored pointer position, so mMouseX and mMouseY must be current before the call. The
// call also updates the hover state and is therefore more than a query.
bool C3DTerrax::IsMouseOverInterface() { return Ui() && Ui()->IsMouseOverInterface(mMouseX, mMouseY); }

void C3DTerrax::UpdateZoomSlider() {
  if (Ui()) Ui()->UpdateZoomSlider(gContext.gZoomDistanceKm);
}

int32_t C3DTerrax::GetSignTableauTexture() { return Ui() ? Ui()->GetSignTableauTexture() : 0; }

void C3DTerrax::DrawInterface() {
  if (Ui()) Ui()->DrawInterface(gContext.gZoomDistanceKm, gDebugText, gStatusText);
}

void C3DTerrax::DrawBackdraw() {
  if (Ui()) Ui()->DrawBackdraw();
}

// ---- the button maps and the requests of the set-up

void C3DTerrax::InitButtonMapLegend() { mButtonMaps.InitButtonMapLegend(); }

void C3DTerrax::InitButtonMapMain() { mButtonMaps.InitButtonMapMain(); }

// Only kind 1 can return true, with the result of HandleElementEvent(). For kind 0, a is the
// button's identifier and b its state, where any value but 0 means pressed: b = 2 presses the
// button. Unknown kinds change nothing.
bool C3DTerrax::InterfaceRequest(int kind, int a, int b) {
  switch (kind) {
    case 0:
      // A button of both maps is set in both.
      SetButtonById(mButtonMaps.mLegendMap, a, b != 0);
      // An identifier that one map lacks does nothing in that map, so both calls can be made
      // without asking which map holds it.
      SetButtonById(mButtonMaps.mMainMap, a, b != 0);
      return false;
    case 1:
      return HandleElementEvent();
    case 2:
      InterfaceSetAllButtons(mButtonMaps.mLegendMap);
      return false;
    default:
      return false;
  }
}

SPointer PointerOf(intptr_t lParam) {
  // Cutting to 32 unsigned bits first keeps a sign-extended lParam from disturbing the shift. The
  // casts to int16_t then restore the signs: 0xFFFB000A gives x = 10 and y = -5.
  const uint32_t v = static_cast<uint32_t>(lParam);
  return SPointer{static_cast<int16_t>(v & 0xFFFFu), static_cast<int16_t>((v >> 16) & 0xFFFFu)};
}
