// The tile address: column, row and level of one tile of the globe's tile grids.
#pragma once
#include <cstdint>

struct CSegment {
  int32_t x = 0;      // column, counted eastwards from longitude -180
  int32_t y = 0;      // row, counted southwards from latitude +90
  int32_t level = -1; // grid level 0 to 14; -1 in a fresh address

  CSegment() = default;
  CSegment(int32_t ax, int32_t ay, int32_t alevel) : x(ax), y(ay), level(alevel) {}

  bool operator==(const CSegment& o) const { return x == o.x && y == o.y && level == o.level; }
  bool operator!=(const CSegment& o) const { return !(*this == o); }
  // Level first, then y, then x, each ascending.
  bool operator<(const CSegment& o) const {
    if (level != o.level) return level < o.level;
    if (y != o.y) return y < o.y;
    return x < o.x;
  }
};
