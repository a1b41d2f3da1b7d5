#include "dust/defect_fill.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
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

constexpr std::int32_t kMinimumRankRows = 16;
// A strip of columns that fills apart is worth a thread from this width on.
constexpr int kMinimumStripColumns = 32;
constexpr int kStripsPerThread = 4;

// The defects of a range of rows, as map indices grouped by strip and level (the key
// strip * levels + level), in scan order within a group.
struct RankedRows {
  std::int32_t firstRow = 0;
  std::vector<std::ptrdiff_t> defects;
  std::vector<std::uint32_t> starts;  // where each key's group starts; one more for the end
};

// Whether no defect to fill in the `radius` columns left of column `cut` lies within
// `radius` rows of one in the `radius` columns from `cut` on: the fills of the columns on
// either side then never read what the other writes.
template <class Sample>
bool FillsApart(const FillBuffer<Sample>& b, int cut, int radius, int firstRow, int endRow,
                int firstColumn, int endColumn) {
  const int leftStart = std::max(cut - radius, firstColumn);
  const int rightEnd = std::min(cut + radius, endColumn);
  const int never = firstRow - radius - 1;
  int lastLeft = never;
  int lastRight = never;
  for (int r = firstRow; r < endRow; ++r) {
    const std::uint8_t* row = b.map + static_cast<std::ptrdiff_t>(r) * b.width;
    const bool left = std::any_of(row + leftStart, row + cut, IsDefect);
    const bool right = std::any_of(row + cut, row + rightEnd, IsDefect);
    if (left) lastLeft = r;
    if (right) lastRight = r;
    if ((left || right) && lastLeft != never && lastRight != never &&
        std::abs(lastLeft - lastRight) <= radius) {
      return false;
    }
  }
  return true;
}

