#pragma once
// The resolutions an image file offers as a source: its own resolution reached by doubling
// from 50 ppi, then further doublings up to five times it, at most 64 steps. Also the
// image's size at the largest step.
#include <array>
#include <cstdint>

#include "core/short_rect.h"

namespace vq {

inline constexpr int kMaxResolutionSteps = 64;
inline constexpr std::int32_t kFallbackResolution = 72;  // what the readers assume without one
inline constexpr std::int32_t kLargestResolution = 32767;

// A file's resolution as the steps can hold it: 72 for 0, negative or above 32,767 ppi.
[[nodiscard]] std::int32_t UsableResolution(std::int32_t ppi);

struct ResolutionSteps {
  std::array<std::uint16_t, kMaxResolutionSteps> entries{};
  std::int32_t count = 0;
  std::uint16_t minResolution = 0;
  std::uint16_t maxResolution = 0;
  double resolutionRatio = 1.0;  // horizontal over vertical
  std::int32_t fullWidth = 0;    // pixels at maxResolution
  std::int32_t fullHeight = 0;
};

[[nodiscard]] ResolutionSteps BuildResolutionSteps(std::int32_t horizontalPpi,
                                                   std::int32_t verticalPpi, std::uint32_t width,
                                                   std::uint32_t height);

}  // namespace vq

namespace vq {

// The whole source in scan units, from the device's area (pixels at the largest step).
[[nodiscard]] PointD ComputeScanExtent(const ResolutionSteps& steps);

}  // namespace vq
