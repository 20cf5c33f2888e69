// The user legend: one row per pen colour the pupils have used, in the order of first use, each with
// the text they wrote for it; and the 16-colour palette of the pen. Scenes save and restore the rows,
// printing draws them.
#pragma once
#include <cstdint>
#include <string>

#include "base/List.h"

// The palette of the pen and the legend, red, green, blue, alpha.
constexpr int32_t kPaletteSize = 16;
inline constexpr float kUserPalette[kPaletteSize][4] = {
    {1.0f, 0.5f, 0.5f, 1.0f},    {1.0f, 0.5f, 1.0f, 1.0f},     {1.0f, 0.0f, 0.0f, 1.0f},
    {0.5f, 0.0f, 0.0f, 1.0f},    {1.0f, 1.0f, 0.0f, 1.0f},     {1.0f, 0.8f, 0.2f, 1.0f},
    {1.0f, 0.5f, 0.0f, 1.0f},    {0.5f, 0.25f, 0.0f, 1.0f},    {0.5f, 1.0f, 0.898f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},    {0.36f, 0.518f, 0.274f, 1.0f}, {0.0f, 0.5f, 0.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f},    {0.5f, 0.5f, 1.0f, 1.0f},     {0.063f, 0.65f, 0.949f, 1.0f},
    {0.067f, 0.29f, 0.843f, 1.0f},
};

// The interface has 16 legend rows ("UsrLegBox01" to "UsrLegBox16"), one per palette colour.
constexpr int32_t kUserLegendRows = 16;

inline bool IsPaletteIndex(int32_t index) { return index >= 0 && index < kPaletteSize; }

// One legend row: the palette index of its colour (each index occurs at most once in the list) and
// the text.
class CUserLegendInfo : public CListElem<CUserLegendInfo> {
 public:
  CUserLegendInfo() = default;
  CUserLegendInfo(int32_t colorIndex, std::string text) : mColorIndex(colorIndex), mText(std::move(text)) {}

  int32_t mColorIndex = 0;
  std::string mText;
};

// The globe's legend rows; the list owns them.
using CUserLegendList = CList<CUserLegendInfo>;

// Appends a row at the end of the list, which takes it over.
inline void InsertUserLegendInfo(CUserLegendList& list, CUserLegendInfo* info) { list.AddTail(info); }
