#pragma once
// Resizing of 16-bit RGB images with a tent filter that widens as the image shrinks, so
// that enlarging interpolates and reducing averages.
#include <cstdint>
#include <span>

#include "raw/sample_buffer.h"

namespace vq {

// `rgb` holds width x height pixels of R, G, B; the result holds newWidth x newHeight.
[[nodiscard]] SampleBuffer<std::uint16_t> ResizeRgb16(std::span<const std::uint16_t> rgb,
                                                      std::uint32_t width, std::uint32_t height,
                                                      std::uint32_t newWidth,
                                                      std::uint32_t newHeight);

}  // namespace vq
