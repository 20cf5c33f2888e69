// Program-wide state of the interaction tools and the small helpers their handlers share.
#pragma once
#include <cstdint>
#include <string>

#include "globe/Program.h"  // gDraggedControl, gDebugText, gStatusText

// The pointer of a mouse message's lParam: x in the low and y in the high word, window pixels from
// the top left. The words are read as signed, so that a release outside the window (the mouse is
// captured during a drag) lies a little left of or above the window rather than 65535 pixels away.
struct SPointer {
  int32_t x;
  int32_t y;
};
SPointer PointerOf(intptr_t lParam);

// Degrees of a text typed into the degree entry ("10.30.36 O", "S 45"): the first "." ends the
// degrees and starts the minutes, the second ends the minutes and starts the seconds (every "." is
// overwritten with a zero byte); N, O, n, o (east, north) give +, S, W, s, w give - (the last letter
// wins; each is overwritten with a blank); without a letter the sign is - when negative is set.
// Each part is read as "%f" in the C locale; a missing or unreadable part is 0. The text is changed
// in place.
float ParseDegreeText(char* text, bool negative);
