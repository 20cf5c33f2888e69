// The steps of the globe's frame and streaming whose work belongs to the overlays (line layers,
// towns, graticule, labels), each in its smallest form; the interface is drawn, everything else
// does nothing and changes no state. The program links these
// until the owners' own definitions take their place; the tests link recording stand-ins instead.
#include "globe/Program.h"
#include "globe/Terrax.h"

void C3DTerrax::DrawLines() {}
void C3DTerrax::DrawTowns() {}
void C3DTerrax::DrawGradnetz() {}
void C3DTerrax::DrawGradnetzText() {}
void C3DTerrax::DrawStringList() {}
void C3DTerrax::DrawObjectLists() {}
void C3DTerrax::UpdateVisibleStrings() {}
void C3DTerrax::LoadLineSegments() {}
void C3DTerrax::RemoveUnusedLineSegments() {}
void C3DTerrax::MarkDrawablePolylines() {}
void C3DTerrax::FetchNewOverlaySegments() {}
void C3DTerrax::ClearNewOverlaySegments() {}

void C3DTerrax::DrawInterface() { InterfaceCommand(EZ3DcomDraw, nullptr); }
void C3DTerrax::DrawBackdraw() { InterfaceCommand(EZ3DcomDrawBackdraw, nullptr); }
