// Drawing the towns and airports of the town tiles in window coordinates: which towns the zoom
// distance and the options want, where they land on the window, which labels win where they would
// overlap, the fade-in during flights and the underlines of capitals.
#pragma once
#include <cstdint>

#include "globe/SegmentList.h"
#include "globe/TownTile.h"

// The option word of the town drawing.
enum : uint32_t {
  TOWNS_CAPITALS_ONLY = 1,   // "CAPITALS1": capitals of countries only
  TOWNS_PROVINCES_ONLY = 2,  // "CAPITALS2": capitals of provinces only
  TOWNS_NO_NAMES = 8,        // "TEXT_TOWNS" off: only the class symbols
};

// At most this many towns are placed per frame, the nearest first.
constexpr size_t kMaxTownPlacements = 250;

// Pixels by which the name is raised above the symbol's baseline, per class 1 to 6 (index 0 unused).
extern const int32_t gTownNameRaise[7];

// What the town drawing reads of the main object and the renderer for one frame.
struct STownView {
  double modelview[16];   // the renderer's matrices and viewport of the last frame
  double projection[16];
  int viewport[4];
  int clientWidth = 0;    // the main window's client size
  int clientHeight = 0;
  double centerLon = 0;   // longitude and latitude under the view centre
  double centerLat = 0;
  double zoomDistanceKm = 0;
  float profileScale = 1;
  bool flightMode = false;
};

// One town placed in the current frame.
struct STownPlacement {
  CTowns* town = nullptr;
  double x = 0;  // lower left corner of the symbol in window pixels (origin bottom left)
  double y = 0;
  double depth = 0;  // 0 near, 1 far
  float rect[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 of the label
  bool overlapped = false;
};

// The filter of the town drawing: whether the town is wanted at the zoom distance with the option
// word and the class show flags (bytes 1 to 6 of the town draw state).
bool TownWanted(const CTowns& town, uint32_t options, double zoomDistanceKm, const uint8_t* townDrawState);

// Lets more important labels win: a placement that overlaps an earlier one hides the one with
// fewer inhabitants; with equal populations the one further back wins.
void ResolveTownOverlaps(STownPlacement* placements, size_t count);

// One textured quad as a triangle strip: (x0, y0) with (s0, t0), (x1, y0) with (s1, t0), (x0, y1)
// with (s0, t1), (x1, y1) with (s1, t1), all at depth z.
void DrawGlyphQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1, float z);
