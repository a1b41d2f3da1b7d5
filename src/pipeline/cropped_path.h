#pragma once
// Clipping paths of an image file moved onto the frame's crop: every knot of the path
// records (26 bytes each: a big-endian selector and three points of big-endian 8.24 fixed
// vertical and horizontal coordinates, relative to the image) is made relative to the crop
// and clamped to it.
#include <cstdint>
#include <span>

#include "pipeline/source_line_reading.h"

namespace vq {

// Rewrites the knots in place and reports whether any knot lies inside the crop (edges
// count as inside). A partial record at the end is left as it is.
[[nodiscard]] bool TranslatePathPointsToCrop(std::span<std::uint8_t> data, std::uint32_t imageWidth,
                                             std::uint32_t imageHeight, const SourceCrop& crop);

}  // namespace vq
