#pragma once
// A colour correction sampled on a 33 x 33 x 33 grid and applied by interpolating in the
// grid cell (five tetrahedra). Channel 0 is the slowest index; rows pass R, G, B as 0, 1, 2.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "colorcorrect/mask_region.h"

namespace vq {

inline constexpr int kLutGridPoints = 33;
inline constexpr std::size_t kLutValueCount =
    std::size_t{kLutGridPoints} * kLutGridPoints * kLutGridPoints * 3;

template <class T>
struct ColourLut3DOf {
  std::array<T, kLutValueCount> values{};
  [[nodiscard]] static constexpr std::size_t Index(int i0, int i1, int i2) {
    return ((static_cast<std::size_t>(i0) * kLutGridPoints + i1) * kLutGridPoints + i2) * 3;
  }
};
using ColourLut3D = ColourLut3DOf<std::uint8_t>;     // grid step 8 on 0..255
using ColourLut3D16 = ColourLut3DOf<std::uint16_t>;  // grid step 2048 on 0..65535
using ColourLut3DReal = ColourLut3DOf<double>;       // inputs 0..1
static_assert(sizeof(ColourLut3D) == 107811);

// Where pixel k's channel c lies: row + k * step + c * channelOffset, in samples.
struct PixelLayout {
  std::int32_t step;
  std::int32_t channelOffset;
};

// 8-bit rows; `mask` (optional) limits the correction unless the preview samples its colour
// grid. Source and destination may be the same row. A null table or a count below 1 does
// nothing.
void ApplyColourLutRow(const std::uint8_t* source, std::uint8_t* destination,
                       const ColourLut3D* table, std::int32_t count, PixelLayout sourceLayout,
                       PixelLayout destinationLayout, std::uint16_t x, std::uint16_t y,
                       MaskRegionRecord* mask, PreviewPassMode pass = PreviewPassMode::Normal);
void ApplyColourLutRow16(const std::uint16_t* source, std::uint16_t* destination,
                         const ColourLut3D16* table, std::int32_t count, PixelLayout sourceLayout,
                         PixelLayout destinationLayout);
// Inputs outside 0..1 (and NaN) are taken as the nearest end of the range.
void ApplyColourLutRowReal(const double* source, double* destination, const ColourLut3DReal* table,
                           std::int32_t count, PixelLayout sourceLayout,
                           PixelLayout destinationLayout);

}  // namespace vq
