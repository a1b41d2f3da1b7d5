#pragma once
// The two-stage filter pass of camera raw previews and the preview's band sharpening.
#include <cstdint>

#include "core/locked_flag.h"
#include "ui/strided_samples.h"

namespace vq {

struct FilterPassImage {
  std::uint16_t* samples = nullptr;  // filtered in place
  std::int32_t height = 0;
  std::int32_t width = 0;
  std::int32_t planes = 0;
  SampleLayout layout;
};

// Filters the image in place with the two strengths; `scale` 0 sizes the filters by the
// preview scale. Sets `completed` when the last stage ran to the end; watches `stop`.
[[nodiscard]] bool RunTwoStageFilterPass(const FilterPassImage& image, int scale,
                                         std::int32_t firstStrength, std::int32_t secondStrength,
                                         bool* completed, LockedFlag* stop);

}  // namespace vq
