// The progress box of long steps (downloads at start-up, the file list, a document's files, the
// scene lists): two lines in the interface's message panel.
#include "globe/Terrax.h"
#include "interaction/Z3DReslistInterface.h"

void C3DTerrax::ShowMessageKnot(const char* line1, const char* line2) {
  if (gReslistInterface) {
    gReslistInterface->SetText("MessageText1", line1 ? line1 : "");
    gReslistInterface->SetText("MessageText2", line2 ? line2 : "");
    gReslistInterface->ShowKnot("MessageKnot", true);
  }
  // The step that follows keeps the window thread busy: the box must show now.
  Redraw();
}

void C3DTerrax::HideMessageKnot() {
  if (gReslistInterface) gReslistInterface->ShowKnot("MessageKnot", false);
}
