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

// A mask's cells as blend weights, with each row's run of cells that have any weight (the
// cells outside it leave the destination as it is). Built once for a mask.
class CloneMaskWeights {
 public:
  void Build(std::span<const std::uint8_t> cells, std::int32_t rows, std::int32_t columns);
  [[nodiscard]] const std::int32_t* Row(std::int32_t r) const {
    return weights_.data() + static_cast<std::size_t>(r) * columns_;
  }
  [[nodiscard]] std::int32_t First(std::int32_t r) const { return runs_[2 * r]; }
  [[nodiscard]] std::int32_t End(std::int32_t r) const { return runs_[2 * r + 1]; }

 private:
  std::vector<std::int32_t> weights_;
  std::vector<std::int32_t> runs_;
  std::int32_t columns_ = 0;
};

struct CloneBrushMask {
  std::span<const std::uint8_t> cells;  // rows x columns
  std::int32_t rows = 0;
  std::int32_t columns = 0;
  // The same mask as weights, when built; the blend then takes the fast road.
  const CloneMaskWeights* weights = nullptr;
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
// The same with bounds of their own for the source and the destination.
[[nodiscard]] CloneCells ClippedCloneCells(const CloneBounds& sourceBounds,
                                           const CloneBounds& destBounds,
                                           const CloneDabPlace& place, std::int32_t rows,
                                           std::int32_t columns);

namespace clone_detail {

// out = (w x (src + offset) + (one - w) x dst) >> 14, limited to the sample's range.
template <class Sample, class Wide>
inline Sample Mix(Wide w, Wide source, Wide dest) {
  constexpr Wide kTop = std::numeric_limits<Sample>::max();
  const Wide mixed = (w * source + (kCloneWeightOne - w) * dest) >> kCloneWeightBits;
  return static_cast<Sample>(mixed < 0 ? 0 : mixed > kTop ? kTop : mixed);
}

// The largest offset for which the mix stays within 32 bits: 16384 x (65535 + 65535) < 2^31.
inline constexpr std::int32_t kNarrowOffset = 65535;

// One row of one channel, samples side by side in both images: the loops the compiler
// vectorises. w x s + (one - w) x d is w x (s - d) + d x one, whose shift is d plus that of
// w x (s - d); without an offset the result lies between s and d and needs no limits.
template <class Sample>
inline void MixRun(const std::int32_t* weights, const Sample* source, Sample* dest,
                   std::int32_t count, std::int32_t offset) {
  if (offset == 0) {
    for (std::int32_t c = 0; c < count; ++c) {
      const std::int32_t d = dest[c];
      dest[c] = static_cast<Sample>(
          d + ((weights[c] * (std::int32_t{source[c]} - d)) >> kCloneWeightBits));
    }
    return;
  }
  constexpr std::int32_t kTop = std::numeric_limits<Sample>::max();
  for (std::int32_t c = 0; c < count; ++c) {
    const std::int32_t d = dest[c];
    const std::int32_t mixed =
        d + ((weights[c] * (std::int32_t{source[c]} + offset - d)) >> kCloneWeightBits);
    dest[c] = static_cast<Sample>(mixed < 0 ? 0 : mixed > kTop ? kTop : mixed);
  }
}

}  // namespace clone_detail

// The blend cell by cell, for any layout and offset: the measure of the fast road.
template <class Sample>
bool BlendCloneDabPlain(const CloneImageView<const Sample>& source,
                        const CloneImageView<Sample>& dest, const CloneBounds& sourceBounds,
                        const CloneBounds& destBounds, const CloneDabPlace& place,
                        const CloneBrushMask& mask, const std::array<std::int32_t, 3>& offsets) {
  const CloneCells cells =
      ClippedCloneCells(sourceBounds, destBounds, place, mask.rows, mask.columns);
  if (cells.Empty()) return false;
  const std::array<std::int32_t, 256>& weights = CloneWeights();
  const int channels = std::min(source.channels, dest.channels);
  for (int ch = 0; ch < channels; ++ch) {
    const std::int64_t offset = offsets[ch];
    for (std::int32_t r = cells.firstRow; r < cells.endRow; ++r) {
      const std::uint8_t* m = mask.cells.data() + static_cast<std::size_t>(r) * mask.columns;
      const Sample* s =
          source.At(place.sourceX + cells.firstColumn, place.sourceY + r) + ch * source.channelStep;
      Sample* d = dest.At(place.destX + cells.firstColumn, place.destY + r) + ch * dest.channelStep;
      for (std::int32_t c = cells.firstColumn; c < cells.endColumn; ++c) {
        *d = clone_detail::Mix<Sample, std::int64_t>(weights[m[c]], std::int64_t{*s} + offset,
                                                     std::int64_t{*d});
        s += source.pixelStep;
        d += dest.pixelStep;
      }
    }
  }
  return true;
}

// Blends the source cells into the destination (channel c adds offsets[c] to the source);
// false when no cell lies inside the bounds. The offsets are in sample units. With the
// mask's weights, samples side by side and offsets of a sample's range, only the cells
// that have a weight are visited, in 32-bit arithmetic; the result is the plain blend's.
template <class Sample>
bool BlendCloneDab(const CloneImageView<const Sample>& source, const CloneImageView<Sample>& dest,
                   const CloneBounds& sourceBounds, const CloneBounds& destBounds,
                   const CloneDabPlace& place, const CloneBrushMask& mask,
                   const std::array<std::int32_t, 3>& offsets) {
  const auto narrow = [](std::int32_t o) {
    return o >= -clone_detail::kNarrowOffset && o <= clone_detail::kNarrowOffset;
  };
  if (mask.weights == nullptr || source.pixelStep != 1 || dest.pixelStep != 1 ||
      !std::all_of(offsets.begin(), offsets.end(), narrow))
    return BlendCloneDabPlain(source, dest, sourceBounds, destBounds, place, mask, offsets);
  const CloneCells cells =
      ClippedCloneCells(sourceBounds, destBounds, place, mask.rows, mask.columns);
  if (cells.Empty()) return false;
  const CloneMaskWeights& weights = *mask.weights;
  const int channels = std::min(source.channels, dest.channels);
  for (std::int32_t r = cells.firstRow; r < cells.endRow; ++r) {
    const std::int32_t first = std::max(cells.firstColumn, weights.First(r));
    const std::int32_t end = std::min(cells.endColumn, weights.End(r));
    if (first >= end) continue;
    const Sample* s = source.At(place.sourceX + first, place.sourceY + r);
    Sample* d = dest.At(place.destX + first, place.destY + r);
    for (int ch = 0; ch < channels; ++ch)
      clone_detail::MixRun(weights.Row(r) + first, s + ch * source.channelStep,
                           d + ch * dest.channelStep, end - first, offsets[ch]);
  }
  return true;
}

// Source and destination within the same bounds.
template <class Sample>
bool BlendCloneDabPlain(const CloneImageView<const Sample>& source,
                        const CloneImageView<Sample>& dest, const CloneBounds& bounds,
                        const CloneDabPlace& place, const CloneBrushMask& mask,
                        const std::array<std::int32_t, 3>& offsets) {
  return BlendCloneDabPlain(source, dest, bounds, bounds, place, mask, offsets);
}
template <class Sample>
bool BlendCloneDab(const CloneImageView<const Sample>& source, const CloneImageView<Sample>& dest,
                   const CloneBounds& bounds, const CloneDabPlace& place,
                   const CloneBrushMask& mask, const std::array<std::int32_t, 3>& offsets) {
  return BlendCloneDab(source, dest, bounds, bounds, place, mask, offsets);
}

// The source cells of a dab as the image holds them now, so that a dab overlapping its own
// source reads none of its own output. The copy holds its channels one after another.
template <class Sample>
[[nodiscard]] CloneImageView<const Sample> CopyCloneSource(const CloneImageView<Sample>& image,
                                                           const CloneBounds& bounds,
                                                           std::int32_t x, std::int32_t y,
                                                           std::int32_t w, std::int32_t h,
                                                           std::vector<Sample>& scratch) {
  const std::int32_t left = std::max(x, bounds.left), top = std::max(y, bounds.top);
  const std::int32_t right = std::min(x + w, bounds.right), bottom = std::min(y + h, bounds.bottom);
  const std::ptrdiff_t width = std::max(0, right - left), height = std::max(0, bottom - top);
  CloneImageView<const Sample> copy;
  copy.channels = image.channels;
  copy.originX = left;
  copy.originY = top;
  copy.pixelStep = 1;
  copy.rowStep = width;
  copy.channelStep = width * height;
  scratch.resize(static_cast<std::size_t>(copy.channelStep * image.channels));
  Sample* out = scratch.data();
  for (int ch = 0; ch < image.channels; ++ch)
    for (std::int32_t row = top; row < bottom; ++row, out += width) {
      const Sample* in = image.At(left, row) + ch * image.channelStep;
      if (image.pixelStep == 1) {
        std::copy_n(in, width, out);
      } else {
        for (std::ptrdiff_t col = 0; col < width; ++col) out[col] = in[col * image.pixelStep];
      }
    }
  copy.samples = scratch.data();
  return copy;
}

}  // namespace vq
