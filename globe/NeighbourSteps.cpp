// The steps of the globe's frame and streaming whose work belongs to the overlays (line layers,
// towns, graticule, labels), the documents, the server link and the interaction tools, each with a
// body that does nothing and changes no state. The program links these until the owner's own
// definitions take their place; the tests link recording stand-ins instead.
#include "globe/Terrax.h"

// The server link: nothing is downloaded; the message panel is not shown.
bool C3DTerrax::DownloadFile(const char*, const char*) { return false; }
void C3DTerrax::ShowMessageKnot(const char*, const char*) {}
void C3DTerrax::HideMessageKnot() {}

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

void C3DTerrax::UpdateDocumentProfiles() {}
void C3DTerrax::LayoutLegend(int, int) {}

void C3DTerrax::Redraw() {}
void C3DTerrax::DrawInterface() {}
void C3DTerrax::DrawBackdraw() {}
void C3DTerrax::DrawTessObjects() {}
void C3DTerrax::DrawSigns() {}
void C3DTerrax::DrawToolCursor() {}
void C3DTerrax::DrawMeasureText() {}
void C3DTerrax::Action(int, int) {}
void C3DTerrax::UpdateZoomSlider() {}
void C3DTerrax::SetHeading() {}
void C3DTerrax::UpdateAnimationState() {}
void C3DTerrax::SetText(const char*, const char*) {}
void C3DTerrax::InitButtonMapLegend() {}
void C3DTerrax::InitButtonMapMain() {}
void C3DTerrax::InterfaceRequest(int, int, int) {}
void C3DTerrax::ExecuteCommand(int, int) {}
void C3DTerrax::SwitchLandschaftsName(int, bool) {}
void C3DTerrax::UpdateUserLegendBox() {}

void DrawCrosshair() {}
