#pragma once
// The image modes of the host's acquire record, which the description of the output uses.
#include <cstdint>

namespace vq {

enum class HostImageMode : std::int16_t {
  Bitmap = 0,
  Grayscale = 1,
  Indexed = 2,
  RGB = 3,
  CMYK = 4,
  Multichannel = 7,
  Duotone = 8,
  Lab = 9,
  Gray16 = 10,
  RGB48 = 11,
  Lab48 = 12,
  CMYK64 = 13,
};

}  // namespace vq
