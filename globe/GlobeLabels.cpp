/*
 * Recomputes label visibility only when the zoom differs from the value remembered in
 * gLastLabelZoom, then draws both lists in every call. The comparison is exact, so a change of
 * tiles, level or scale alone does not trigger it.
 */
#include "globe/GlobeLabels.h"

#include <cmath>

double gLastLabelZoom = 0;

void UpdateVisibleStrings(CGL_StringList& placeNames, CGL_StringList& userTexts, const std::set<CSegment>& visible,
                          int level, double zoomDistanceKm, double labelScale) {
  placeNames.CheckVisible(visible, level, zoomDistanceKm, labelScale);
  userTexts.CheckVisible(visible, 0, zoomDistanceKm, labelScale);
}

void DrawStringLists(CGL_StringList& placeNames, CGL_StringList& userTexts, const std::set<CSegment>& visible,
                     int level, float zoomDistanceKm, double labelScale) {
  const double zoom = zoomDistanceKm;
  if (zoom != gLastLabelZoom) {
    UpdateVisibleStrings(placeNames, userTexts, visible, level, zoom, labelScale);
    gLastLabelZoom = zoom;
  }
  placeNames.Draw(labelScale, zoom);
  userTexts.Draw(labelScale, zoom);
}

uint8_t ReadingReversedForTurn(double turnAngle) {
  if (!std::isfinite(turnAngle)) return 0;
  // The remainder keeps the sign of the angle, so negative turns need one more whole turn: -100
  // becomes 260 and reads reversed.
  double a = std::fmod(turnAngle, 360.0);
  if (a < 0) a += 360.0;
  return a > 90.0 && a < 270.0 ? 1 : 0;
}

bool SetReadingDirection(CGL_StringList& list, double turnAngle) {
  const uint8_t reversed = ReadingReversedForTurn(turnAngle);
  if (list.mReversed == reversed) return false;
  list.mReversed = reversed;
  return true;
}
