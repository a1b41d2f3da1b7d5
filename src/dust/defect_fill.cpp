#include "dust/defect_fill.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <utility>

#include "core/row_ranges.h"

namespace vq {
namespace {

constexpr std::uint8_t kKnown = 255;  // clean, protected or filled
constexpr std::uint8_t kWaiting = 0;  // a defect outside the area: never a level, never known

bool IsDefect(std::uint8_t label) { return label >= 1 && label <= 7; }

int LevelStep(int radius) { return radius == 1 ? 10 : radius == 2 ? 5 : 2; }

// The defects of each level, as map indices in scan order.
using Buckets = std::vector<std::vector<std::ptrdiff_t>>;

constexpr std::int32_t kMinimumRankRows = 16;

}  // namespace

std::vector<int> NeighbourWeights(int radius) {
  const int side = 2 * radius + 1;
  std::vector<int> weights(static_cast<std::size_t>(side * side), 0);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int r = std::max(std::abs(dx), std::abs(dy));
      if (r == 0) continue;
      weights[static_cast<std::size_t>((dy + radius) * side + dx + radius)] =
          (radius + 1 - r) * (radius + 1 - r);
    }
  }
  return weights;
}

template <class Sample>
bool FillMarkedPixels(int window, const FillBuffer<Sample>& b, const FillArea& area,
                      const DescratchStepProgress& progress, RowWorkers* workers) {
  if (b.image == nullptr || b.map == nullptr || b.order == nullptr) return false;
  if (window != 3 && window != 5 && window != 7) return false;
  if (b.colourMode != FrameColorMode::Grey && b.colourMode != FrameColorMode::Color) return false;
  const int radius = window / 2;
  const int side = window;
  const int step = LevelStep(radius);
  const int levels = side * side;
  const int lowest = 200 - step * (levels - 1);
  const int planes = b.colourMode == FrameColorMode::Color ? 3 : 1;
  const int firstRow = std::max(area.firstRow, 0);
  const int endRow = std::min(area.endRow, b.rows);
  const int firstColumn = std::max(area.firstColumn, 0);
  const int endColumn = std::min(area.endColumn, b.width);
  const auto index = [&](int r, int c) { return static_cast<std::ptrdiff_t>(r) * b.width + c; };
  try {
    const std::vector<int> weights = NeighbourWeights(radius);
    // Rank: outside the area only the labels count; inside, a defect's level is the number
    // of clean or protected pixels around it. Ranges of rows rank apart and their buckets
    // join in row order, so the scan order within a level stays the same.
    std::mutex joining;
    std::vector<std::pair<std::int32_t, Buckets>> ranked;
    const bool allRanked = ForEachRowRange(
        workers, b.rows, kMinimumRankRows, [&](std::int32_t first, std::int32_t count) {
          Buckets part(static_cast<std::size_t>(levels));
          const int end = first + count;
          for (int r = first; r < end; ++r) {
            for (int c = 0; c < b.width; ++c) {
              b.order[index(r, c)] = IsDefect(b.map[index(r, c)]) ? kWaiting : kKnown;
            }
          }
          for (int r = std::max(first, firstRow); r < std::min(end, endRow); ++r) {
            for (int c = firstColumn; c < endColumn; ++c) {
              if (!IsDefect(b.map[index(r, c)])) continue;
              int clean = 0;
              for (int y = std::max(r - radius, 0); y <= std::min(r + radius, b.rows - 1); ++y) {
                for (int x = std::max(c - radius, 0); x <= std::min(c + radius, b.width - 1); ++x) {
                  const std::uint8_t label = b.map[index(y, x)];
                  clean += label == 0 || label == 8 ? 1 : 0;
                }
              }
              const int level = 200 - step * clean;
              b.order[index(r, c)] = static_cast<std::uint8_t>(level & 0xff);
              part[static_cast<std::size_t>((level - lowest) / step)].push_back(index(r, c));
            }
          }
          const std::lock_guard lock(joining);
          ranked.emplace_back(first, std::move(part));
          return true;
        });
    if (!allRanked) return false;
    std::sort(ranked.begin(), ranked.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    Buckets buckets(static_cast<std::size_t>(levels));
    for (const auto& part : ranked) {
      for (std::size_t level = 0; level < buckets.size(); ++level) {
        buckets[level].insert(buckets[level].end(), part.second[level].begin(),
                              part.second[level].end());
      }
    }

    // Fill level by level, in scan order within a level.
    const int rows = endRow - firstRow;
    for (int level = 0; level < levels; ++level) {
      for (const std::ptrdiff_t at : buckets[static_cast<std::size_t>(level)]) {
        const int r = static_cast<int>(at / b.width);
        const int c = static_cast<int>(at % b.width);
        for (int p = 0; p < planes; ++p) {
          Sample* plane = b.image + p * b.planeOffset;
          long long sum = 0;
          long long weightSum = 0;
          for (int y = std::max(r - radius, 0); y <= std::min(r + radius, b.rows - 1); ++y) {
            for (int x = std::max(c - radius, 0); x <= std::min(c + radius, b.width - 1); ++x) {
              if (b.order[index(y, x)] != kKnown) continue;
              const int w =
                  weights[static_cast<std::size_t>((y - r + radius) * side + x - c + radius)];
              sum += static_cast<long long>(w) * plane[y * b.rowStride + x * b.pixelStep];
              weightSum += w;
            }
          }
          if (weightSum > 0) {
            plane[r * b.rowStride + c * b.pixelStep] = static_cast<Sample>(sum / weightSum);
          }
        }
        b.order[at] = kKnown;
      }
      if (progress && area.imageHeight > 0) {
        const long long done = static_cast<long long>(rows) * (level + 1) / levels;
        progress(DescratchStep::Correction,
                 static_cast<int>((area.progressRow + done) * 100 / area.imageHeight));
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

template <class Sample>
bool ShiftRows(int start, int end, FrameColorMode colourMode, int width, Sample* buffer) {
  if (buffer == nullptr) return false;
  if (colourMode != FrameColorMode::Grey && colourMode != FrameColorMode::Color) return false;
  if (end <= start || start < 0) return true;
  const std::size_t row =
      static_cast<std::size_t>(width) * (colourMode == FrameColorMode::Color ? 3 : 1);
  std::memmove(buffer, buffer + static_cast<std::size_t>(start) * row,
               static_cast<std::size_t>(end - start) * row * sizeof(Sample));
  return true;
}

template bool FillMarkedPixels<std::uint8_t>(int, const FillBuffer<std::uint8_t>&, const FillArea&,
                                             const DescratchStepProgress&, RowWorkers*);
template bool FillMarkedPixels<std::uint16_t>(int, const FillBuffer<std::uint16_t>&,
                                              const FillArea&, const DescratchStepProgress&,
                                              RowWorkers*);
template bool ShiftRows<std::uint8_t>(int, int, FrameColorMode, int, std::uint8_t*);
template bool ShiftRows<std::uint16_t>(int, int, FrameColorMode, int, std::uint16_t*);

}  // namespace vq
