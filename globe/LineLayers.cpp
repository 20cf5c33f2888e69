/*
 * Keeps the fixed drawing data of the line layers and a parallel table of their outside names,
 * both in layer id order. Changes of visibility go through a bounds-checked row lookup, and the
 * choice of the layers in use combines that flag with each row's distance limit.
 */
#include "globe/LineLayers.h"

// Row i must carry id i, because LineLayerOf indexes by id while GetActiveLineLayers reports the
// id field. A radius of 25.001 lifts a layer 0.001 units, about 255 m, above the globe's radius of
// 25.
SLineLayer gLineLayers[kLineLayerCount] = {
    // id visible style texture colour                      width max distance radii
    {0, 0, LINE_STYLE_STRIP, -1, {1.0f, 0.1f, 0.5f, 0.5f}, 4.0f, 6400.0f, 25.0f, 25.0f},
    {1, 0, LINE_STYLE_STRIP, -1, {1.0f, 0.1f, 0.5f, 1.0f}, 1.0f, 9600.0f, 25.001f, 25.001f},
    {2, 0, LINE_STYLE_STRIP, -1, {0.2f, 0.2f, 0.2f, 0.8f}, 1.0f, 3200.0f, 25.001f, 25.001f},
    {3, 0, LINE_STYLE_RIBBON, 0, {1.0f, 1.0f, 1.0f, 1.0f}, 1.2f, 3200.0f, 25.001f, 25.001f},
    {4, 0, LINE_STYLE_RIBBON, -1, {1.0f, 0.0f, 0.0f, 1.0f}, 0.75f, 3200.0f, 25.001f, 25.001f},
    {5, 0, LINE_STYLE_RIBBON, -1, {1.0f, 0.0f, 0.0f, 1.0f}, 0.6f, 3200.0f, 25.001f, 25.001f},
    {6, 0, LINE_STYLE_RIBBON, -1, {1.0f, 0.5f, 0.0f, 1.0f}, 0.6f, 3200.0f, 25.001f, 25.001f},
    {7, 0, LINE_STYLE_RIBBON, -1, {1.0f, 0.5f, 0.0f, 1.0f}, 0.5f, 3200.0f, 25.001f, 25.001f},
    {8, 0, LINE_STYLE_STRIP, -1, {1.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 3200.0f, 25.001f, 25.001f},
    {9, 0, LINE_STYLE_STRIP, -1, {1.0f, 0.0f, 0.0f, 1.0f}, 1.5f, 3200.0f, 25.001f, 25.001f},
    {10, 0, LINE_STYLE_STRIP, -1, {0.2f, 0.7f, 1.0f, 1.0f}, 1.5f, 3200.0f, 25.001f, 25.001f},
    {11, 0, LINE_STYLE_RIBBON, -1, {0.0f, 0.0f, 0.0f, 1.0f}, 0.4f, 3200.0f, 25.001f, 25.001f},
};

const SLineLayerSwitch gLineLayerSwitches[kLineLayerCount] = {
    {"POLITICAL_BORDERS", OPTION_POLITICAL_BORDERS, "borders1"},
    {"PROVINZ_BORDERS", OPTION_PROVINZ_BORDERS, "borders2"},
    {"LEG_KUESTENLINIE", OPTION_LEG_KUESTENLINIE, nullptr},
    {"ROADS_MO", OPTION_ROADS_MO, "road_mo"},
    {"ROADS_PR", OPTION_ROADS_PR, "road_pr"},
    {"ROADS_IR", OPTION_ROADS_IR, "road_ir"},
    {"ROADS_MR", OPTION_ROADS_MR, "road_mr"},
    {"ROADS_OR", OPTION_ROADS_OR, "road_or"},
    {"LEG_HKONTOUR", OPTION_LEG_HKONTOUR, nullptr},
    {"CHANNELS", OPTION_CHANNELS, nullptr},
    {"RIVERS_1", OPTION_RIVERS_1, nullptr},
    {"RAILS", OPTION_RAILS, "rails"},
};

// The pointer leads into the live table, so a tile that keeps it from SetLayer sees later changes
// of the row.
SLineLayer* LineLayerOf(int layerId) {
  return layerId >= 0 && layerId < kLineLayerCount ? &gLineLayers[layerId] : nullptr;
}

void SetLineLayerVisible(int layerId, bool on) {
  if (SLineLayer* layer = LineLayerOf(layerId)) layer->visible = on ? 1 : 0;
}

// The comparison is strict: at exactly 3200 km every layer with that limit drops out, and only
// layers 0 and 1 can remain.
int GetActiveLineLayers(int32_t* ids, float zoomDistanceKm) {
  int n = 0;
  for (const SLineLayer& layer : gLineLayers) {
    if (layer.visible == 1 && layer.maxDistance > zoomDistanceKm) ids[n++] = layer.id;
  }
  return n;
}
