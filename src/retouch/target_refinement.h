#pragma once
// The exact outline of a calibration target inside a candidate rectangle: a rectangle whose
// short side is two thirds of its long side, with mid-tone patches framed by a border that is
// clearly darker or lighter. Lightness is CIE L* of mean colours on a deskewed copy.
#include <cstdint>

#include "retouch/frame_candidates.h"
#include "retouch/polygon.h"
#include "ui/dib_layout.h"

namespace vq {

// The target's four corners in image pixels; empty when the candidate is not a
// quadrilateral. Kinds 4, 6 and 8 are reflective targets.
[[nodiscard]] Polygon RefineTargetFrame(const Polygon& candidate, const DibView& image,
                                        ImageScale scale, std::int32_t kind);

// Inclusive clip limits of the edge walks.
struct WalkLimits {
  std::int32_t xMin, xMax, yMin, yMax;
};
// Each walk moves one pixel at a time while the L* of the 3 x 3 block ahead (block pixels
// outside the limits left out) lies within low..high.
void WalkEdgeLeftward(std::int32_t* x, std::int32_t y, const WalkLimits& limits, double low,
                      double high, const DibView& copy);
void WalkEdgeRightward(std::int32_t* x, std::int32_t y, const WalkLimits& limits, double low,
                       double high, const DibView& copy);
void WalkEdgeUpward(std::int32_t x, std::int32_t* y, const WalkLimits& limits, double low,
                    double high, const DibView& copy);
void WalkEdgeDownward(std::int32_t x, std::int32_t* y, const WalkLimits& limits, double low,
                      double high, const DibView& copy);

}  // namespace vq
