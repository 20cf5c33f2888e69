// The tiles drawn by the feedback passes of one visible-tile search: CGL_EllipsoidPatched::DrawForPicking
// appends every tile it announces, and a tile's marker value is its index in gFeedbackSegments;
// gFeedbackCount is the number of the next marker. The search empties both at its start and end.
#pragma once
#include <vector>

#include "graphics/Segment.h"

extern std::vector<CSegment> gFeedbackSegments;
extern int gFeedbackCount;
