/*
 * Finds long thin scratches in a band and writes them as defect labels into its map. For each row,
 * or each column when scratches are horizontal, the samples are smoothed along the scratch
 * direction into a profile, ProfileDifferences flags paired steps across it, CountRuns extends or
 * resets a run count per position, and MarkRuns marks the positions whose count has reached the
 * length. ScratchArrays carries these stages' results, and its counts link one row or column to
 * the next, so these must be visited in order.
 */
#include "dust/long_scratches.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace vq {
namespace {

// The marking: every maximal run of positions in [first, end) whose counts reached the
// length, widened by a third of its width and one more and kept within [low, high].
template <class MarkFn>
void MarkRuns(const ScratchArrays& a, int first, int end, int length, int low, int high,
              const MarkFn& mark) {
  int x = first;
  while (x < end) {
    if (a.counts[static_cast<std::size_t>(x)] < length) {
      ++x;
      continue;
    }
    const int x0 = x;
    while (x < end && a.counts[static_cast<std::size_t>(x)] >= length) ++x;
    // x is now one past the run and d is the run's width less 1. A run from 10 to 13 has d = 3 and
    // is marked from 8 to 15, both included; a single position 10 is marked from 9 to 11.
    const int d = x - x0 - 1;
    mark(std::max(low, x0 - d / 3 - 1), std::min(x + d / 3, high));
  }
}

// A position counts on while it is flagged inside the mask, else starts again at 0.
void CountRuns(ScratchArrays* a, int first, int end) {
  for (int x = first; x < end; ++x) {
    const auto ux = static_cast<std::size_t>(x);
    std::int16_t& count = a->counts[ux];
    const bool hit = a->flags[ux] != 0 && a->inside[ux] != 0;
    // Stops at 32767, since a wrap to a negative count would drop a very long scratch below the
    // length.
    count = hit ? static_cast<std::int16_t>(std::min<int>(count + 1, 32767)) : std::int16_t{0};
  }
}

// Differences of the rounded plane sums of the profile at positions first .. first + n - 1
// (plane p of position x at p * planeStride + x), then the flags.
void ProfileDifferences(ScratchArrays* a, int first, int n, int planeStride, int planes,
                        int maxWidth, std::int32_t threshold, bool light) {
  const auto value = [&](int x) {
    std::int32_t sum = 0;
    for (int p = 0; p < planes; ++p) {
      sum += static_cast<std::int32_t>(a->profile[static_cast<std::size_t>(p * planeStride + x)] +
                                       0.5f);
    }
    return sum;
  };
  std::int32_t previous = value(first);
  for (int x = first; x + 1 < first + n; ++x) {
    const std::int32_t next = value(x + 1);
    a->differences[static_cast<std::size_t>(x)] = next - previous;
    previous = next;
  }
  // The last position has no right neighbour to differ from, which is also why the callers count
  // and mark only up to the one before it.
  a->differences[static_cast<std::size_t>(first + n - 1)] = 0;
  // Cleared here because a span of one position skips the pairing and would otherwise keep the
  // flags of the previous pass.
  std::fill(a->flags.begin(), a->flags.end(), 0);
  if (n >= 2) {
    FindRunPairs(a->differences.data(), first, first + n - 2, maxWidth, threshold, light,
                 a->flags.data());
  }
}

// The row must be one the buffer holds. The stride counts samples, not bytes, as the pointer is
// typed.
template <class Sample>
const Sample* RowOf(const DefectBuffer<Sample>& b, int imageRow) {
  return b.image + static_cast<std::ptrdiff_t>(imageRow - b.firstRow) * b.rowStride;
}

// Leaves the counts standing on return, so a scratch that crosses into the next band keeps its
// length. This holds only if the next call goes on with the following row and the same arrays.
template <class Sample>
void Vertical(const DefectBuffer<Sample>& b, int firstRow, int endRow, const ScratchSettings& s,
              ScratchArrays* a, const std::vector<float>& w, const DustMask& mask,
              std::int32_t threshold, const DescratchStepProgress& progress) {
  const int width = b.imageWidth;
  const int k = s.continuity;
  const int windowEnd = std::min(b.EndRow(), b.imageHeight);
  for (int y = firstRow; y < endRow; ++y) {
    // The profile down the columns over the rows the window holds.
    std::fill(a->profile.begin(), a->profile.end(), 0.0f);
    // Sums the weights of the rows actually read. Where the window cuts the smoothing short,
    // dividing by it keeps the profile at sample level; without that, the steps across a scratch
    // would shrink there and miss the threshold.
    float used = 0.0f;
    for (int dy = -k; dy <= k; ++dy) {
      const int row = y + dy;
      if (row < b.firstRow || row >= windowEnd) continue;
      const float weight = w[static_cast<std::size_t>(dy + k)];
      used += weight;
      const Sample* samples = RowOf(b, row);
      for (int p = 0; p < s.planes; ++p) {
        float* profile = a->profile.data() + static_cast<std::ptrdiff_t>(p) * width;
        const Sample* plane = samples + static_cast<std::ptrdiff_t>(p) * width;
        for (int x = 0; x < width; ++x) profile[x] += weight * static_cast<float>(plane[x]);
      }
    }
    if (used > 0.0f) {
      for (float& v : a->profile) v /= used;
    }
    ProfileDifferences(a, 0, width, width, s.planes, s.width, threshold, s.light);
    mask.FillRow(y, 0, width, a->inside.data());
    CountRuns(a, 0, width - 1);
    MarkRuns(*a, 0, width - 1, s.length, 0, width - 1, [&](int from, int to) {
      // A count of L at row y means the L rows ending at y were all flagged, so the mark reaches
      // back over them: L = 30 at y = 99 covers rows 70 to 99. Rows ahead of the buffer's first
      // have no place in the map and are skipped.
      for (int row = std::max(y - s.length + 1, b.firstRow); row <= y; ++row) {
        std::uint8_t* line = b.map + static_cast<std::ptrdiff_t>(row - b.firstRow) * width;
        std::fill(line + from, line + to + 1, kDefectLabel);
      }
    });
    TellProgress(progress, DescratchStep::LongScratches,
                 b.imageHeight > 0 ? y * 100 / b.imageHeight : 0);
  }
}

// Walks the columns from left to right and counts per image row. Each call sees whole rows from
// column 0, so the counts start at 0 every time, unlike in Vertical. The arrays are indexed by
// absolute image row and must span the image height.
template <class Sample>
void Horizontal(const DefectBuffer<Sample>& b, int firstRow, int endRow, const ScratchSettings& s,
                ScratchArrays* a, const std::vector<float>& w, const DustMask& mask,
                std::int32_t threshold, const DescratchStepProgress& progress) {
  const int width = b.imageWidth;
  const int height = b.imageHeight;
  const int k = s.continuity;
  const int rows = endRow - firstRow;
  // Positions are image rows; the profile keeps planes of `height` floats.
  std::fill(a->counts.begin(), a->counts.end(), 0);
  for (int x = 0; x < width; ++x) {
    for (int row = firstRow; row < endRow; ++row) {
      const Sample* samples = RowOf(b, row);
      for (int p = 0; p < s.planes; ++p) {
        const Sample* plane = samples + static_cast<std::ptrdiff_t>(p) * width;
        float sum = 0.0f;
        float used = 0.0f;
        for (int dx = -k; dx <= k; ++dx) {
          const int column = x + dx;
          if (column < 0 || column >= width) continue;
          const float weight = w[static_cast<std::size_t>(dx + k)];
          sum += weight * static_cast<float>(plane[column]);
          used += weight;
        }
        a->profile[static_cast<std::size_t>(p * height + row)] = used > 0.0f ? sum / used : 0.0f;
      }
    }
    ProfileDifferences(a, firstRow, rows, height, s.planes, s.width, threshold, s.light);
    for (int row = firstRow; row < endRow; ++row) {
      a->inside[static_cast<std::size_t>(row)] = mask.PtInMask(row, x) ? 1 : 0;
    }
    CountRuns(a, firstRow, endRow - 1);
    // The widening may pass the rows being searched, but not the rows the buffer's map holds.
    const int low = std::max(0, b.firstRow);
    const int high = std::min(height, b.EndRow()) - 1;
    MarkRuns(*a, firstRow, endRow - 1, s.length, low, high, [&](int from, int to) {
      for (int r = from; r <= to; ++r) {
        std::uint8_t* line = b.map + static_cast<std::ptrdiff_t>(r - b.firstRow) * width;
        std::fill(line + std::max(0, x - s.length + 1), line + x + 1, kDefectLabel);
      }
    });
    // Turns the finished share of columns into rows: from row 100 with 200 rows, half the columns
    // done stands for row 200, or 20 percent of a height of 1000.
    TellProgress(progress, DescratchStep::LongScratches,
                 height > 0 ? (firstRow + rows * (x + 1) / width) * 100 / height : 0);
  }
}

}  // namespace