// The columns where the area splits into strips that fill apart, its first and end
// column among them: near even shares of `strips`, a cut moved by at most a quarter of a
// share to where the fills on both sides do not meet, or left out.
template <class Sample>
std::vector<int> StripCuts(const FillBuffer<Sample>& b, int radius, int firstRow, int endRow,
                           int firstColumn, int endColumn, int strips, RowWorkers* workers) {
  std::vector<int> cuts{firstColumn};
  const int columns = endColumn - firstColumn;
  strips = std::min(strips, columns / kMinimumStripColumns);
  const int reach = columns / std::max(strips, 1) / 4;
  // The places each cut may move to lie apart: the cuts are found side by side.
  std::vector<int> found(static_cast<std::size_t>(std::max(strips - 1, 0)), firstColumn);
  (void)ForEachRowRange(workers, strips - 1, 1, [&](std::int32_t first, std::int32_t count) {
    for (int k = first + 1; k <= first + count; ++k) {
      const int even = firstColumn + static_cast<int>(static_cast<long long>(columns) * k / strips);
      for (int step = 0; step <= 2 * reach; ++step) {
        const int cut = even + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
        if (cut > firstColumn && cut < endColumn &&
            FillsApart(b, cut, radius, firstRow, endRow, firstColumn, endColumn)) {
          found[static_cast<std::size_t>(k - 1)] = cut;
          break;
        }
      }
    }
    return true;
  });
  for (const int cut : found) {
    if (cut > cuts.back()) cuts.push_back(cut);
  }
  cuts.push_back(endColumn);
  return cuts;
}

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
    // Strips of columns whose fills never meet fill side by side, each in the order the
    // whole area would; one strip alone fills on the calling thread, level by level.
    const int threads = workers != nullptr ? static_cast<int>(workers->Helpers()) + 1 : 1;
    const std::vector<int> cuts =
        threads > 1 && endRow > firstRow && endColumn > firstColumn
            ? StripCuts(b, radius, firstRow, endRow, firstColumn, endColumn,
                        kStripsPerThread * threads, workers)
            : std::vector<int>{firstColumn, std::max(endColumn, firstColumn)};
    const int strips = static_cast<int>(cuts.size()) - 1;
    std::vector<std::uint16_t> stripOf(static_cast<std::size_t>(std::max(b.width, 0)));
    for (int s = 0; s < strips; ++s) {
      std::fill(stripOf.begin() + cuts[static_cast<std::size_t>(s)],
                stripOf.begin() + cuts[static_cast<std::size_t>(s) + 1],
                static_cast<std::uint16_t>(s));
    }
    const std::size_t keys = static_cast<std::size_t>(strips) * levels;

    // Rank: outside the area only the labels count; inside, a defect's level is the number
    // of clean or protected pixels around it. Ranges of rows rank apart; taken in row order
    // their groups keep the scan order within a level.
    std::mutex joining;
    std::vector<RankedRows> ranked;
    const bool allRanked = ForEachRowRange(
        workers, b.rows, kMinimumRankRows, [&](std::int32_t first, std::int32_t count) {
          const int end = first + count;
          const std::uint8_t* const map = b.map + index(first, 0);
          std::uint8_t* const order = b.order + index(first, 0);
          const std::ptrdiff_t pixels = index(count, 0);
          for (std::ptrdiff_t i = 0; i < pixels; ++i)
            order[i] = IsDefect(map[i]) ? kWaiting : kKnown;
          // Defects are few: the rows are searched for them rather than walked.
          std::vector<std::pair<std::uint32_t, std::ptrdiff_t>> found;
          for (int r = std::max(first, firstRow); r < std::min(end, endRow); ++r) {
            std::uint8_t* const row = b.order + index(r, 0);
            for (auto* at = static_cast<std::uint8_t*>(
                     std::memchr(row + firstColumn, kWaiting,
                                 static_cast<std::size_t>(std::max(endColumn - firstColumn, 0))));
                 at != nullptr;
                 at = static_cast<std::uint8_t*>(std::memchr(
                     at + 1, kWaiting, static_cast<std::size_t>(row + endColumn - (at + 1))))) {
              const auto c = static_cast<int>(at - row);
              int clean = 0;
              for (int y = std::max(r - radius, 0); y <= std::min(r + radius, b.rows - 1); ++y) {
                for (int x = std::max(c - radius, 0); x <= std::min(c + radius, b.width - 1); ++x) {
                  const std::uint8_t label = b.map[index(y, x)];
                  clean += label == 0 || label == 8 ? 1 : 0;
                }
              }
              const int level = 200 - step * clean;
              b.order[index(r, c)] = static_cast<std::uint8_t>(level & 0xff);
              const auto key = static_cast<std::uint32_t>(
                  stripOf[static_cast<std::size_t>(c)] * levels + (level - lowest) / step);
              found.emplace_back(key, index(r, c));
            }
          }
          // Grouped by key, keeping the scan order within each group.
          RankedRows part;
          part.firstRow = first;
          part.starts.assign(keys + 1, 0);
          for (const auto& entry : found) ++part.starts[entry.first + 1];
          for (std::size_t k = 0; k < keys; ++k) part.starts[k + 1] += part.starts[k];
          part.defects.resize(found.size());
          std::vector<std::uint32_t> next(part.starts.begin(), part.starts.end() - 1);
          for (const auto& entry : found) part.defects[next[entry.first]++] = entry.second;
          const std::lock_guard lock(joining);
          ranked.push_back(std::move(part));
          return true;
        });
    if (!allRanked) return false;
    std::sort(ranked.begin(), ranked.end(),
              [](const RankedRows& a, const RankedRows& b) { return a.firstRow < b.firstRow; });

    // Fills one defect with the weighted mean of its known neighbours; then it is known.
    const auto fill = [&](std::ptrdiff_t at) {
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
        if (weightSum > 0)
          plane[r * b.rowStride + c * b.pixelStep] = static_cast<Sample>(sum / weightSum);
      }
      b.order[at] = kKnown;
    };
    // Level by level, in scan order within a level.
    const auto fillLevel = [&](int strip, int level) {
      const std::size_t key = static_cast<std::size_t>(strip) * levels + level;
      for (const RankedRows& part : ranked) {
        for (std::uint32_t i = part.starts[key]; i < part.starts[key + 1]; ++i)
          fill(part.defects[i]);
      }
    };
    const int rows = endRow - firstRow;
    const auto tell = [&](long long done) {
      if (progress && area.imageHeight > 0) {
        progress(DescratchStep::Correction,
                 static_cast<int>((area.progressRow + done) * 100 / area.imageHeight));
      }
    };
    if (strips <= 1) {
      for (int level = 0; level < levels; ++level) {
        fillLevel(0, level);
        tell(static_cast<long long>(rows) * (level + 1) / levels);
      }
      return true;
    }
    // Each thread takes the next strip not yet taken. The bar belongs to the calling
    // thread: it is told once the strips are done.
    std::atomic<int> nextStrip{0};
    const bool allFilled = ForEachRowRange(workers, strips, 1, [&](std::int32_t, std::int32_t) {
      for (int strip = nextStrip++; strip < strips; strip = nextStrip++) {
        for (int level = 0; level < levels; ++level) fillLevel(strip, level);
      }
      return true;
    });
    if (!allFilled) return false;
    tell(rows);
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
