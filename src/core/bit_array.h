#pragma once
// Bit arrays for 1-bit masks, most significant bit first: bit i lives in byte i / 8 under
// the mask 0x80 >> (i % 8).
#include <cstddef>
#include <cstdint>

namespace vq {

[[nodiscard]] constexpr std::uint8_t BitMask(std::size_t index) {
  return static_cast<std::uint8_t>(0x80u >> (index % 8));
}

// The bit's byte masked with the bit's mask: non-zero when set.
[[nodiscard]] inline std::uint8_t TestBit(const std::uint8_t* bytes, std::size_t index) {
  return static_cast<std::uint8_t>(bytes[index / 8] & BitMask(index));
}
inline void SetBit(std::uint8_t* bytes, std::size_t index) {
  bytes[index / 8] = static_cast<std::uint8_t>(bytes[index / 8] | BitMask(index));
}
inline void ClearBit(std::uint8_t* bytes, std::size_t index) {
  bytes[index / 8] = static_cast<std::uint8_t>(bytes[index / 8] & ~BitMask(index));
}

// One byte per bit: 0 where the bit is set, 255 where it is clear. Nothing for count < 1.
void BitsToBytesInverted(const std::uint8_t* bits, std::uint8_t* bytes, std::int16_t count);

}  // namespace vq
