#pragma once
// Rectangles built from edge segments: parallel pairs, perpendicular pairs of pairs, and the
// tests that keep the candidates that are frames.
#include <array>
#include <cstdint>
#include <vector>

#include "retouch/edge_segments.h"
#include "retouch/frame_search.h"

namespace vq {

struct SegmentPair {
  EdgeSegment a;
  EdgeSegment b;
  bool inferred = false;  // placed by spacing, not found from edges
};

struct FrameCandidate {
  // Lines 0 and 1 are the first pair, lines 2 and 3 the perpendicular one.
  std::array<EdgeSegment, 4> lines;
  std::array<std::int32_t, 4> gaps{};  // between the segment ends at the corners
  std::int32_t score = 100;
  [[nodiscard]] std::int32_t GapSum() const { return gaps[0] + gaps[1] + gaps[2] + gaps[3]; }
};

// The general frame building: from the sorted segments to the found frames.
void AssembleFrames(const GreyMap& grey, std::vector<EdgeSegment>& segments, double resolution,
                    std::int32_t tolerance, const FrameSearchOptions& options,
                    std::vector<FrameQuad>* results, bool alignPairs);

// Pairs parallel segments whose distance matches one of the dimensions (or exceeds 50 pixels
// without any); segments with fewer points than the minimum are made inactive.
void PairParallelSegments(std::vector<EdgeSegment>& segments, std::int32_t minimumCount,
                          std::vector<SegmentPair>* pairs,
                          const std::vector<std::int32_t>& dimensions, std::int32_t tolerance,
                          bool alignPairs);
[[nodiscard]] double LineDistance(const EdgeSegment& a, const EdgeSegment& b);
[[nodiscard]] IntPoint IntersectLines(const EdgeSegment& a, const EdgeSegment& b);
// True when fewer than 5 pixels of the border just inside the candidate are above 240.
[[nodiscard]] bool LightBorderTest(const GreyMap& grey, const std::array<EdgeSegment, 4>& lines);
// Of two overlapping candidates the one with the larger sum of corner gaps goes.
void RemoveOverlappingCandidates(std::vector<FrameCandidate>* candidates, double resolution);
void OutputQuads(const std::vector<FrameCandidate>& candidates, std::vector<FrameQuad>* results);

}  // namespace vq
