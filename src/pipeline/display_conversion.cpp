/*
 * Turns 16-bit preview samples into screen bytes through table lookups and, for colour, a screen
 * transform. ApplyDisplayTransform runs the whole chain on a planar work copy: the 16-bit tables,
 * then the transform or the grid, then ConvertForDisplay with the 8-bit tables. The state has to
 * be filled beforehand, as a missing table set makes a step return false. The colour grid stays
 * with the caller, and one call must build it before a later call can use it.
 */
#include "pipeline/display_conversion.h"

#include <algorithm>
#include <new>

#include "color/colour_service.h"

namespace vq {

namespace {

// Takes a 16-bit sample to its table index. With a shift of 2, 65535 becomes 16383 and four
// neighbouring sample values share an entry.
constexpr int kIndexShift = 16 - kDisplayIndexBits;

}  // namespace

// Tables for three planes are required even with `grey`, which then touches plane 0 only and
// leaves the destination's other planes as they were.
bool ApplyDisplayTables16(const DisplayTransformState& state, const std::uint16_t* source,
                          const SampleLayout& from, std::uint16_t* destination,
                          const SampleLayout& to, std::int32_t rows, std::int32_t cols, bool grey) {
  if (state.tables16.size() < 3u * kDisplayTableEntries || !source || !destination) return false;
  const int planes = grey ? 1 : 3;
  for (int p = 0; p < planes; ++p) {
    const std::uint16_t* table = state.tables16.data() + p * kDisplayTableEntries;
    for (std::int32_t y = 0; y < rows; ++y) {
      const std::uint16_t* in = source + StridedSampleOffset(from, 0, y, p);
      std::uint16_t* out = destination + StridedSampleOffset(to, 0, y, p);
      for (std::int32_t x = 0; x < cols; ++x) {
        out[static_cast<std::int64_t>(x) * to.pixelStride] =
            table[in[static_cast<std::int64_t>(x) * from.pixelStride] >> kIndexShift];
      }
    }
  }
  return true;
}

namespace {

// Means of 200, 100 and 50 give the ratios 1, 2 and 4. The smallest above 1 is 2, so the factors
// become 0.5, 1 and 2.
ChannelBalance BalanceFromMeans(const double means[3]) {
  ChannelBalance balance;
  const double largest = std::max({means[0], means[1], means[2]});
  // A channel without any light gives no usable ratio: then no balance at all.
  if (means[0] <= 0 || means[1] <= 0 || means[2] <= 0) return balance;
  double factors[3];
  for (int c = 0; c < 3; ++c) factors[c] = largest / means[c];
  double divisor = 0;
  for (double f : factors) {
    // A divisor of 0 means that none has been found yet, so the first ratio above 1 is taken
    // whatever its size.
    if (f > 1.0 && (divisor == 0 || f < divisor)) divisor = f;
  }
  // All means equal: every factor is 1 already.
  if (divisor == 0) return balance;
  for (int c = 0; c < 3; ++c) balance.factors[c] = static_cast<float>(factors[c] / divisor);
  return balance;
}

}  // namespace

// Needs the 8-bit tables only, so it is the last step of the colour path and also works alone on a
// state without 16-bit tables. When it returns false, `stats` is unchanged.
bool ConvertForDisplay(const DisplayTransformState& state, const std::uint16_t* source,
                       const SampleLayout& from, std::uint8_t* destination, const ByteLayout& to,
                       std::int32_t rows, std::int32_t cols, bool grey, ChannelBalance* stats) {
  if (state.tables8.size() < 3u * kDisplayTableEntries || !source || !destination) return false;
  const int planes = grey ? 1 : 3;
  double sums[3] = {0, 0, 0};
  for (int p = 0; p < planes; ++p) {
    const std::uint8_t* table = state.tables8.data() + p * kDisplayTableEntries;
    for (std::int32_t y = 0; y < rows; ++y) {
      const std::uint16_t* in = source + StridedSampleOffset(from, 0, y, p);
      std::uint8_t* out = destination + y * to.line + static_cast<std::int64_t>(p) * to.plane;
      std::uint64_t rowSum = 0;
      for (std::int32_t x = 0; x < cols; ++x) {
        const std::uint8_t v =
            table[in[static_cast<std::int64_t>(x) * from.pixelStride] >> kIndexShift];
        out[static_cast<std::int64_t>(x) * to.pixel] = v;
        rowSum += v;
      }
      sums[p] += static_cast<double>(rowSum);
    }
  }
  if (stats != nullptr) {
    if (grey) {
      stats->factors[0] = 1.0f;
      stats->factors[1] = 1.0f;
    } else {
      // An area without pixels gives means of 0, for which BalanceFromMeans returns factors of 1.
      const double n = static_cast<double>(rows) * cols;
      const double means[3] = {n > 0 ? sums[0] / n : 0, n > 0 ? sums[1] / n : 0,
                               n > 0 ? sums[2] / n : 0};
      *stats = BalanceFromMeans(means);
    }
  }
  return true;
}

namespace {
bool TransformPlanar16(TransformHandle transform, std::uint16_t* samples,
                       const SampleLayout& layout, std::int32_t rows, std::int32_t cols);
}  // namespace

// Fills each cell with its own centre colour and sends all cells through the transform in one
// call. The caller's grid is replaced only after that succeeds, so a failure keeps the previous
// one.
bool BuildColourGrid(TransformHandle transform, ColourGrid* grid) {
  if (transform == nullptr || grid == nullptr) return false;
  ColourGrid cells;
  try {
    cells.resize(3u * kColourGridEntries);
  } catch (const std::bad_alloc&) {
    return false;
  }
  for (int i = 0; i < kColourGridCells; ++i) {
    for (int j = 0; j < kColourGridCells; ++j) {
      for (int k = 0; k < kColourGridCells; ++k) {
        std::uint16_t* cell = &cells[3u * ((i * kColourGridCells + j) * kColourGridCells + k)];
        // A cell spans 2048 sample values and its centre lies 1024 above its start: index 0 gives
        // 1024, index 31 gives 64512.
        cell[0] = static_cast<std::uint16_t>(i * 2048 + 1024);
        cell[1] = static_cast<std::uint16_t>(j * 2048 + 1024);
        cell[2] = static_cast<std::uint16_t>(k * 2048 + 1024);
      }
    }
  }
  // The cells are passed as an image of 32 rows by 1024 pixels, 32,768 in all: 3072 samples from
  // row to row, 3 from pixel to pixel and 1 from channel to channel.
  if (!TransformPlanar16(transform, cells.data(), {3072, 3, 1}, 32, 1024)) return false;
  *grid = std::move(cells);
  return true;
}

namespace {

// Takes the colour of the cell a pixel falls in, without interpolating, so all colours within one
// cell come out the same.
void LookUpGrid(const ColourGrid& grid, std::uint16_t* samples, const SampleLayout& layout,
                std::int32_t rows, std::int32_t cols) {
  for (std::int32_t y = 0; y < rows; ++y) {
    for (std::int32_t x = 0; x < cols; ++x) {
      std::uint16_t* r = samples + StridedSampleOffset(layout, x, y, 0);
      std::uint16_t* g = samples + StridedSampleOffset(layout, x, y, 1);
      std::uint16_t* b = samples + StridedSampleOffset(layout, x, y, 2);
      // The top five bits of each channel choose the cell: 5000 >> 11 is 2, whose centre is 5120.
      // The index must be complete before the writes below, which overwrite the samples it comes
      // from.
      const std::size_t cell = ((std::size_t{*r} >> 11) * 32 + (*g >> 11)) * 32 + (*b >> 11);
      *r = grid[3 * cell];
      *g = grid[3 * cell + 1];
      *b = grid[3 * cell + 2];
    }
  }
}

// Planar 16-bit rows through a screen transform in place. The screen transform belongs to
// the preview, not to a processing run, so it is driven directly, not through the run's
// colour state. The service's 16-bit RGB pixels hold their channels last to first.
bool TransformPlanar16(TransformHandle transform, std::uint16_t* samples,
                       const SampleLayout& layout, std::int32_t rows, std::int32_t cols) {
  // The service works on this packed copy. The caller's samples are written only after it
  // succeeds, so a failed transform leaves them unchanged.
  std::vector<std::uint16_t> work(static_cast<std::size_t>(rows) * cols * 3);
  auto at = [&](std::int32_t x, std::int32_t y, int c) -> std::uint16_t& {
    return work[(static_cast<std::size_t>(y) * cols + x) * 3 + (2 - c)];
  };
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < cols; ++x)
      for (int c = 0; c < 3; ++c) at(x, y, c) = samples[StridedSampleOffset(layout, x, y, c)];
  const auto w = static_cast<std::uint32_t>(cols);
  // Rows are packed without padding: three samples of 2 bytes make 6 bytes per pixel. Input and
  // output are the same buffer.
  if (!TranslateBits(transform, work.data(), BitmapFormat::Rgb16, w,
                     static_cast<std::uint32_t>(rows), 6 * w, work.data(), BitmapFormat::Rgb16,
                     6 * w)) {
    return false;
  }
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < cols; ++x)
      for (int c = 0; c < 3; ++c) samples[StridedSampleOffset(layout, x, y, c)] = at(x, y, c);
  return true;
}

