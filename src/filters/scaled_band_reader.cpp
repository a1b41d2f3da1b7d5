/*
 * Turns source rows pulled through a callback into output rows of another size, band by band. Read
 * halves the source rows in pairs, smooths the half rows with their lower neighbours, then
 * resamples them linearly or by cubic convolution. Between calls the reader keeps half rows at the
 * front of half_ and an unpaired source row at the front of source_, while rowsRead_, held_ and
 * nextSmooth_ record how far the work has come. Calls must therefore go down the image in order,
 * continuing after the last row made.
 */
#include "filters/scaled_band_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

namespace vq {
namespace {

template <typename T>
constexpr double kSampleMax = sizeof(T) == 1 ? 255.0 : 65535.0;

struct Position {
  std::int32_t j;
  double s;
};

// The source position of output sample i: no half-sample offset, clamped to the row.
Position SourceAt(std::int32_t i, std::int32_t inWidth, std::int32_t outWidth) {
  // For i = 3 with 10 samples in and 4 out, u is 7.5, so j = 7 and s = 0.5. The callers clamp j
  // and its neighbours.
  const double u = static_cast<double>(i) * inWidth / outWidth;
  const auto j = static_cast<std::int32_t>(u);
  return {j, u - j};
}

std::int32_t Clamp(std::int32_t j, std::int32_t width) { return std::clamp(j, 0, width - 1); }

// Cubic convolution weights for the samples at j - 1 to j + 2. They add up to 1, so flat areas
// keep their value: s = 0 gives 0, 1, 0, 0 and s = 0.5 gives -0.0625, 0.5625, 0.5625, -0.0625.
void CubicWeights(double s, double w[4]) {
  const double s2 = s * s;
  const double s3 = s2 * s;
  w[0] = s2 - s3 / 2 - s / 2;
  w[1] = 1.5 * s3 - 2.5 * s2 + 1;
  w[2] = s / 2 + 2 * s2 - 1.5 * s3;
  w[3] = s3 / 2 - s2 / 2;
}

}  // namespace

template <typename T>
void HalveRows(const T* a, const T* b, T* out, std::int32_t width, int planes) {
  const std::int32_t half = width / 2;
  for (int p = 0; p < planes; ++p) {
    const T* ra = a + std::ptrdiff_t{p} * width;
    const T* rb = b + std::ptrdiff_t{p} * width;
    T* o = out + std::ptrdiff_t{p} * half;
    for (std::int32_t x = 0; x < half; ++x) {
      // The sum is made in int, so four 16-bit samples cannot overflow it; 10, 11, 12 and 14 add
      // up to 47 and give 11.
      o[x] = static_cast<T>((ra[2 * x] + ra[2 * x + 1] + rb[2 * x] + rb[2 * x + 1]) >> 2);
    }
  }
}

template <typename T>
void AverageRowPair(T* row, const T* next, std::int32_t width, int planes) {
  if (width < 2) return;
  for (int p = 0; p < planes; ++p) {
    T* r = row + std::ptrdiff_t{p} * width;
    const T* n = next + std::ptrdiff_t{p} * width;
    // Going left to right, r[x + 1] still holds its old value when r[x] is replaced. The next row
    // must not have been averaged yet either.
    for (std::int32_t x = 0; x < width - 1; ++x) {
      r[x] = static_cast<T>((r[x] + r[x + 1] + n[x] + n[x + 1]) >> 2);
    }
    r[width - 1] = r[width - 2];
  }
}

template <typename T>
void ScaleRowLinear(const T* a, const T* b, T* out, double t, std::int32_t inWidth,
                    std::int32_t outWidth, int planes) {
  t = std::clamp(t, 0.0, 1.0);
  for (int p = 0; p < planes; ++p) {
    const T* ra = a + std::ptrdiff_t{p} * inWidth;
    const T* rb = b + std::ptrdiff_t{p} * inWidth;
    T* o = out + std::ptrdiff_t{p} * outWidth;
    for (std::int32_t i = 0; i < outWidth; ++i) {
      const Position at = SourceAt(i, inWidth, outWidth);
      const std::int32_t j0 = Clamp(at.j, inWidth);
      const std::int32_t j1 = Clamp(at.j + 1, inWidth);
      const double v = t * (at.s * rb[j1] + (1 - at.s) * rb[j0]) +
                       (1 - t) * (at.s * ra[j1] + (1 - at.s) * ra[j0]);
      // A weighted mean with weights from 0 to 1 stays within T, so no clamp is needed; the
      // fraction is cut off.
      o[i] = static_cast<T>(v);
    }
  }
}

template <typename T>
void ScaleRowCubic(const T* const rows[4], T* out, double t, std::int32_t inWidth,
                   std::int32_t outWidth, int planes) {
  t = std::clamp(t, 0.0, 1.0);
  double wy[4];
  CubicWeights(t, wy);
  for (int p = 0; p < planes; ++p) {
    T* o = out + std::ptrdiff_t{p} * outWidth;
    for (std::int32_t i = 0; i < outWidth; ++i) {
      const Position at = SourceAt(i, inWidth, outWidth);
      double wx[4];
      CubicWeights(at.s, wx);
      double v = 0;
      for (int k = 0; k < 4; ++k) {
        const T* r = rows[k] + std::ptrdiff_t{p} * inWidth;
        double across = 0;
        for (int m = 0; m < 4; ++m) across += wx[m] * r[Clamp(at.j - 1 + m, inWidth)];
        v += wy[k] * across;
      }
      // The negative outer weights can push v past the sample range, so it is clamped before
      // rounding: 255 + 0.5 still truncates to 255.
      o[i] = static_cast<T>(std::clamp(v, 0.0, kSampleMax<T>) + 0.5);
    }
  }
}

template void HalveRows(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, std::int32_t, int);
template void HalveRows(const std::uint16_t*, const std::uint16_t*, std::uint16_t*, std::int32_t,
                        int);
template void AverageRowPair(std::uint8_t*, const std::uint8_t*, std::int32_t, int);
template void AverageRowPair(std::uint16_t*, const std::uint16_t*, std::int32_t, int);
template void ScaleRowLinear(const std::uint8_t*, const std::uint8_t*, std::uint8_t*, double,
                             std::int32_t, std::int32_t, int);
template void ScaleRowLinear(const std::uint16_t*, const std::uint16_t*, std::uint16_t*, double,
                             std::int32_t, std::int32_t, int);
template void ScaleRowCubic(const std::uint8_t* const[4], std::uint8_t*, double, std::int32_t,
                            std::int32_t, int);
template void ScaleRowCubic(const std::uint16_t* const[4], std::uint16_t*, double, std::int32_t,
                            std::int32_t, int);

ScaledBandReader::ScaledBandReader(const ScaledBandShape& shape) : shape_(shape) {
  shape_.planes = shape.planes == 3 ? 3 : 1;
  shape_.depth = shape.depth == 16 ? 16 : 8;
  // Six source rows make the three half rows Read asks for when none are held; a smaller limit
  // would cut that request short.
  shape_.rowsPerCall = std::max(shape.rowsPerCall, 6);
}

std::int64_t ScaledBandReader::SourceRowBytes() const {
  return std::int64_t{shape_.sourceWidth} * shape_.planes * (shape_.depth / 8);
}
// Halves the width before multiplying, to match HalveRows, which drops an odd last sample.
std::int64_t ScaledBandReader::HalfRowBytes() const {
  return std::int64_t{shape_.sourceWidth / 2} * shape_.planes * (shape_.depth / 8);
}
std::int64_t ScaledBandReader::OutputRowBytes() const {
  return std::int64_t{shape_.outputWidth} * shape_.planes * (shape_.depth / 8);
}

std::int32_t ScaledBandReader::ReadScaledBand(bool endRequest, bool* lastBand,
                                              std::span<std::uint8_t> output,
                                              std::int32_t firstOutputRow, std::int32_t wanted,
                                              const SourceRowRead& read) {
  if (shape_.sourceWidth < 2 || shape_.sourceRows < 1 || shape_.outputWidth < 1 ||
      shape_.outputHeight < 1) {
    return 0;
  }
  try {
    return shape_.depth == 16
               ? Read<std::uint16_t>(endRequest, lastBand, output, firstOutputRow, wanted, read)
               : Read<std::uint8_t>(endRequest, lastBand, output, firstOutputRow, wanted, read);
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

template <typename T>
std::int32_t ScaledBandReader::Read(bool endRequest, bool* lastBand, std::span<std::uint8_t> output,
                                    std::int32_t firstOutputRow, std::int32_t wanted,
                                    const SourceRowRead& read) {
  const std::int64_t total = shape_.sourceRows;
  const std::int64_t height = shape_.outputHeight;
  const std::int64_t sourceBytes = SourceRowBytes();
  const std::int64_t halfBytes = HalfRowBytes();
  const std::int32_t halfWidth = shape_.sourceWidth / 2;
  // Linear when there is at least one half row per output row: 200 source rows to 100 output rows
  // gives 1.0, while 150 output rows give 0.67 and the cubic path.
  const bool reducing = static_cast<double>(total / 2) / static_cast<double>(height) >= 1.0;
  // Source rows to read: enough for the rows wanted, and three half rows at the least.
  std::int64_t r = (firstOutputRow + std::int64_t{wanted}) * total / height - rowsRead_;
  r = std::max<std::int64_t>(r, (3 - std::int64_t{held_}) * 2);
  r = std::clamp<std::int64_t>(r, 0, std::min<std::int64_t>(shape_.rowsPerCall, total - rowsRead_));
  // An even count avoids leaving a row without its pair: 7 becomes 6. A request for one or two
  // rows stays, so the last row of an odd count can still be read.
  if (r > 2) r &= ~std::int64_t{1};
  const std::int32_t carried = oddRow_ ? 1 : 0;
  const auto bytes = [](std::int64_t rows, std::int64_t rowBytes) {
    return static_cast<std::size_t>(rows * rowBytes);
  };
  if (source_.size() < bytes(r + carried, sourceBytes))
    source_.resize(bytes(r + carried, sourceBytes));
  std::int64_t got = 0;
  // Short deliveries are topped up until three quarters are there: of 32 rows, 24 are enough. With
  // r = 0 the chain is not asked and lastBand stays as it came in.
  while ((r - got) * 4 > r && !*lastBand) {
    std::int32_t delivered = 0;
    *lastBand = read(endRequest, source_.data() + bytes(carried + got, sourceBytes),
                     static_cast<std::int32_t>(rowsRead_ + got), static_cast<std::int32_t>(r - got),
                     &delivered);
    delivered = std::clamp<std::int32_t>(delivered, 0, static_cast<std::int32_t>(r - got));
    got += delivered;
    if (delivered == 0 && !*lastBand) break;  // nothing more now: use what there is
  }
  // The first half row in the buffer stands for this source row.
  const std::int64_t base = rowsRead_ - carried - 2 * std::int64_t{held_};
  const std::int64_t rows = carried + got;
  const std::int32_t pairs = static_cast<std::int32_t>(rows / 2);
  const std::int32_t n = held_ + pairs;
  if (half_.size() < bytes(n, halfBytes)) half_.resize(bytes(n, halfBytes));
  const auto halfRow = [&](std::int32_t k) {
    return reinterpret_cast<T*>(half_.data() + bytes(k, halfBytes));
  };
  for (std::int32_t i = 0; i < pairs; ++i) {
    const auto* a = reinterpret_cast<const T*>(source_.data() + bytes(2 * i, sourceBytes));
    const auto* b = reinterpret_cast<const T*>(source_.data() + bytes(2 * i + 1, sourceBytes));
    HalveRows(a, b, halfRow(held_ + i), shape_.sourceWidth, shape_.planes);
  }
  // A row whose pair is still to come waits at the start of the source buffer.
  oddRow_ = rows % 2 != 0;
  if (oddRow_) {
    std::memmove(source_.data(), source_.data() + bytes(rows - 1, sourceBytes),
                 bytes(1, sourceBytes));
  }
  // Half rows before nextSmooth_ were averaged in an earlier call and must not be averaged twice.
  // Row n - 1 waits, as its lower neighbour is not here yet.
  for (std::int32_t k = nextSmooth_; k <= n - 2; ++k) {
    AverageRowPair(halfRow(k), halfRow(k + 1), halfWidth, shape_.planes);
  }
  // The bottom row has no lower neighbour, so it takes over the averaged row above it.
  if (*lastBand && n > 1) std::memcpy(halfRow(n - 1), halfRow(n - 2), bytes(1, halfBytes));
  if (endRequest) {
    held_ = 0;
    nextSmooth_ = 0;
    oddRow_ = false;
    rowsRead_ += static_cast<std::int32_t>(got);
    return 0;
  }
  const bool moreToCome = !*lastBand && rowsRead_ + got < total;
  const std::int64_t outBytes = OutputRowBytes();
  std::int32_t produced = 0;
  std::int32_t lowest = 0;  // the lowest half row the last row written used
  // Example: 200 source rows to 100 output rows, first call, 16 rows wanted and 32 source rows
  // delivered, so n = 16. Output row j falls on half row j; row 14 would need half row 15, not
  // averaged yet, so the loop stops after 14 rows.
  for (std::int32_t j = 0; n > 0 && j < wanted && firstOutputRow + j < height; ++j) {
    if (static_cast<std::int64_t>(bytes(j + 1, outBytes)) >
        static_cast<std::int64_t>(output.size()))
      break;
    const double y =
        (static_cast<double>(firstOutputRow + j) * total / height - static_cast<double>(base)) / 2;
    const auto k = static_cast<std::int32_t>(y);
    T* out = reinterpret_cast<T*>(output.data() + bytes(j, outBytes));
    const auto inside = [n](std::int32_t i) { return std::clamp(i, 0, n - 1); };
    if (reducing) {
      std::int32_t a = std::max(k, 0);
      std::int32_t b = std::max(k + 1, 0);
      const double t = y - a;
      if (b >= n - 1) {
        // While more is to come, the band ends before the unaveraged bottom row and the next call
        // retries from there. The first row of a call is made anyway, with b moved up, so that the
        // caller gets ahead.
        if (moreToCome) {
          if (j > 0) break;
          b = std::max(n - 2, 0);
        } else {
          b = a;
        }
      }
      a = inside(a);
      b = inside(b);
      ScaleRowLinear<T>(halfRow(a), halfRow(b), out, t, halfWidth, shape_.outputWidth,
                        shape_.planes);
      lowest = std::min(a, b);
    } else {
      std::int32_t a = std::max(k - 1, 0);
      std::int32_t b = std::max(k, 0);
      std::int32_t c = k + 1;
      std::int32_t d = k + 2;
      const double t = y - b;
      // The same rule for four rows: stop, or for a first row move the lower three up so that they
      // end at n - 2. At the end of the image, rows from n - 1 on fold back to n - 2; with n = 1
      // that is -1, which inside() brings to 0.
      if (d >= n - 1) {
        if (moreToCome) {
          if (j > 0) break;
          b = std::max(n - 4, 0);
          c = std::max(n - 3, 0);
          d = std::max(n - 2, 0);
        } else {
          d = n - 2;
          for (std::int32_t* i : {&a, &b, &c}) {
            if (*i >= n - 1) *i = n - 2;
          }
        }
      }
      const T* const four[4] = {halfRow(inside(a)), halfRow(inside(b)), halfRow(inside(c)),
                                halfRow(inside(d))};
      ScaleRowCubic<T>(four, out, t, halfWidth, shape_.outputWidth, shape_.planes);
      lowest = std::min(inside(a), inside(b));
    }
    ++produced;
  }
  rowsRead_ += static_cast<std::int32_t>(got);
  // Half rows before the lowest one used are done with, as later output rows lie further down. In
  // the example above that was row 13, so held_ = 3 and nextSmooth_ = 2; the next call has base 32
  // - 6 = 26 and output row 14 falls on (28 - 26) / 2 = 1.
  const std::int32_t m = produced > 0 ? lowest : 0;
  held_ = std::max(n - m, 0);
  nextSmooth_ = std::max(held_ - 1, 0);
  if (m > 0 && held_ > 0)
    std::memmove(half_.data(), half_.data() + bytes(m, halfBytes), bytes(held_, halfBytes));
  // Held half rows can still yield output after the source is used up, so the flag goes back to
  // false until a call starts at or past the output height.
  if (rowsRead_ >= total) *lastBand = held_ == 0 || firstOutputRow >= height;
  return produced;
}

}  // namespace vq
