#pragma once
// The detail in memory: 8-bit pixels addressed by the red byte of the first pixel; green lies
// one plane step from it, blue two (-1 in a blue-green-red bitmap).
#include <cstddef>
#include <cstdint>

namespace vq {

struct DetailPixels {
  std::uint8_t* red = nullptr;
  std::int32_t width = 0;
  std::int32_t height = 0;
  std::ptrdiff_t lineStride = 0;
  std::ptrdiff_t pixelStep = 3;
  std::ptrdiff_t planeStep = -1;
};

}  // namespace vq
