#include "core/bit_array.h"

namespace vq {

void BitsToBytesInverted(const std::uint8_t* bits, std::uint8_t* bytes, std::int16_t count) {
  for (std::int16_t i = 0; i < count; ++i) {
    bytes[i] = TestBit(bits, static_cast<std::size_t>(i)) ? 0 : 255;
  }
}

}  // namespace vq
