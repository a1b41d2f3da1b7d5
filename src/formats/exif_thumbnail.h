#pragma once
// The small JPEG picture that cameras embed in their EXIF data (the directory after the main
// one: its JPEG offset and length tags), for a quick look before the image is decoded.
#include <cstdint>
#include <span>

namespace vq {

// The embedded JPEG inside the APP1 segment (with its "Exif\0\0" prefix); empty when the
// segment holds none or its offsets lie outside the segment.
[[nodiscard]] std::span<const std::uint8_t> ExifThumbnailOfSegment(
    std::span<const std::uint8_t> segment);

}  // namespace vq
