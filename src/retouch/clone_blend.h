#pragma once
// One dab of pixel cloning: a brush-shaped area of the source blended into the destination
// with integer weights of 14 fractional bits. One template serves 8- and 16-bit samples.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <vector>

namespace vq {

inline constexpr int kCloneWeightBits = 14;
inline constexpr std::int32_t kCloneWeightOne = 1 << kCloneWeightBits;

// The weight of each mask value: (127 + k x 16384) / 255, so 0 gives 0 and 255 gives one.
[[nodiscard]] const std::array<std::int32_t, 256>& CloneWeights();

// Samples of an image, wherever its channels lie: pixel (x, y), channel c is at
// samples + (x - originX) x pixelStep + (y - originY) x rowStep + c x channelStep.
template <class Sample>
struct CloneImageView {
  Sample* samples = nullptr;
  std::int32_t originX = 0;
  std::int32_t originY = 0;
  std::ptrdiff_t pixelStep = 1;
  std::ptrdiff_t channelStep = 0;
  std::ptrdiff_t rowStep = 0;
  int channels = 1;  // 1 or 3
  [[nodiscard]] Sample* At(std::int32_t x, std::int32_t y) const {
    return samples + (x - originX) * pixelStep + (y - originY) * rowStep;
  }
};

// Right and bottom exclusive.
struct CloneBounds {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct CloneBrushMask {
  std::span<const std::uint8_t> cells;  // rows x columns
  std::int32_t rows = 0;
  std::int32_t columns = 0;
};

// The two top-left corners of a dab.
struct CloneDabPlace {
  std::int32_t sourceX = 0;
  std::int32_t sourceY = 0;
  std::int32_t destX = 0;
  std::int32_t destY = 0;
};

// The cells of the brush that are painted: on each side cut by how far the source passes the
// bounds there plus how far the destination does. Empty when nothing remains.
struct CloneCells {
  std::int32_t firstRow = 0, endRow = 0, firstColumn = 0, endColumn = 0;
  [[nodiscard]] bool Empty() const { return firstRow >= endRow || firstColumn >= endColumn; }
};
[[nodiscard]] CloneCells ClippedCloneCells(const CloneBounds& bounds, const CloneDabPlace& place,
                                           std::int32_t rows, std::int32_t columns);

// Blends the source cells into the destination (channel c adds offsets[c] to the source);
// false when no cell lies inside the bounds. The offsets are in sample units.
template <class Sample>
bool BlendCloneDab(const CloneImageView<const Sample>& source, const CloneImageView<Sample>& dest,
                   const CloneBounds& bounds, const CloneDabPlace& place,
                   const CloneBrushMask& mask, const std::array<std::int32_t, 3>& offsets) {
  const CloneCells cells = ClippedCloneCells(bounds, place, mask.rows, mask.columns);
  if (cells.Empty()) return false;
  const std::array<std::int32_t, 256>& weights = CloneWeights();
  constexpr std::int64_t kTop = std::numeric_limits<Sample>::max();
  const int channels = std::min(source.channels, dest.channels);
  // Channel by channel, so that the inner loop walks one plane's samples.
  for (int ch = 0; ch < channels; ++ch) {
    const std::int64_t offset = offsets[ch];
    for (std::int32_t r = cells.firstRow; r < cells.endRow; ++r) {
      const std::uint8_t* m = mask.cells.data() + static_cast<std::size_t>(r) * mask.columns;
      const Sample* s =
          source.At(place.sourceX + cells.firstColumn, place.sourceY + r) + ch * source.channelStep;
      Sample* d = dest.At(place.destX + cells.firstColumn, place.destY + r) + ch * dest.channelStep;
      for (std::int32_t c = cells.firstColumn; c < cells.endColumn; ++c) {
        const std::int64_t w = weights[m[c]];
        const std::int64_t mixed =
            (w * (std::int64_t{*s} + offset) + (kCloneWeightOne - w) * std::int64_t{*d}) >>
            kCloneWeightBits;
        *d = static_cast<Sample>(std::clamp<std::int64_t>(mixed, 0, kTop));
        s += source.pixelStep;
        d += dest.pixelStep;
      }
    }
  }
  return true;
}

// The source cells of a dab as the image holds them now, so that a dab overlapping its own
// source reads none of its own output.
template <class Sample>
[[nodiscard]] CloneImageView<const Sample> CopyCloneSource(const CloneImageView<Sample>& image,
                                                           const CloneBounds& bounds,
                                                           std::int32_t x, std::int32_t y,
                                                           std::int32_t w, std::int32_t h,
                                                           std::vector<Sample>& scratch) {
  const std::int32_t left = std::max(x, bounds.left), top = std::max(y, bounds.top);
  const std::int32_t right = std::min(x + w, bounds.right), bottom = std::min(y + h, bounds.bottom);
  const int channels = image.channels;
  CloneImageView<const Sample> copy;
  copy.channels = channels;
  copy.originX = left;
  copy.originY = top;
  copy.channelStep = 1;
  copy.pixelStep = channels;
  copy.rowStep = std::ptrdiff_t{std::max(0, right - left)} * channels;
  scratch.resize(static_cast<std::size_t>(std::max(0, bottom - top)) * copy.rowStep);
  Sample* out = scratch.data();
  for (std::int32_t row = top; row < bottom; ++row) {
    const Sample* in = image.At(left, row);
    for (std::int32_t col = left; col < right; ++col, in += image.pixelStep)
      for (int ch = 0; ch < channels; ++ch) *out++ = in[ch * image.channelStep];
  }
  copy.samples = scratch.data();
  return copy;
}

}  // namespace vq
