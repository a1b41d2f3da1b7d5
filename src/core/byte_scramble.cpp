#include "core/byte_scramble.h"

namespace vq {

void ScrambleBytes(std::span<std::uint8_t> bytes, std::uint32_t seed) {
  std::int64_t x = seed;
  for (auto& b : bytes) {
    x = 16807 * (x % 127773) - 2836 * (x / 127773);
    if (x <= 0) {
      x += 2147483647;
    }
    b = static_cast<std::uint8_t>(b ^ (x & 0xFF));
  }
}

}  // namespace vq
