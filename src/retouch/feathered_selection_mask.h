#pragma once
// The red-eye correction: rows of pixels that lie in a stored red-eye region are pulled
// towards a dark grey where red dominates the reference (green) channel, softened by a box
// over the window of 2f + 1 rows and blended by the region's feathered coverage.
#include <cstdint>
#include <memory>

#include "core/four_cc.h"
#include "retouch/region.h"
#include "retouch/selection_mask.h"

namespace vq {

struct FeatherParameters {
  std::int32_t radius = 1;      // f
  double redThreshold = 0.31;   // red / maximum must exceed it
  double ratioThreshold = 0.0;  // (red + 1) / (reference + 1) must reach it
  double darkness = 0.0;        // a marked pixel goes to darkness x reference
  double gain = 1.8;            // multiplies the box sum
};

// The parameters of a frame's red-eye correction from its two percentages (detection and
// darkness, 0..100).
[[nodiscard]] FeatherParameters RedEyeParameters(int detection, int darkness);

// Where the rows lie: pixel i of row r is image pixel (bounds.left + i, bounds.top + r);
// the stored region is fitted to `target`, whose origin the region is then relative to.
struct MaskPlacement {
  IntRect bounds;
  IntRect target;
};

// How one row holds its pixels.
struct MaskRowLayout {
  std::int32_t rowBytes = 0;
  std::int32_t width = 0;          // pixels processed per row
  std::int32_t pixelStride = 1;    // samples from one pixel to the next
  std::int32_t channelStride = 1;  // samples from one channel to the next (planar: the width)
  bool redSecond = false;          // red is channel 1 and the reference channel 0
  bool blueFirst = false;          // B, G, R order
};

class FeatheredSelectionMask : public SelectionMask {
 public:
  ~FeatheredSelectionMask() override = default;
  // Sets up the ring for rows of that layout; false when it cannot.
  virtual bool AllocateRows(const MaskRowLayout& layout) = 0;
  // The rows that can change: the region's box grown by f and cut to the bounds, in image
  // pixels; false without a region.
  virtual bool GetBounds(IntRect* out) const = 0;
  // Corrects in place the `count` rows of the bounds that begin at image row `firstRow`, all
  // in one call; `done` receives the rows handled. False on failure.
  virtual bool ProcessRows8(std::uint8_t* rows, std::int32_t firstRow, std::int32_t count,
                            std::int32_t* done) = 0;
  virtual bool ProcessRows16(std::uint16_t* rows, std::int32_t firstRow, std::int32_t count,
                             std::int32_t* done) = 0;
};

// The mask of a region given in image pixels, its edge feathered over `featherWidth` pixels.
[[nodiscard]] std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(
    Region region, std::int32_t featherWidth, const IntRect& bounds,
    const FeatherParameters& parameters);

// The mask of the stored region of that name and type; a missing region leaves every pixel
// of the bounds inside at full coverage. Null when memory is short.
[[nodiscard]] std::unique_ptr<FeatheredSelectionMask> CreateFeatheredSelectionMask(
    std::string_view regionName, FourCC recordType, const MaskPlacement& placement,
    const FeatherParameters& parameters);

}  // namespace vq