// A grey screen profile: the colour rows become one grey level shown in all three planes.
bool TransformToGreyOutput(TransformHandle transform, std::uint16_t* samples,
                           const SampleLayout& layout, std::int32_t rows, std::int32_t cols) {
  std::vector<std::uint16_t> rgb(static_cast<std::size_t>(rows) * cols * 3);
  // The result has one sample per pixel, so it gets its own buffer with rows of 2 * w bytes
  // against 6 * w for the input.
  std::vector<std::uint16_t> grey(static_cast<std::size_t>(rows) * cols);
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < cols; ++x)
      for (int c = 0; c < 3; ++c)
        rgb[(static_cast<std::size_t>(y) * cols + x) * 3 + (2 - c)] =
            samples[StridedSampleOffset(layout, x, y, c)];
  const auto w = static_cast<std::uint32_t>(cols);
  if (!TranslateBits(transform, rgb.data(), BitmapFormat::Rgb16, w,
                     static_cast<std::uint32_t>(rows), 6 * w, grey.data(), BitmapFormat::Gray16,
                     2 * w)) {
    return false;
  }
  for (std::int32_t y = 0; y < rows; ++y)
    for (std::int32_t x = 0; x < cols; ++x)
      for (int p = 0; p < 3; ++p)
        samples[StridedSampleOffset(layout, x, y, p)] =
            grey[static_cast<std::size_t>(y) * cols + x];
  return true;
}

}  // namespace

