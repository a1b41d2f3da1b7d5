#pragma once
// In-place byte-order swaps for big-endian file data.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vq {

inline void SwapBytes16(std::uint16_t* value) {
  *value = static_cast<std::uint16_t>((*value << 8) | (*value >> 8));
}

inline void SwapBytes32(std::uint32_t* value) {
  const std::uint32_t v = *value;
  *value = (v << 24) | ((v & 0xFF00u) << 8) | ((v >> 8) & 0xFF00u) | (v >> 24);
}

// Swaps every item; returns the number of items.
std::size_t SwapBytes16Array(std::span<std::uint16_t> items);

// Exchanges the two 16-bit halves of a pair.
inline void SwapShortPair(std::span<std::uint16_t, 2> pair) {
  const std::uint16_t first = pair[0];
  pair[0] = pair[1];
  pair[1] = first;
}

}  // namespace vq
