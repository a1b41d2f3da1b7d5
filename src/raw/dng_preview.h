#pragma once
// The preview a DNG file carries beside its raw image: an uncompressed 8-bit RGB or a JPEG
// image of reduced size, read for thumbnails without decoding the raw data.
#include <cstdint>
#include <vector>

#include "formats/byte_source.h"
#include "raw/dng_decoder.h"

namespace vq {

// 8-bit R, G, B rows, top first, unrotated.
struct RawThumbnail {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgb;
};

// False when there is no preview or it cannot be read.
[[nodiscard]] bool ReadDngPreview(ByteSource& source, const DngDescription::Preview& preview,
                                  RawThumbnail& thumbnail);

}  // namespace vq
