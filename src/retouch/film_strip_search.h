#pragma once
// The specialised searches of the frame detector: 35-mm film strips from their edges, and
// frames placed from brightness profiles in a searched area.
#include <cstdint>
#include <vector>

#include "retouch/edge_segments.h"
#include "retouch/frame_building.h"
#include "retouch/frame_search.h"

namespace vq {

// Finds vertical 35-mm strips (edges 23 mm apart) and the pictures along each from the
// separators between them, filling in pictures whose separator is missing.
void FindStripFrames(const GreyMap& grey, const std::vector<EdgeSegment>& segments,
                     double resolution, std::int32_t tolerance, std::vector<FrameQuad>* results);

// Of two pairs sharing a line, the one whose distance lies further from the target goes.
void RemoveConflictingPairs(std::vector<SegmentPair>* pairs, std::int32_t target);

// Places one frame of the first requested size in the area from its brightness profiles.
void AnalyseSingleArea(const FrameImage& area, const FrameSearchOptions& options,
                       const GreyMap& grey, std::vector<FrameQuad>* results);

// Places the frames of a 35-mm strip lying along the area's longer side from the brightness
// profile along it.
void AnalyseStripArea(const FrameImage& area, std::vector<FrameQuad>* results,
                      const FrameSearchOptions& options, const GreyMap& grey);

}  // namespace vq
