// The globe's two label lists in a frame: the place names of the label file and the user's texts,
// their visibility for the view and the reading direction that keeps them upright.
#pragma once
#include <cstdint>
#include <set>

#include "graphics/Segment.h"
#include "graphics/StringList.h"

// The zoom distance at which the label visibility was last computed; 0 at program start.
extern double gLastLabelZoom;

// Recomputes the visible labels of both lists: the place names against the visible tiles of the
// level, the user texts without the tile test (level 0).
void UpdateVisibleStrings(CGL_StringList& placeNames, CGL_StringList& userTexts, const std::set<CSegment>& visible,
                          int level, double zoomDistanceKm, double labelScale);

// The label step of a frame while the label hold mark is clear: recomputes the visibility when the
// zoom distance differs from gLastLabelZoom, then draws the place names and the user texts.
void DrawStringLists(CGL_StringList& placeNames, CGL_StringList& userTexts, const std::set<CSegment>& visible,
                     int level, float zoomDistanceKm, double labelScale);

// The reading direction for a turn of the view: 1 (labels reversed) while the turn angle, taken in
// 0 to 360 degrees, lies strictly between 90 and 270, else 0.
uint8_t ReadingReversedForTurn(double turnAngle);

// Sets the reading direction a list wants for the turn angle; true when it changed, so that the
// caller recomputes the visibility, which turns the visible labels.
bool SetReadingDirection(CGL_StringList& list, double turnAngle);
