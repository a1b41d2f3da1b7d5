/*
 * Smooths a padded tile in two one-dimensional passes that share one set of float taps. The row
 * pass reads the tile and fills the scratch tile, border rows included; the column pass reads only
 * the scratch tile and writes the tile. The passes cannot be swapped or merged, since the column
 * sums need rows above and below that are already filtered along x. Both passes use the four-lane
 * sum where it fits and the plain sum for the remaining columns.
 */
#include "filters/separable_low_pass.h"

#include <algorithm>
#include <vector>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vq {

float TapSum(const float* taps, std::int32_t count, const float* samples, std::int64_t stride) {
  float sum = 0.0f;
  for (std::int32_t i = 0; i < count; ++i) sum += taps[i] * samples[i * stride];
  return sum;
}

// Lane k is the sum that TapSum gives for samples + k, with the taps added in the same order. Each
// tap reads four adjacent floats, so samples must stay readable three floats past the last one
// that a single sum would use.
void TapSum4(const float* taps, std::int32_t count, const float* samples, std::int64_t stride,
             SimdPath path, float* out) {
#if defined(__SSE2__) || defined(_M_X64)
  if (path == SimdPath::Sse) {
    __m128 sum = _mm_setzero_ps();
    for (std::int32_t i = 0; i < count; ++i) {
      sum = _mm_add_ps(sum, _mm_mul_ps(_mm_set1_ps(taps[i]), _mm_loadu_ps(samples + i * stride)));
    }
    _mm_storeu_ps(out, sum);
    return;
  }
#endif
  // Also serves the Sse path on a build without SSE2, where the block above is left out.
  for (std::int32_t lane = 0; lane < 4; ++lane)
    out[lane] = TapSum(taps, count, samples + lane, stride);
}

namespace {

// Columns gathered at a time for the column pass: the block's floats stay in cache.
constexpr std::int32_t kColumnBlock = 64;

// Filters along x, writing the columns 0 to width - 1 of the scratch rows; their side borders are
// not written, and the column pass does not read them.
template <typename T>
void RowPass(const PaddedTile<T>& tile, PaddedTile<T>& scratch, std::int32_t firstY,
             std::int32_t endY, const std::vector<float>& taps, SimdPath path) {
  const std::int32_t n = static_cast<std::int32_t>(taps.size());
  const std::int32_t h = n / 2;
  const std::int32_t width = tile.Width();
  // Holds one row with h extra samples on either side, so that line[x] is the sample h to the left
  // of x. With 5 taps, h is 2 and the sum for x = 0 covers line[0] to line[4], the tile's samples
  // -2 to 2.
  std::vector<float> line(static_cast<std::size_t>(width + 2 * h + 4), 0.0f);
  for (std::int32_t y = firstY; y < endY; ++y) {
    for (std::int32_t p = 0; p < tile.Planes(); ++p) {
      // Steps back into the left border, which is why the kernel's half width must not exceed the
      // border.
      const T* from = tile.Row(y, p) - h;
      for (std::int32_t x = 0; x < width + 2 * h; ++x) line[x] = static_cast<float>(from[x]);
      T* to = scratch.Row(y, p);
      std::int32_t x = 0;
      if (path == SimdPath::Sse) {
        float four[4];
        for (; x + 4 <= width; x += 4) {
          TapSum4(taps.data(), n, line.data() + x, 1, path, four);
          for (std::int32_t lane = 0; lane < 4; ++lane)
            to[x + lane] = SampleFromFloat<T>(four[lane]);
        }
      }
      // Takes the columns left over by the groups of four: with a width of 10 these are 8 and 9.
      for (; x < width; ++x) to[x] = SampleFromFloat<T>(TapSum(taps.data(), n, line.data() + x, 1));
    }
  }
}

// Filters down the columns for the rows firstY to endY - 1. The gathered range must reach h rows
// beyond them at both ends, because each sum starts h rows above its output.
template <typename T>
void ColumnPass(const PaddedTile<T>& scratch, PaddedTile<T>& tile, std::int32_t firstY,
                std::int32_t endY, std::int32_t gatherFirst, std::int32_t gatherEnd,
                const std::vector<float>& taps, SimdPath path) {
  const std::int32_t n = static_cast<std::int32_t>(taps.size());
  const std::int32_t h = n / 2;
  const std::int32_t width = tile.Width();
  const std::int32_t gathered = gatherEnd - gatherFirst;
  // One buffer serves all blocks. Its row length stays kColumnBlock even for a narrower last
  // block, so the stride between taps is constant.
  std::vector<float> block(static_cast<std::size_t>(gathered) * kColumnBlock);
  for (std::int32_t p = 0; p < tile.Planes(); ++p) {
    for (std::int32_t x0 = 0; x0 < width; x0 += kColumnBlock) {
      const std::int32_t columns = std::min(kColumnBlock, width - x0);
      for (std::int32_t r = 0; r < gathered; ++r) {
        const T* from = scratch.Row(gatherFirst + r, p) + x0;
        float* to = block.data() + static_cast<std::size_t>(r) * kColumnBlock;
        for (std::int32_t c = 0; c < columns; ++c) to[c] = static_cast<float>(from[c]);
      }
      for (std::int32_t y = firstY; y < endY; ++y) {
        // Buffer row 0 is tile row gatherFirst. With a border of 8 and 7 taps, output row -5
        // starts at -5 - 3 + 8 = 0, the first gathered row.
        const float* top =
            block.data() + static_cast<std::size_t>(y - h - gatherFirst) * kColumnBlock;
        T* to = tile.Row(y, p) + x0;
        std::int32_t c = 0;
        if (path == SimdPath::Sse) {
          float four[4];
          for (; c + 4 <= columns; c += 4) {
            TapSum4(taps.data(), n, top + c, kColumnBlock, path, four);
            for (std::int32_t lane = 0; lane < 4; ++lane)
              to[c + lane] = SampleFromFloat<T>(four[lane]);
          }
        }
        for (; c < columns; ++c)
          to[c] = SampleFromFloat<T>(TapSum(taps.data(), n, top + c, kColumnBlock));
      }
    }
  }
}

}  // namespace

