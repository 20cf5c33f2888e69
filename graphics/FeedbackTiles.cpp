/*
 * Gives the tile list and marker counter of the feedback passes their one definition.
 */
#include "graphics/FeedbackTiles.h"

std::vector<CSegment> gFeedbackSegments;
int gFeedbackCount = 0;