ScratchSettings ScratchSettingsOf(const DescratchParams& set, int imageWidth, int imageHeight,
                                  int planes) {
  ScratchSettings s;
  s.width = std::clamp(set.scratchWidth, 1, 10);
  s.contrast = std::clamp(set.scratchContrast, 1, 50);
  s.continuity = std::clamp(set.scratchContinuity, 0, 10);
  s.length = std::clamp(set.scratchLength, 5, 200);
  // Any type other than Dark counts as light, and any orientation other than Horizontal as
  // vertical.
  s.light = set.scratchType != ScratchType::Dark;
  s.vertical = set.scratchOrientation != ScratchOrientation::Horizontal;
  s.imageWidth = imageWidth;
  s.imageHeight = imageHeight;
  s.planes = planes;
  // A length of 5 with a continuity of 10 is raised to 12. A length of 30 in an image 30 rows high
  // with a continuity of 4 drops to 25; at a height of 5 it becomes 0, and Usable turns false.
  if (s.length < s.continuity + 1) {
    s.length = s.continuity + 2;
  } else if (imageHeight - s.continuity - 1 < s.length) {
    s.length = imageHeight - s.continuity - 1;
  }
  return s;
}

// Samples exp(-2x²) from x = -1 to 1, so the end weights are about 0.14 of the middle one. A
// continuity of 1 gives roughly 0.11, 0.79 and 0.11. Zero is answered first because it would
// divide by zero.
std::vector<float> BuildScratchWeights(int continuity) {
  if (continuity <= 0) return {1.0f};
  std::vector<float> w(static_cast<std::size_t>(2 * continuity + 1));
  float sum = 0.0f;
  for (std::size_t i = 0; i < w.size(); ++i) {
    const float x = -1.0f + static_cast<float>(i) / static_cast<float>(continuity);
    w[i] = std::exp(-2.0f * x * x);
    sum += w[i];
  }
  for (float& v : w) v /= sum;
  return w;
}