template <typename T>
bool SeparableLowPass(PaddedTile<T>& tile, PaddedTile<T>& scratch, std::int32_t firstRow,
                      std::int32_t rowCount, const LowPassFir& fir, SimdPath path) {
  const std::int32_t n = fir.Taps().Count();
  const std::int32_t h = n / 2;
  const std::int32_t b = tile.Border();
  // Everything is checked before the first write, so a false result leaves both tiles untouched.
  // The equal border matters because the passes address the same row numbers in both tiles.
  if (n < 1 || h > b || !tile.HasData() || !scratch.HasData() || scratch.Width() != tile.Width() ||
      scratch.Height() != tile.Height() || scratch.Planes() != tile.Planes() ||
      scratch.Border() != b) {
    return false;
  }
  const std::int32_t rows = rowCount == 0 ? tile.Height() : rowCount;
  std::vector<float> taps(static_cast<std::size_t>(n));
  for (std::int32_t i = 0; i < n; ++i) taps[i] = static_cast<float>(fir.Taps()[i]);
  RowPass(tile, scratch, firstRow - b, firstRow + rows + b, taps, path);
  // Border rows that still have a full kernel around them are filtered too: a border of 8 with 7
  // taps gives 8 - 3 = 5 rows on each side. The outer 3 rows keep their old samples.
  const std::int32_t g = std::max(0, b - h);
  ColumnPass(scratch, tile, firstRow - g, firstRow + rows + g, firstRow - b, firstRow + rows + b,
             taps, path);
  return true;
}

// The template body is visible in this source file only, so other files can link just the sample
// types instantiated here.
template bool SeparableLowPass(PaddedTile8&, PaddedTile8&, std::int32_t, std::int32_t,
                               const LowPassFir&, SimdPath);
template bool SeparableLowPass(PaddedTile16&, PaddedTile16&, std::int32_t, std::int32_t,
                               const LowPassFir&, SimdPath);

}  // namespace vq
