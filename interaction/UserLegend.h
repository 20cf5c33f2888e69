// The user legend: one row, a colour of the pen's palette with the pupil's text for it.
#pragma once
#include <cstdint>
#include <string>

struct CUserLegendInfo {
  int32_t mColorIndex = 0;  // index into the pen's palette
  std::string mText;
};
