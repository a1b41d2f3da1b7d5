#include "dust/defect_lines.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <new>

#include "core/row_ranges.h"

namespace vq {
namespace {

// Integer weights of the smoothing across a profile, by radius.
constexpr std::array<std::array<int, 11>, kMaxSmoothingRadius + 1> kSmoothingWeights = {{
    {1},
    {1, 2, 1},
    {1, 2, 4, 2, 1},
    {2, 4, 5, 10, 5, 4, 2},
    {1, 2, 4, 5, 10, 5, 4, 2, 1},
    {1, 2, 4, 5, 6, 10, 6, 5, 4, 2, 1},
}};

// A profile: positions p = 0 .. n - 1 at (row0 + p * dRow, column0 + p * dColumn), smoothed
// across by taps at (k - t) * (tapRow, tapColumn).
struct Line {
  int row0;
  int column0;
  int dRow;
  int dColumn;
  int n;
};

template <class Sample>
class LineDetector {
 public:
  LineDetector(const DefectWindow<Sample>& w, const DefectLineSettings& s,
               std::vector<float> kernel)
      : w_(w), kernel_(std::move(kernel)), t_(s.smoothingRadius) {
    constexpr int kScale = sizeof(Sample) == 1 ? 1 : 256;
    threshold_ = 3 * s.detection * kScale;
    light_ = s.defectType != DefectType::Dark;
    dark_ = s.defectType != DefectType::Light;
    const std::size_t longest = static_cast<std::size_t>(std::max(w.rows, w.width)) + 1;
    profile_.assign(longest, 0);
    marks_.assign(longest, 0);
  }

  void Examine(const Line& line, int tapRow, int tapColumn, int maxWidth) {
    if (line.n < 2) return;
    std::int32_t previous = Smoothed(line.row0, line.column0, tapRow, tapColumn);
    for (int p = 0; p + 1 < line.n; ++p) {
      const std::int32_t next = Smoothed(line.row0 + (p + 1) * line.dRow,
                                         line.column0 + (p + 1) * line.dColumn, tapRow, tapColumn);
      profile_[static_cast<std::size_t>(p)] = next - previous;
      previous = next;
    }
    if (light_) MarkPairs(line, maxWidth, true);
    if (dark_) MarkPairs(line, maxWidth, false);
  }

 private:
  [[nodiscard]] std::int32_t Value(int r, int c) const {
    const Sample* s = w_.image + static_cast<std::ptrdiff_t>(w_.firstRow + r) * w_.rowStride +
                      static_cast<std::ptrdiff_t>(w_.firstColumn + c) * w_.pixelStep;
    if (w_.planes == 3) {
      return static_cast<std::int32_t>(s[0]) + s[w_.planeOffset] + s[2 * w_.planeOffset];
    }
    return 3 * static_cast<std::int32_t>(s[0]);
  }

  [[nodiscard]] std::int32_t Smoothed(int r, int c, int tapRow, int tapColumn) const {
    float sum = 0.0f;
    for (int k = 0; k <= 2 * t_; ++k) {
      const int j = k - t_;
      sum += kernel_[static_cast<std::size_t>(k)] *
             static_cast<float>(Value(r + j * tapRow, c + j * tapColumn));
    }
    return static_cast<std::int32_t>(sum);
  }

  void MarkPairs(const Line& line, int maxWidth, bool light) {
    FindRunPairs(profile_.data(), 0, line.n - 2, maxWidth, threshold_, light, marks_.data());
    for (int p = 0; p < line.n; ++p) {
      if (marks_[static_cast<std::size_t>(p)] != 1) continue;
      const int r = w_.firstRow + line.row0 + p * line.dRow;
      const int c = w_.firstColumn + line.column0 + p * line.dColumn;
      // Other threads may mark the same pixel from another direction, with the same label.
      std::atomic_ref(w_.map[static_cast<std::ptrdiff_t>(r) * w_.mapStride + c])
          .store(kDefectLabel, std::memory_order_relaxed);
    }
  }

  const DefectWindow<Sample>& w_;
  std::vector<float> kernel_;
  int t_;
  std::int32_t threshold_ = 0;
  bool light_ = true;
  bool dark_ = true;
  std::vector<std::int32_t> profile_;
  std::vector<std::uint8_t> marks_;
};

// The lines of one direction and how they are examined; a thread takes a quarter of the
// fewest lines worth a worker at a time.
struct Direction {
  std::vector<Line> lines;
  int tapRow = 0;
  int tapColumn = 0;
  int maxWidth = 0;
  int phase = 0;  // of the progress
  std::size_t group = 1;

