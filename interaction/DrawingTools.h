// The state of the drawing tools: which tool the pointer is, how the pen draws, and the sizes of the
// strokes it makes.
#pragma once
#include <cstdint>

// The tool the pointer works as.
enum EStiftMode : int32_t {
  ESTIFT_NONE = 0,     // the pointer: the mouse turns the globe
  ESTIFT_PEN = 1,      // the pen
  ESTIFT_MEASURE = 2,  // the measuring tool
};

// How the pen draws.
enum EStiftFill : int32_t {
  ESTIFTFILL_DRAW = 0,  // free hand
  ESTIFTFILL_FILL = 1,  // free hand, filled at the release
  ESTIFTFILL_LINE = 2,  // a polyline, point by point with clicks
  ESTIFTFILL_POLY = 3,  // a filled polygon, point by point with clicks
};

// The sphere the pen's strokes lie on, and the slightly larger one of strokes started on the pen
// model with the middle button.
constexpr double kPenStrokeRadius = 25.0;
constexpr double kPenModelStrokeRadius = 25.05;
// The points a polyline stroke is made for. The stroke grows beyond them as the clicks go on.
constexpr int32_t kPolylineCapacity = 64;
// Line widths of the pen tool's kinds.
constexpr float kFreeHandWidth = 8.0f;
constexpr float kPolylineWidth = 4.0f;
