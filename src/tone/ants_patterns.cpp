/*
 * Builds an 8 x 8 one-bit pattern by sliding an eight-bit window along a repeating 16-bit word,
 * one bit further for each row.
 */
#include "tone/ants_patterns.h"

namespace vq {
namespace {

constexpr std::uint32_t kBands = 0xF0F0F0F0;
constexpr std::uint32_t kChecker = 0xAAAA;

}  // namespace

std::array<std::uint8_t, 8> AntsPatternRows(int k) {
  const std::uint32_t word = k == kAntsCheckerPattern ? kChecker : ((kBands >> k) & 0xFFFF);
  std::array<std::uint8_t, 8> rows{};
  for (int i = 0; i < 8; ++i)
    rows[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((word >> (7 - i)) & 0xFF);
  return rows;
}

}  // namespace vq
