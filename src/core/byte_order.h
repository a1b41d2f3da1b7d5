#pragma once
// Byte order of file data: 16- and 32-bit words read from and written to bytes in either
// order, and in-place swaps.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vq {

// The word in the two or four bytes at `p`, which the caller has checked are there.
[[nodiscard]] inline std::uint16_t ReadLe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}
[[nodiscard]] inline std::uint32_t ReadLe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}
[[nodiscard]] inline std::uint16_t ReadBe16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] << 8 | p[1]);
}
[[nodiscard]] inline std::uint32_t ReadBe32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}
// The same in the order a file declares.
[[nodiscard]] inline std::uint16_t ReadOrdered16(const std::uint8_t* p, bool bigEndian) {
  return bigEndian ? ReadBe16(p) : ReadLe16(p);
}
[[nodiscard]] inline std::uint32_t ReadOrdered32(const std::uint8_t* p, bool bigEndian) {
  return bigEndian ? ReadBe32(p) : ReadLe32(p);
}
inline void WriteLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void WriteLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void WriteBe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 8);
  p[1] = static_cast<std::uint8_t>(v);
}
inline void WriteBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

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
