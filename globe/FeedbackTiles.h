// The tiles drawn by the feedback passes of one visible-tile search: a tile's marker value is its
// index in gFeedbackSegments; gFeedbackCount is the number of the next marker.
#pragma once
#include <vector>

#include "globe/Segment.h"

extern std::vector<CSegment> gFeedbackSegments;
extern int gFeedbackCount;