  void Set(int row, int column, int width, int progressPhase, std::int32_t minimumLines) {
    tapRow = row;
    tapColumn = column;
    maxWidth = width;
    phase = progressPhase;
    group = static_cast<std::size_t>(std::max(minimumLines / 4, 1));
  }
};

// Lines [first, first + count) of one direction, taken by one thread at a time.
struct LineGroup {
  std::size_t direction;
  std::size_t first;
  std::size_t count;
};

// The fewest lines worth a worker: a range costs a detector's buffers.
constexpr std::int32_t kMinimumColumnLines = 64;
constexpr std::int32_t kMinimumRowLines = 8;
constexpr std::int32_t kMinimumGroups = 4;

// Tells the share done of one pass: 100 y0 / H + (phase + 25 f) (R - t) / H.
void TellPass(const DescratchStepProgress& progress, DescratchStep step, int bandFirstRow,
              int imageHeight, int phase, double fraction, int rowsLessRadius) {
  if (!progress || imageHeight <= 0) return;
  const double percent =
      100.0 * bandFirstRow / imageHeight + (phase + 25.0 * fraction) * rowsLessRadius / imageHeight;
  progress(step, static_cast<int>(percent));
}

// The diagonal lines of slope +1 (down and to the right) or -1 (down and to the left) whose
// positions keep all taps inside the area: rows and columns t .. extent - t - 1.
std::vector<Line> DiagonalLines(int rows, int width, int t, bool downRight) {
  std::vector<Line> lines;
  const int lastRow = rows - 1 - t;
  const int lastColumn = width - 1 - t;
  if (lastRow < t || lastColumn < t) return lines;
  if (downRight) {
    for (int d = t - lastRow; d <= lastColumn - t; ++d) {  // d = column - row
      const int r0 = std::max(t, t - d);
      const int c0 = r0 + d;
      lines.push_back({r0, c0, 1, 1, std::min(lastRow - r0, lastColumn - c0) + 1});
    }
  } else {
    for (int s = 2 * t; s <= lastRow + lastColumn; ++s) {  // s = row + column
      const int r0 = std::max(t, s - lastColumn);
      const int c0 = s - r0;
      lines.push_back({r0, c0, 1, -1, std::min(lastRow - r0, c0 - t) + 1});
    }
  }
  return lines;
}

}  // namespace

std::vector<float> BuildSmoothingKernel(int radius) {
  if (radius < 0 || radius > kMaxSmoothingRadius) return {};
  const auto& weights = kSmoothingWeights[static_cast<std::size_t>(radius)];
  int sum = 0;
  for (int k = 0; k <= 2 * radius; ++k) sum += weights[static_cast<std::size_t>(k)];
  std::vector<float> kernel(static_cast<std::size_t>(2 * radius + 1));
  for (std::size_t k = 0; k < kernel.size(); ++k) {
    kernel[k] = static_cast<float>(weights[k]) / static_cast<float>(sum);
  }
  return kernel;
}

bool FindRunPairs(const std::int32_t* differences, int first, int last, int maxWidth,
                  std::int32_t threshold, bool light, std::uint8_t* marks) {
  if (differences == nullptr || marks == nullptr) return false;
  if (last + 1 >= first) {
    std::memset(marks + first, 0, static_cast<std::size_t>(last + 2 - first));
  }
  // With the sign folded in, a light defect rises first and a dark one falls first.
  const std::int64_t sign = light ? 1 : -1;
  const auto d = [&](int i) { return sign * differences[i]; };
  int i = first;
  int p = first;
  int q = first;
  bool armed = false;
  while (i <= last) {
    std::int64_t steepest = 0;
    while (i <= last && d(i) > threshold) {
      if (d(i) > steepest) {
        steepest = d(i);
        p = i;
      }
      ++i;
      armed = true;
    }
    bool found = false;
    steepest = 0;
    while (i <= last && d(i) < -threshold) {
      if (d(i) < steepest) {
        steepest = d(i);
        q = i;
      }
      ++i;
      found = true;
    }
    if (armed && found) {
      if (q - p <= maxWidth && p + 1 <= q) {
        std::memset(marks + p + 1, 1, static_cast<std::size_t>(q - p));
      }
      armed = false;
    }
    if (i <= last && d(i) >= -threshold && d(i) <= threshold) ++i;
  }
  return true;
}

template <class Sample>
bool FindDefectLines(const DefectWindow<Sample>& window, const DefectLineSettings& settings,
                     const DescratchStepProgress& progress, DescratchStep step,
                     RowWorkers* workers) {
  if (window.image == nullptr || window.map == nullptr) return false;
  const int t = settings.smoothingRadius;
  const int rows = window.rows;
  const int width = window.width;
  if (rows <= 0 || width <= 0) return true;
  const int w = settings.defectSize;
  const int w45 = static_cast<int>(static_cast<float>(w) * 0.707f + 0.5f);
  const auto tell = [&](int phase, double fraction) {
    TellPass(progress, step, window.bandFirstRow, window.imageHeight, phase, fraction, rows - t);
  };
  try {
    const std::vector<float> kernel = BuildSmoothingKernel(t);
    if (kernel.empty()) return true;
    std::array<Direction, 4> directions;
    for (int c = t; c < width - t; ++c) directions[0].lines.push_back({0, c, 1, 0, rows});
    directions[0].Set(0, 1, w, 0, kMinimumColumnLines);
    for (int r = t; r < rows - t; ++r) directions[1].lines.push_back({r, 0, 0, 1, width});
    directions[1].Set(1, 0, w, 25, kMinimumRowLines);
    // Taps run along the other diagonal: down-left for down-right lines and back.
    directions[2].lines = DiagonalLines(rows, width, t, true);
    directions[2].Set(1, -1, w45, 50, kMinimumColumnLines);
    directions[3].lines = DiagonalLines(rows, width, t, false);
    directions[3].Set(1, 1, w45, 75, kMinimumColumnLines);
    if (workers == nullptr) {
      LineDetector<Sample> detector(window, settings, kernel);
      for (const Direction& d : directions) {
        long long total = 0;
        for (const Line& line : d.lines) total += line.n;
        long long done = 0;
        for (const Line& line : d.lines) {
          detector.Examine(line, d.tapRow, d.tapColumn, d.maxWidth);
          done += line.n;
          tell(d.phase, static_cast<double>(done) / total);
        }
      }
      return true;
    }
    // Marks of every direction go into the map side by side: all of them are the same label,
    // so the map ends the same whichever thread marks a pixel first. Each thread takes the
    // next few lines not yet taken, so that one the processors serve less of holds up no
    // one, and a direction's last lines overlap the next one's first.
    std::vector<LineGroup> groups;
    for (std::size_t k = 0; k < directions.size(); ++k) {
      const Direction& d = directions[k];
      for (std::size_t first = 0; first < d.lines.size(); first += d.group) {
        groups.push_back({k, first, std::min(d.group, d.lines.size() - first)});
      }
    }
    std::atomic<std::size_t> next{0};
    (void)ForEachRowRange(
        workers, static_cast<std::int32_t>(groups.size()), kMinimumGroups,
        [&](std::int32_t, std::int32_t) {
          LineDetector<Sample> detector(window, settings, kernel);
          for (;;) {
            const std::size_t g = next.fetch_add(1, std::memory_order_relaxed);
            if (g >= groups.size()) return true;
            const Direction& d = directions[groups[g].direction];
            for (const Line& line : std::span(d.lines).subspan(groups[g].first, groups[g].count)) {
              detector.Examine(line, d.tapRow, d.tapColumn, d.maxWidth);
            }
          }
        });
    // Shared out, the progress is told once the lines are done: the bar belongs to the
    // calling thread.
    for (const Direction& d : directions) tell(d.phase, 1.0);
  } catch (const std::bad_alloc&) {
    // Marks already written stay; nothing is allocated any more.
  }
  return true;
}

template bool FindDefectLines<std::uint8_t>(const DefectWindow<std::uint8_t>&,
                                            const DefectLineSettings&, const DescratchStepProgress&,
                                            DescratchStep, RowWorkers*);
template bool FindDefectLines<std::uint16_t>(const DefectWindow<std::uint16_t>&,
                                             const DefectLineSettings&,
                                             const DescratchStepProgress&, DescratchStep,
                                             RowWorkers*);

}  // namespace vq
