// The twelve line layers of the globe (borders, coasts, roads, railways, rivers and the rest): a
// fixed table whose only changing words are the visible flags, the switches that name each layer in
// the settings and in scene files, and the choice of the layers in use at a zoom distance.
#pragma once
#include <cstdint>

#include "globe/TerraxParameter.h"

// One line layer; the record is plain and its fields keep this order.
struct SLineLayer {
  int32_t id;          // layer number 0 to 11; the "poly" value of a line tile request
  int32_t visible;     // 1 switched on, 0 off
  int32_t style;       // LINE_STYLE_STRIP or LINE_STYLE_RIBBON
  int32_t texture;     // index into the line texture table, or -1 for none
  float colour[4];     // red, green, blue, alpha
  float width;         // line width in pixels (strips) or the ribbon width factor (ribbons)
  float maxDistance;   // the layer is used only while the zoom distance in km is below this
  float equatorialRadius;
  float polarRadius;
};

enum : int32_t { LINE_STYLE_STRIP = 0, LINE_STYLE_RIBBON = 1 };

constexpr int kLineLayerCount = 12;

// The process-wide table, indexed by layer id. Nothing but SetLineLayerVisible changes it.
extern SLineLayer gLineLayers[kLineLayerCount];

// How a layer is named outside the table: its settings key, the option bit of the persistent
// parameters that key sets, and its name in scene files (null for layers that scenes do not name).
struct SLineLayerSwitch {
  const char* settingsKey;
  EParamOption option;
  const char* sceneName;
};
extern const SLineLayerSwitch gLineLayerSwitches[kLineLayerCount];

// Layer 1 (province borders) is drawn dashed with this stipple pattern, factor 1.
constexpr uint16_t kDashedLayer = 1;
constexpr uint16_t kLineStipplePattern = 0xCCCC;

// Writes the visible word of a layer (1 on, 0 off); ids outside 0 to 11 change nothing.
void SetLineLayerVisible(int layerId, bool on);

// Writes into ids, in ascending order, the id of every layer that is switched on and whose max
// distance lies above the zoom distance; returns their number (0 to 12). ids holds 12 entries.
int GetActiveLineLayers(int32_t* ids, float zoomDistanceKm);

// The row of a layer id, or null for ids outside the table.
SLineLayer* LineLayerOf(int layerId);
