// The progress box of long steps (the file list, a document's files, the scene lists).
#include "content/UiBinding.h"
#include "globe/Program.h"
#include "globe/Terrax.h"

CZ3DReslistInterface& UiBinding() {
  if (gReslistInterface) return *gReslistInterface;
  static CZ3DReslistInterface unbound;  // before the binding: nothing is sent
  return unbound;
}

int32_t SwitchKnot(const char* name, bool on) {
  return UiBinding().SendCommand(on ? EZ3DcomActivateKnot : EZ3DcomDeactivateKnot, const_cast<char*>(name));
}

void C3DTerrax::ShowMessageKnot(const char* line1, const char* line2) {
  UiBinding().SetText("MessageText1", line1 ? line1 : "");
  UiBinding().SetText("MessageText2", line2 ? line2 : "");
  SwitchKnot("MessageKnot", true);
  Redraw();
}

void C3DTerrax::HideMessageKnot() { SwitchKnot("MessageKnot", false); }
