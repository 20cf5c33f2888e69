// Small helpers that the interaction tools' parts of the main globe object share: the altitude, the
// drawing the tools draw into, the input gate, the cursors and the window size.
#pragma once
#include <cstdint>

#include "globe/GlobalContext.h"
#include "globe/Program.h"
#include "globe/Terrax.h"
#include "platform/messages.h"

namespace tools {

// The view's altitude above the surface in km (12800 at most).
inline float Altitude() { return gContext.gZoomDistanceKm; }
inline void SetAltitude(double km) { gContext.gZoomDistanceKm = static_cast<float>(km); }

// The drawing the tools draw into now: the measuring drawing while measuring, else the pen's.
inline CGL_DrawLine& CurrentDrawing(C3DTerrax& g) { return g.mAktDrawLine ? *g.mAktDrawLine : g.mDrawLine; }

// The window takes input: the start-up has ended and no modal phase runs.
inline bool AcceptsInput() { return !gModalActive; }

// The client size as the last resize gave it.
inline int32_t ClientWidth() { return gContext.mWindowWidth; }
inline int32_t ClientHeight() { return gContext.mWindowHeight; }

// The x and y of a mouse lParam: its low and high 16 bits, unsigned.
// Signed: a captured drag reports points left of and above the window as negative.
inline int32_t PointX(intptr_t lParam) { return plat::GET_X_LPARAM(lParam); }
inline int32_t PointY(intptr_t lParam) { return plat::GET_Y_LPARAM(lParam); }

void ShowArrowCursor();
// The globe's turn cursor (the arrow while it has none).
void ShowTurnCursor(const C3DTerrax& g);
void HideCursor();

// A deleted stroke is never kept as the current one: when neither drawing holds the current stroke
// any more, there is none.
void ForgetStrokeIfGone(C3DTerrax& g);

}  // namespace tools
