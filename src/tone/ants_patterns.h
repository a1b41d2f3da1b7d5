#pragma once
// The eight 8 x 8 phases of the marching ants of frame outlines (45-degree bands of four set
// and four clear pixels, shifted by one pixel per phase) and a one-pixel checker.
#include <array>
#include <cstdint>

namespace vq {

inline constexpr int kAntsPatternCount = 9;
inline constexpr int kAntsCheckerPattern = 8;

// The eight rows of pattern k, top first, one bit per pixel, most significant bit left.
[[nodiscard]] std::array<std::uint8_t, 8> AntsPatternRows(int k);

}  // namespace vq
