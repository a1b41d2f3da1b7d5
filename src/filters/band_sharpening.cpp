/*
 * Sharpens an image that arrives band by band. Each call puts the rows carried from the previous
 * band in front of the new ones, keeps an unfiltered copy of this block, filters from the copy
 * into the band and moves the finished rows to the front. Up to 2K unfiltered rows are carried on,
 * as context and as rows still to be delivered. Bands must therefore come in image order through
 * one object, with `lastBand` set on the final one.
 */
#include "filters/band_sharpening.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vq {
namespace {

// Rows of a range of the band filter: enough bytes that sharing them out pays.
constexpr std::int64_t kBytesPerRange = 65536;

template <typename T>
void FilterPlaneRows(const std::uint8_t* window, std::uint8_t* band, std::int32_t row,
                     std::int64_t stride, std::int32_t blockRows, std::int32_t width, int planes,
                     const SharpenParams& params, SharpenScratch& scratch) {
  const auto rowAt = [&](const std::uint8_t* base, std::int32_t r, int plane) {
    // Seven rows are passed whatever K is, so with K below 3 the outermost ones can fall outside
    // the block; clamping repeats its edge row. With K = 1, row 1 asks for row -2 and gets row 0.
    const std::int32_t clamped = std::clamp(r, 0, blockRows - 1);
    return reinterpret_cast<const T*>(base + clamped * stride) + std::ptrdiff_t{plane} * width;
  };
  if (planes == 1) {
    GreyRows<T> rows{};
    for (int k = 0; k < 7; ++k) rows.rows[k] = rowAt(window, row + k - 3, 0);
    rows.out = reinterpret_cast<T*>(band + row * stride);
    if constexpr (sizeof(T) == 1) {
      SharpenRowGray8(rows, width, params, scratch);
    } else {
      SharpenRowGray16(rows, width, params, scratch);
    }
    return;
  }
  PlaneRows<T> rows{};
  for (int p = 0; p < 3; ++p) {
    for (int k = 0; k < 7; ++k) rows.rows[p][k] = rowAt(window, row + k - 3, p);
    rows.out[p] = reinterpret_cast<T*>(band + row * stride) + std::ptrdiff_t{p} * width;
  }
  if constexpr (sizeof(T) == 1) {
    SharpenRowPlanar8(rows, width, params, scratch);
  } else {
    SharpenRowRGB16(rows, width, params, scratch);
  }
}

}  // namespace

BandSharpening::BandSharpening(const SharpenParams& params, bool filtered, int margin,
                               std::int32_t width, int depth)
    : params_(params),
      filtered_(filtered),
      margin_(std::clamp(margin, 1, 3)),
      width_(std::max(width, 0)),
      depth_(depth == 16 ? 16 : 8) {}

bool BandSharpening::SharpenBand(std::span<std::uint8_t> band, std::int32_t rows,
                                 std::int64_t stride, bool lastBand, std::int32_t* ready,
                                 RowWorkers* workers) {
  return Run(band, rows, stride, lastBand, 1, ready, workers);
}

bool BandSharpening::SharpenBandPlanar(std::span<std::uint8_t> band, std::int32_t rows,
                                       std::int64_t stride, bool lastBand, std::int32_t* ready,
                                       RowWorkers* workers) {
  return Run(band, rows, stride, lastBand, 3, ready, workers);
}

void BandSharpening::FilterRows(std::uint8_t* band, std::int32_t first, std::int32_t count,
                                std::int64_t stride, std::int32_t blockRows, int planes,
                                SharpenScratch& scratch) const {
  for (std::int32_t row = first; row < first + count; ++row) {
    if (depth_ == 16) {
      FilterPlaneRows<std::uint16_t>(window_.data(), band, row, stride, blockRows, width_, planes,
                                     params_, scratch);
    } else {
      FilterPlaneRows<std::uint8_t>(window_.data(), band, row, stride, blockRows, width_, planes,
                                    params_, scratch);
    }
  }
}

// The band becomes the carried rows followed by the new ones (the block). Of the block, the
// first carried-minus-pending rows were delivered already and only give context; the rows
// after them are delivered now, except the last K, which wait for the rows below them
// unless the image ends here.
bool BandSharpening::Run(std::span<std::uint8_t> band, std::int32_t rows, std::int64_t stride,
                         bool lastBand, int planes, std::int32_t* ready, RowWorkers* workers) {
  *ready = 0;
  const std::int64_t planeBytes = std::int64_t{width_} * (depth_ / 8);
  const std::int32_t blockRows = carried_ + rows;
  // The buffer has to hold the carried rows as well as the new ones. This exit and the one after a
  // failed allocation leave the band and the carried rows untouched.
  if (rows < 0 || stride < planeBytes * planes ||
      static_cast<std::int64_t>(band.size()) < blockRows * stride) {
    return false;
  }
  const auto bytes = [stride](std::int32_t n) { return static_cast<std::size_t>(n * stride); };
  try {
    if (window_.size() < bytes(blockRows)) window_.resize(bytes(blockRows));
    if (carry_.size() < bytes(ExtraRows())) carry_.resize(bytes(ExtraRows()));
  } catch (const std::bad_alloc&) {
    return false;
  }
  std::uint8_t* const b = band.data();
  if (carried_ > 0) {
    // The new rows move first, as the carried rows land on their old place; memmove, since source
    // and destination can overlap.
    std::memmove(b + bytes(carried_), b, bytes(rows));
    std::memcpy(b, carry_.data(), bytes(carried_));
  }
  const std::int32_t context = carried_ - pending_;
  // With K = 1, a first band of 10 rows delivers 9 and carries 2, one of them pending. A last band
  // of 10 then makes a block of 12 with one context row and delivers 11, 20 in all. The maximum
  // keeps a very short band from ending before its context.
  const std::int32_t end = lastBand ? blockRows : std::max(context, blockRows - margin_);
  // Filtering writes into the band, so neighbours have to be read from a copy that stays
  // unfiltered.
  if (blockRows > 0) std::memcpy(window_.data(), b, bytes(blockRows));
  const std::int32_t first = std::max(context, margin_);
  const std::int32_t filterEnd = std::min(end, blockRows - margin_);
  if (filtered_ && filterEnd > first) {
    const auto minimumRows =
        static_cast<std::int32_t>(std::max<std::int64_t>(kBytesPerRange / stride, 1));
    const bool done = ForEachRowRange(
        workers, filterEnd - first, minimumRows, [&](std::int32_t r, std::int32_t n) {
          // Each range has its own scratch, writes its own rows and only reads `window_`, so
          // ranges do not disturb one another.
          SharpenScratch scratch;
          FilterRows(b, first + r, n, stride, blockRows, planes, scratch);
          return true;
        });
    if (!done) return false;
  }
  // The next band's context and waiting rows, unfiltered.
  const std::int32_t keep = std::min(ExtraRows(), blockRows);
  if (keep > 0) {
    // Taken from the copy because some of these rows may already be filtered in the band.
    std::memcpy(carry_.data(), window_.data() + bytes(blockRows - keep), bytes(keep));
  }
  carried_ = keep;
  pending_ = blockRows - end;
  if (context > 0 && end > context) std::memmove(b, b + bytes(context), bytes(end - context));
  *ready = end - context;
  // Clears the counts so that the next image starts without rows of this one.
  if (lastBand) {
    carried_ = 0;
    pending_ = 0;
  }
  return true;
}

}  // namespace vq