// Zeroes the counts, so call it once per pass and not between bands. After a failure all arrays
// are empty, and the size check in DetectLongScratches refuses them.
bool ScratchArrays::Allocate(int n, int planes) {
  try {
    const auto size = static_cast<std::size_t>(std::max(n, 1));
    differences.assign(size, 0);
    flags.assign(size + 1, 0);
    counts.assign(size, 0);
    profile.assign(size * static_cast<std::size_t>(std::max(planes, 1)), 0.0f);
    inside.assign(size, 0);
    return true;
  } catch (const std::bad_alloc&) {
    *this = ScratchArrays{};
    return false;
  }
}

template <class Sample>
bool DetectLongScratches(const DefectBuffer<Sample>& b, int firstRow, int endRow,
                         const ScratchSettings& s, ScratchArrays* a,
                         const std::vector<float>& weights, const DustMask& mask,
                         const DescratchStepProgress& progress) {
  if (b.image == nullptr || b.map == nullptr || a == nullptr) return false;
  const std::size_t across = static_cast<std::size_t>(s.vertical ? b.imageWidth : b.imageHeight);
  if (a->counts.size() < across ||
      a->profile.size() < across * static_cast<std::size_t>(s.planes) ||
      weights.size() != static_cast<std::size_t>(2 * s.continuity + 1)) {
    return false;
  }
  firstRow = std::max(firstRow, b.firstRow);
  endRow = std::min({endRow, b.EndRow(), b.imageHeight});
  // Nothing to search is a success, not a failure; the map stays as it was.
  if (!s.Usable() || endRow <= firstRow || b.imageWidth < 2) return true;
  constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
  // The differences are of plane sums, so the contrast grows with the planes: 5 on three planes
  // gives 15 for 8-bit and 3840 for 16-bit samples.
  const std::int32_t threshold = s.planes * s.contrast * kScale;
  if (s.vertical) {
    Vertical(b, firstRow, endRow, s, a, weights, mask, threshold, progress);
  } else {
    Horizontal(b, firstRow, endRow, s, a, weights, mask, threshold, progress);
  }
  return true;
}

// The template's body is visible only here, so other sources can link just these two sample types.
template bool DetectLongScratches<std::uint8_t>(const DefectBuffer<std::uint8_t>&, int, int,
                                                const ScratchSettings&, ScratchArrays*,
                                                const std::vector<float>&, const DustMask&,
                                                const DescratchStepProgress&);
template bool DetectLongScratches<std::uint16_t>(const DefectBuffer<std::uint16_t>&, int, int,
                                                 const ScratchSettings&, ScratchArrays*,
                                                 const std::vector<float>&, const DustMask&,
                                                 const DescratchStepProgress&);

}  // namespace vq