// With `grey`, or without a transform in the state, the mode is ignored: no grid is built or read,
// and the samples go straight from the 16-bit to the 8-bit tables.
bool ApplyDisplayTransform(const DisplayTransformState& state, DisplayColourPath path,
                           const std::uint16_t* source, const SampleLayout& from,
                           std::uint8_t* destination, const ByteLayout& to, std::int32_t rows,
                           std::int32_t cols, bool grey) {
  if (rows <= 0 || cols <= 0) return false;
  std::vector<std::uint16_t> work;
  try {
    work.resize(static_cast<std::size_t>(rows) * cols * 3);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // Each row holds three runs of `cols` samples, one per plane, so planes are `cols` apart and
  // rows 3 * cols.
  const SampleLayout planar{3 * cols, 1, cols};
  if (!ApplyDisplayTables16(state, source, from, work.data(), planar, rows, cols, grey))
    return false;
  if (!grey && state.transform != nullptr) {
    switch (path.mode) {
      case FastPreviewMode::BuildGrid:
        // Only the grid goes through the transform here. The image itself continues with just the
        // 16-bit tables applied, so its bytes lack the screen colours in this call.
        if (!BuildColourGrid(state.transform, path.grid)) return false;
        break;
      case FastPreviewMode::UseGrid:
        // A grid that was never built is empty and would be read out of bounds, so the call fails
        // instead.
        if (path.grid == nullptr || path.grid->size() < 3u * kColourGridEntries) return false;
        LookUpGrid(*path.grid, work.data(), planar, rows, cols);
        break;
      case FastPreviewMode::Exact:
        // The grey level is written back to all three planes, so the 8-bit tables can still be
        // applied plane by plane.
        if (state.greyOutputProfile) {
          if (!TransformToGreyOutput(state.transform, work.data(), planar, rows, cols))
            return false;
        } else if (!TransformPlanar16(state.transform, work.data(), planar, rows, cols)) {
          return false;
        }
        break;
    }
  }
  return ConvertForDisplay(state, work.data(), planar, destination, to, rows, cols, grey);
}

}  // namespace vq
