/*
 * Copies a turned rectangle by walking the destination pixels and working out for each one which
 * source position belongs there, so the turn leaves no holes between pixels. MakeTurn scales the
 * sine and cosine once for a call, Turn::At gives the position in sixteenths of a pixel, and the
 * two copies take either the one pixel there or a blend of four. The pixel size is read from the
 * source alone, so both images must share it.
 */
#include "retouch/rotated_copy.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr int kSubpixelBits = 4;
constexpr int kSubpixels = 1 << kSubpixelBits;
constexpr int kSubpixelMask = kSubpixels - 1;
// Two weights that each add up to 16 multiply to 256, hence the shift by 8 and the rounding by
// half of 256. Both depend on kSubpixelBits and must change with it.
constexpr int kBilinearRounding = 128;
constexpr int kBilinearShift = 8;
constexpr int kBilinearEdge = 2;  // the interpolation reads one pixel right and below

std::int32_t RoundByAddingHalf(float v) { return static_cast<std::int32_t>(v + 0.5f); }

// The source position of a destination position in sixteenths of a pixel, relative to the
// centre: K across, F down.
struct Turn {
  float s16;
  float c16;
  // At angle 0, an e of -3, three pixels right of the centre, gives a k of 48, which is three
  // pixels right in the source.
  void At(float a, float e, std::int32_t* k, std::int32_t* f) const {
    *k = RoundByAddingHalf(s16 * a - c16 * e);
    *f = static_cast<std::int32_t>(0.5f - (s16 * e + c16 * a));
  }
};

Turn MakeTurn(float angle) {
  return {static_cast<float>(kSubpixels) * std::sin(-angle),
          static_cast<float>(kSubpixels) * std::cos(-angle)};
}

}  // namespace

bool CopyRotatedNearest(const DibView& source, const DibView& destination, IntPoint cornerA,
                        IntPoint cornerB, IntPoint centre, IntPoint offset, float angle) {
  const int bpp = source.bitsPerPixel / 8;
  const std::int32_t x0 = std::max(0, std::min(cornerA.x, cornerB.x));
  const std::int32_t x1 = std::min(destination.width, std::max(cornerA.x, cornerB.x));
  const std::int32_t y0 = std::max(0, std::min(cornerA.y, cornerB.y));
  const std::int32_t y1 = std::min(destination.height, std::max(cornerA.y, cornerB.y));
  const Turn turn = MakeTurn(angle);
  for (std::int32_t y = y0; y < y1; ++y) {
    const auto a = static_cast<float>(centre.y + offset.y - y);
    std::uint8_t* out = destination.Row(y);
    for (std::int32_t x = x0; x < x1; ++x) {
      std::int32_t k = 0, f = 0;
      turn.At(a, static_cast<float>(centre.x + offset.x - x), &k, &f);
      // The shift rounds down for negative values too: a k of -1 gives the column left of the
      // centre, not the centre's own.
      const std::int32_t col = centre.x + (k >> kSubpixelBits);
      const std::int32_t row = centre.y + (f >> kSubpixelBits);
      if (col < 0 || col > source.width - 1 || row < 0 || row > source.height - 1) continue;
      std::memcpy(out + std::size_t(x) * bpp, source.Row(row) + std::size_t(col) * bpp, bpp);
    }
  }
  return true;
}

bool CopyRotatedBilinear(const DibView& source, const DibView& destination, IntPoint cornerA,
                         IntPoint cornerB, IntPoint centre, IntPoint offset, float angle) {
  const int bpp = source.bitsPerPixel / 8;
  // Only the loop positions whose destination lies inside the destination are visited.
  const std::int32_t x0 = std::max(std::min(cornerA.x, cornerB.x), -offset.x);
  // With corners at 40 and 100, an offset of -40 and a destination 50 wide, x runs from 40 to 89
  // and fills columns 0 to 49.
  const std::int32_t x1 = std::min(std::max(cornerA.x, cornerB.x), destination.width - offset.x);
  const std::int32_t y0 = std::max(std::min(cornerA.y, cornerB.y), -offset.y);
  const std::int32_t y1 = std::min(std::max(cornerA.y, cornerB.y), destination.height - offset.y);
  const Turn turn = MakeTurn(angle);
  for (std::int32_t y = y0; y < y1; ++y) {
    const auto a = static_cast<float>(centre.y - y);
    std::uint8_t* out = destination.Row(offset.y + y);
    for (std::int32_t x = x0; x < x1; ++x) {
      std::int32_t k = 0, f = 0;
      turn.At(a, static_cast<float>(centre.x - x), &k, &f);
      const std::int32_t col = centre.x + (k >> kSubpixelBits);
      const std::int32_t row = centre.y + (f >> kSubpixelBits);
      // In a source 100 wide, columns 2 to 98 pass, and 98 still has a right neighbour, 99, to
      // read.
      if (col < kBilinearEdge || col > source.width - kBilinearEdge || row < kBilinearEdge ||
          row > source.height - kBilinearEdge) {
        continue;
      }
      const int fx = k & kSubpixelMask;
      const int fy = f & kSubpixelMask;
      const std::uint8_t* p0 = source.Row(row) + std::size_t(col) * bpp;
      const std::uint8_t* p1 = source.Row(row + 1) + std::size_t(col) * bpp;
      std::uint8_t* d = out + std::size_t(offset.x + x) * bpp;
      for (int ch = 0; ch < bpp; ++ch) {
        // With 100 on the left, 200 on the right and an fx of 4, a row gives 2000; with equal rows
        // the result is 125.
        const int upper = p0[bpp + ch] * fx + p0[ch] * (kSubpixels - fx);
        const int lower = p1[bpp + ch] * fx + p1[ch] * (kSubpixels - fx);
        d[ch] = static_cast<std::uint8_t>(
            (upper * (kSubpixels - fy) + fy * lower + kBilinearRounding) >> kBilinearShift);
      }
    }
  }
  return true;
}

}  // namespace vq
