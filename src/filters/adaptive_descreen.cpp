/*
 * Smooths an image tile with a low-pass kernel chosen separately for each pixel. DescreenAdap
 * builds a map of local deviation, marks text blocks in a grid if asked to, and hands both to
 * AdaptiveSmoothTile, which filters rows from source into work and columns from work back into
 * source. Map and grid together pick one of 200 kernels for a pixel. That choice depends on the
 * pixels before it in the line, so it is made on the calling thread before the lines are shared
 * among workers. A stop requested through the progress object travels up as false and ends as
 * Cancelled, while exceptions are logged and end as Failed.
 */
#include "filters/adaptive_descreen.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>
#include <vector>

#include "core/error_log.h"
#include "core/row_ranges.h"
#include "filters/low_pass_fir.h"
#include "filters/separable_low_pass.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace vq {

namespace {

// Must stay at 256 or below, because the chosen indices are stored as single bytes.
constexpr std::int32_t kKernels = 200;
// Indices 0 to 99 form the bank for screen pixels, 100 to 199 the one for detail pixels.
constexpr std::int32_t kBankSize = 100;
constexpr std::int32_t kGlide = 20;  // pixels over which the kernel index glides
constexpr std::int32_t kNeighbourLimit = 4;
constexpr std::int32_t kColumnBlock = 64;
constexpr std::int32_t kReportRows = 20;  // the row pass reports every 20th row
// Columns filtered between two reports of the column pass: enough for every worker to
// gather whole blocks.
constexpr std::int32_t kColumnGroup = 20 * kColumnBlock;

// Runs `task` over lines first..first+count-1, shared among the workers when there are any.
template <typename F>
void RunLines(RowWorkers* workers, std::int32_t first, std::int32_t count, const F& task) {
  if (count <= 0) return;
  if (workers == nullptr) {
    task(first, count);
    return;
  }
  const auto shifted = [&](std::int32_t from, std::int32_t lines) {
    return task(first + from, lines);
  };
  if (!workers->ForEachRange(count, 1, shifted)) throw std::runtime_error("smoothing lines");
}

// Four products are summed side by side and the loop at the end takes what is left: 21 taps make
// five groups of four and one single. The order of the additions differs between the two paths, so
// their results can differ in the last bits.
float DotTaps(const float* taps, const float* samples, std::int32_t n, SimdPath path) {
  std::int32_t i = 0;
  float sum = 0.0f;
#if defined(__SSE2__) || defined(_M_X64)
  if (path == SimdPath::Sse) {
    __m128 acc = _mm_setzero_ps();
    for (; i + 4 <= n; i += 4) {
      acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(taps + i), _mm_loadu_ps(samples + i)));
    }
    float lanes[4];
    _mm_storeu_ps(lanes, acc);
    sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);
  }
#endif
  for (; i < n; ++i) sum += taps[i] * samples[i];
  return sum;
}

// Which kernel a pixel takes, walking along one line: after a change of class the index
// glides in equal steps towards the value 20 pixels ahead instead of jumping.
class KernelIndexWalk {
 public:
  explicit KernelIndexWalk(std::int32_t screenCap) : screenCap_(screenCap) {}

  // Starting both runs at the full glide length makes the first pixel take its index directly.
  // Otherwise a line would begin by gliding away from the last index of the line before.
  void StartLine() {
    screenRun_ = kGlide;
    detailRun_ = kGlide;
  }

  std::int32_t Next(bool screen, std::int32_t m, bool aheadInside, std::int32_t mAhead) {
    if (screen) {
      detailRun_ = 0;
      // Once 20 pixels of the same class have passed, the index follows the map directly.
      if (screenRun_ > kGlide - 1) {
        k_ = m;
      } else {
        // The step is fixed at the first pixel of a run. Coming from index 150 with a map value of
        // 50 ahead, it is (150 - 50) / 20 = 5, so the index runs 145, 140 and so on to 50 at the
        // twentieth pixel. The division truncates: a distance below 20 gives step 0, and the index
        // holds until the glide is over.
        if (screenRun_ == 0 && aheadInside) screenStep_ = (k_ - mAhead) / kGlide;
        k_ = std::max(k_ - screenStep_, 1);
      }
      ++screenRun_;
      // The cap differs by pass: 199 for rows, 99 for columns. A screen pixel can therefore reach
      // the second bank in the row pass but not in the column pass.
      k_ = std::min(k_, screenCap_);
    } else {
      screenRun_ = 0;
      if (detailRun_ > kGlide - 1) {
        k_ = m + kBankSize;
      } else {
        // The target lies in the second bank, hence the added 100. From index 30 with 50 ahead,
        // the step is (50 - 30 + 100) / 20 = 6, and twenty steps lead to 150.
        if (detailRun_ == 0 && aheadInside) detailStep_ = (mAhead - k_ + kBankSize) / kGlide;
        k_ += detailStep_;
      }
      ++detailRun_;
      // A map value above 99 would point past the last kernel, easily so with 16-bit samples, so
      // the index is held within 0 to 199.
      k_ = std::clamp(k_, 0, kKernels - 1);
    }
    return k_;
  }

 private:
  std::int32_t screenCap_;
  std::int32_t screenRun_ = kGlide;
  std::int32_t detailRun_ = kGlide;
  std::int32_t k_ = 1;
  std::int32_t screenStep_ = 0;
  std::int32_t detailStep_ = 0;
};

// Bank 1 rises from loCut to hiCut in shrinking steps, bank 2 on to about 3 x hiCut.
std::vector<std::vector<float>> KernelBanks(double loCut, double hiCut, std::int32_t length) {
  std::vector<std::vector<float>> kernels(kKernels);
  LowPassFir fir;
  const auto design = [&](double cut) {
    const DoubleVector taps =
        fir.Design(cut, length, static_cast<std::int32_t>(FirWindow::Gaussian));
    std::vector<float> out(static_cast<std::size_t>(taps.Count()));
    for (std::int32_t i = 0; i < taps.Count(); ++i) out[i] = static_cast<float>(taps[i]);
    return out;
  };
  double cut = loCut;
  // The first step is 2% of the span and each later one is smaller by the factor 1.03, so the
  // hundred steps cover about 65% of it. For loCut 1 and hiCut 2 the cuts start at 1.02 and end
  // near 1.65.
  double step = (hiCut - loCut) / 100.0 * 2.0;
  for (std::int32_t i = 0; i < kBankSize; ++i) {
    cut += step;
    kernels[i] = design(cut);
    step /= 1.03;
  }
  // Continues from where the first bank stopped, in equal steps. In the same example each is (6 -
  // 1) / 100 = 0.05, which leads to about 6.65.
  const double fixedStep = (3.0 * hiCut - loCut) / 100.0;
  for (std::int32_t i = 0; i < kBankSize; ++i) {
    cut += fixedStep;
    kernels[kBankSize + i] = design(cut);
  }
  return kernels;
}

template <typename T>
std::int32_t MapAt(const PaddedTile<T>& map, std::int32_t y, std::int32_t x) {
  return map.Row(y, 0)[x];
}

}  // namespace

// Writes into the map's single plane how much the samples around each pixel vary, after a low pass
// with `fir`. The work goes strip by strip, so only about a third of the tile is copied at a time.
// False means that the user stopped it; a failing filter throws instead, so that callers can tell
// the two apart.
template <typename T>
bool DeviationMap(const PaddedTile<T>& source, PaddedTile<T>& map, const LowPassFir& fir,
                  const ImageOpProgress& progress, SimdPath path) {
  const std::int32_t width = source.Width();
  const std::int32_t height = source.Height();
  const std::int32_t planes = source.Planes();
  // The box reaches r samples each way and the strips carry a border of 2r. A source border of 10
  // gives r = 4, a box of 9 x 9 and a strip border of 8, which stays within the source's own.
  const std::int32_t r = source.Border() / 2 - 1;
  const std::int32_t box = 2 * r + 1;
  const std::int64_t area = static_cast<std::int64_t>(box) * box;
  // A height of 100 gives strips of 33, 33, 33 and 1 rows. The lower limit of 1 keeps the loop
  // advancing when the height is below 3.
  const std::int32_t stripRows = std::max(height / 3, 1);
  PaddedTile<T> strip, scratch;
  strip.Create(width, stripRows, planes, 2 * r);
  scratch.Create(width, stripRows, planes, 2 * r);
  std::vector<std::int64_t> columnSum(static_cast<std::size_t>(width + 2 * r));
  std::vector<std::int64_t> columnSquares(columnSum.size());
  std::int32_t stripNumber = 0;
  for (std::int32_t start = 0; start < height; start += stripRows) {
    ++stripNumber;
    const std::int32_t rows = std::min(stripRows, height - start);
    strip.FillFromSource(rows, 0, start, 1, start == 0 ? 0 : 2 * r, source);
    if (!SeparableLowPass(strip, scratch, 0, 0, fir, path)) {
      throw std::invalid_argument("strip tiles");
    }
    for (std::int32_t p = 0; p < planes; ++p) {
      if (progress.Update(p + 2 * stripNumber, 20)) return false;
      // Column sums over the box's rows, moved down a row at a time.
      std::fill(columnSum.begin(), columnSum.end(), 0);
      std::fill(columnSquares.begin(), columnSquares.end(), 0);
      // Entry c stands for column c - r, so the sums also cover r border columns on either side.
      // They need 64 bits: the square of one 16-bit sample can already take up 32.
      const auto addRow = [&](std::int32_t k, std::int64_t sign) {
        const T* row = strip.Row(k, p) - r;
        for (std::size_t c = 0; c < columnSum.size(); ++c) {
          const std::int64_t v = row[c];
          columnSum[c] += sign * v;
          columnSquares[c] += sign * v * v;
        }
      };
      // Fills the sums for row 0, which takes in r border rows above it.
      for (std::int32_t k = -r; k <= r; ++k) addRow(k, 1);
      for (std::int32_t y = 0; y < rows; ++y) {
        std::int64_t sum = 0;
        std::int64_t squares = 0;
        for (std::int32_t c = 0; c < box; ++c) {
          sum += columnSum[c];
          squares += columnSquares[c];
        }
        T* out = map.Row(start + y, 0);
        for (std::int32_t x = 0; x < width; ++x) {
          if (x > 0) {
            // The box for x spans entries x to x + 2r, so moving it by one adds the entry on the
            // right and drops x - 1. The cost per pixel thus does not grow with the box.
            sum += columnSum[x + 2 * r] - columnSum[x - 1];
            squares += columnSquares[x + 2 * r] - columnSquares[x - 1];
          }
          const std::int64_t mean = sum / area;
          // Mean of the squares less the square of the mean: a mean of 100 and a mean square of
          // 10,100 leave 100, a deviation of 10. With three planes each adds 10 / 3 = 3, so the
          // map holds 9.
          const std::int64_t variance = std::max<std::int64_t>(squares / area - mean * mean, 0);
          const auto d =
              static_cast<std::int32_t>(std::sqrt(static_cast<double>(variance))) / planes;
          // The first plane overwrites and the later ones add to it, so plane 0 has to come first;
          // the map needs no clearing.
          out[x] = static_cast<T>(p == 0 ? d : out[x] + d);
        }
        // The last row of a strip skips the move, as no further row will use the sums.
        if (y + 1 < rows) {
          addRow(y + r + 1, 1);
          addRow(y - r, -1);
        }
      }
    }
  }
  return true;
}

namespace {

// The two passes of the smoothing stage over one tile.
template <typename T>
class SmoothingPasses {
 public:
  // The tiles, map and grid are held by reference and must outlive this object. The calls have a
  // fixed order: row kernels, all rows, column kernels, all columns.
  SmoothingPasses(PaddedTile<T>& source, PaddedTile<T>& work, const PaddedTile<T>& map,
                  const BlockGrid& grid, std::vector<std::vector<float>> kernels,
                  std::int32_t border, SimdPath path)
      : source_(source),
        work_(work),
        map_(map),
        grid_(grid),
        kernels_(std::move(kernels)),
        bs_(border),
        taps_(2 * border + 1),
        width_(source.Width()),
        height_(source.Height()),
        planes_(source.Planes()),
        path_(path) {}

  // The kernel of every pixel is chosen first, walking each line in order as the glide
  // needs; the filtering of the lines then does not depend on their order.
  void ChooseRowKernels() {
    // Border rows get kernels too, because the column pass reads `bs_` filtered rows above and
    // below the tile.
    rowKernels_.assign(static_cast<std::size_t>(height_ + 2 * bs_) * width_, 0);
    KernelIndexWalk walk(kKernels - 1);
    for (std::int32_t y = -bs_; y < height_ + bs_; ++y) {
      const bool rowInside = y >= 0 && y < height_;
      std::uint8_t* chosen = rowKernels_.data() + static_cast<std::size_t>(y + bs_) * width_;
      walk.StartLine();
      for (std::int32_t x = 0; x < width_; ++x) {
        const bool aheadInside = rowInside && x + kGlide < width_;
        chosen[x] = static_cast<std::uint8_t>(
            walk.Next(grid_.IsBlockAccepted(y, x, kNeighbourLimit), MapAt(map_, y, x), aheadInside,
                      aheadInside ? MapAt(map_, y, x + kGlide) : 0));
      }
    }
  }

  void ChooseColumnKernels() {
    // Swapping with an empty vector releases the memory, which clear() would not do. FilterRows
    // reads these choices, so every row has to be finished first.
    std::vector<std::uint8_t>().swap(rowKernels_);
    // Stored column after column, unlike the row choices, so that a walk down one column stays
    // within adjacent bytes.
    columnKernels_.assign(static_cast<std::size_t>(width_) * height_, 0);
    KernelIndexWalk walk(kBankSize - 1);
    for (std::int32_t x = 0; x < width_; ++x) {
      std::uint8_t* chosen = columnKernels_.data() + static_cast<std::size_t>(x) * height_;
      walk.StartLine();
      for (std::int32_t y = 0; y < height_; ++y) {
        const bool aheadInside = y + kGlide < height_;
        chosen[y] = static_cast<std::uint8_t>(
            walk.Next(grid_.IsBlockAccepted(y, x, kNeighbourLimit), MapAt(map_, y, x), aheadInside,
                      aheadInside ? MapAt(map_, y + kGlide, x) : 0));
      }
    }
  }

  // Rows first..first+count-1 (border rows included), source to work.
  bool FilterRows(std::int32_t first, std::int32_t count) const {
    const std::int32_t length = width_ + 2 * bs_;
    std::vector<float> lines(static_cast<std::size_t>(planes_) * length);
    for (std::int32_t y = first; y < first + count; ++y) {
      for (std::int32_t p = 0; p < planes_; ++p) {
        // The copy starts `bs_` samples left of the tile, so `line + x` is the first sample under
        // a kernel centred on x. With a border of 10 and x = 0 it covers columns -10 to 10.
        const T* from = source_.Row(y, p) - bs_;
        float* line = lines.data() + static_cast<std::size_t>(p) * length;
        for (std::int32_t i = 0; i < length; ++i) line[i] = static_cast<float>(from[i]);
      }
      const std::uint8_t* chosen = rowKernels_.data() + static_cast<std::size_t>(y + bs_) * width_;
      for (std::int32_t x = 0; x < width_; ++x) {
        const float* kernel = kernels_[chosen[x]].data();
        for (std::int32_t p = 0; p < planes_; ++p) {
          const float* line = lines.data() + static_cast<std::size_t>(p) * length + x;
          // Each call writes only its own rows of `work_` and reads the unchanged source, so
          // ranges can run side by side.
          work_.Row(y, p)[x] = SampleFromFloat<T>(DotTaps(kernel, line, taps_, path_));
        }
      }
    }
    return true;
  }

  // Columns first..first+count-1, work back to source, gathered a block at a time.
  bool FilterColumns(std::int32_t first, std::int32_t count) const {
    const std::int32_t span = height_ + 2 * bs_;
    // Columns are gathered into contiguous floats because DotTaps needs adjacent samples. Each
    // call owns such a block: three planes, 1,000 rows and a border of 10 take 3 x 64 x 1,020 =
    // 195,840 floats.
    std::vector<float> block(static_cast<std::size_t>(planes_) * kColumnBlock * span);
    const auto column = [&](std::int32_t p, std::int32_t c) {
      return block.data() + (static_cast<std::size_t>(p) * kColumnBlock + c) * span;
    };
    for (std::int32_t x0 = first; x0 < first + count; x0 += kColumnBlock) {
      const std::int32_t columns = std::min(kColumnBlock, first + count - x0);
      for (std::int32_t p = 0; p < planes_; ++p) {
        for (std::int32_t y = -bs_; y < height_ + bs_; ++y) {
          const T* from = work_.Row(y, p) + x0;
          for (std::int32_t c = 0; c < columns; ++c)
            column(p, c)[y + bs_] = static_cast<float>(from[c]);
        }
      }
      for (std::int32_t c = 0; c < columns; ++c) {
        const std::int32_t x = x0 + c;
        const std::uint8_t* chosen = columnKernels_.data() + static_cast<std::size_t>(x) * height_;
        for (std::int32_t y = 0; y < height_; ++y) {
          const float* kernel = kernels_[chosen[y]].data();
          for (std::int32_t p = 0; p < planes_; ++p) {
            // The source can be overwritten here because the row pass has finished with it and
            // this pass reads only `work_`.
            source_.Row(y, p)[x] =
                SampleFromFloat<T>(DotTaps(kernel, column(p, c) + y, taps_, path_));
          }
        }
      }
    }
    return true;
  }

 private:
  PaddedTile<T>& source_;
  PaddedTile<T>& work_;
  const PaddedTile<T>& map_;
  const BlockGrid& grid_;
  std::vector<std::vector<float>> kernels_;
  std::int32_t bs_;
  std::int32_t taps_;
  std::int32_t width_;
  std::int32_t height_;
  std::int32_t planes_;
  SimdPath path_;
  std::vector<std::uint8_t> rowKernels_;
  std::vector<std::uint8_t> columnKernels_;
};

}  // namespace

template <typename T>
bool AdaptiveSmoothTile(PaddedTile<T>& source, PaddedTile<T>& work, const PaddedTile<T>& map,
                        const BlockGrid& grid, double a, double loDivisor, double hiFactor,
                        std::int32_t border, const ImageOpProgress& progress, SimdPath path,
                        RowWorkers* workers) {
  // The smallest border sets the kernel's reach, since the row pass reads that far beyond the
  // source and also writes that many border rows into `work`.
  const std::int32_t bs = std::min({border, source.Border(), work.Border(), map.Border()});
  const std::int32_t width = source.Width();
  const std::int32_t height = source.Height();
  // The kernels are designed with length 2 * bs, and the passes read 2 * bs + 1 taps from each, so
  // every kernel must hold at least that many.
  SmoothingPasses<T> passes(source, work, map, grid,
                            KernelBanks(a / loDivisor, a * hiFactor, 2 * bs), bs, path);
  passes.ChooseRowKernels();
  const auto rows = [&passes](std::int32_t first, std::int32_t count) {
    return passes.FilterRows(first, count);
  };
  // Ranges end at multiples of 20, so that reports fall between them and never inside a worker.
  // With a border of 10 and a height of 50 they are -10 to 0, 0 to 20, 20 to 40 and 40 to 60, end
  // excluded.
  for (std::int32_t y = -bs; y < height + bs;) {
    if (y % kReportRows == 0 && progress.Update(y / 4 + height / 2, height)) return false;
    // Up to the next row that reports.
    const std::int32_t next =
        std::min(y < 0 ? 0 : (y / kReportRows + 1) * kReportRows, height + bs);
    RunLines(workers, y, next - y, rows);
    y = next;
  }
  passes.ChooseColumnKernels();
  const auto columns = [&passes](std::int32_t first, std::int32_t count) {
    return passes.FilterColumns(first, count);
  };
  // A group holds 1,280 columns, so a width of 3,000 is done as 1,280, 1,280 and 440. The rows
  // take the progress from half to about three quarters, the columns on from there.
  for (std::int32_t x = 0; x < width; x += kColumnGroup) {
    if (progress.Update(static_cast<std::int32_t>(width * 0.75 + x / 4.0), width)) return false;
    RunLines(workers, x, std::min(kColumnGroup, width - x), columns);
  }
  return true;
}

// The result ends up in `source`; `work` is only scratch space. No exception from the map, the
// grid or the smoothing leaves this function.
template <typename T>
DescreenOutcome DescreenAdap(PaddedTile<T>& source, PaddedTile<T>& work,
                             const AdaptiveDescreenSettings& settings,
                             const ImageOpProgress& progress, SimdPath path, RowWorkers* workers) {
  progress.SetText(kDescreeningTextId);
  double a = settings.screenRatio * 1.2;
  if (settings.adaptation < 20.0f) a /= 1.1;
  // With an adaptation of 40, e is 4, so the cuts are spread between a / 1.41 and 2a. At 10 or
  // below e is 1, both factors are 1 and the whole first bank has the same cut.
  const float e = std::max(settings.adaptation / 10.0f, 1.0f);
  const double hiFactor = std::sqrt(e);
  const double loDivisor = std::pow(e, 0.25f);
  const std::int32_t r = source.Border() / 2 - 1;
  constexpr double kMaxSample = sizeof(T) == 1 ? 255.0 : 65535.0;

  PaddedTile<T> map;
  try {
    // The deviation box and the smoothing need a border of a few samples, and the work
    // tile must match the source.
    if (source.Border() < 4 || !source.HasData() || !work.HasData() ||
        work.Width() != source.Width() || work.Height() != source.Height() ||
        work.Planes() != source.Planes() || work.Border() < source.Border()) {
      // Thrown inside the try block, so that unusable tiles are logged and answered like any other
      // failure.
      throw std::invalid_argument("tiles");
    }
    map.Create(source.Width(), source.Height(), 1, source.Border());
    LowPassFir fir;
    (void)fir.Design(a / 5.0, r, static_cast<std::int32_t>(FirWindow::Gaussian));
    // A stop here leaves the source untouched, as the map is built from copies of it.
    if (!DeviationMap(source, map, fir, progress, path)) return DescreenOutcome::Cancelled;
  } catch (...) {
    WriteErrorLog(ErrorLogInstance(), "ImageOps DescreenAdap step1 failed");
    return DescreenOutcome::Failed;
  }
  try {
    BlockGrid grid;
    grid.Init(source.Width(), source.Height(), settings.blockSize, settings.blockSize / 3);
    // Without text retention the blocks are not classified, and the smoothing asks the grid just
    // as Init left it.
    if (settings.retainText) {
      const TextSensitivity limits =
          TextSensitivity::For(settings.sensitivity, kMaxSample, settings.blockSize);
      ClassifyBlocks(source, map, grid, limits);
      grid.CountNeighboursAbove(limits.scoreThreshold);
      grid.MarkTextRegions();
    }
    // A stop during the row pass still leaves the source as it was; one during the column pass
    // leaves it with only some columns rewritten.
    if (!AdaptiveSmoothTile(source, work, map, grid, a, loDivisor, hiFactor, source.Border(),
                            progress, path, workers)) {
      return DescreenOutcome::Cancelled;
    }
  } catch (...) {
    WriteErrorLog(ErrorLogInstance(), "ImageOps DescreenAdap step3 failed");
    return DescreenOutcome::Failed;
  }
  return DescreenOutcome::Done;
}

// The template bodies are in this source file, so other files can link only to the sample types
// instantiated here. A further type needs its own lines for all three functions.
template bool DeviationMap(const PaddedTile8&, PaddedTile8&, const LowPassFir&,
                           const ImageOpProgress&, SimdPath);
template bool DeviationMap(const PaddedTile16&, PaddedTile16&, const LowPassFir&,
                           const ImageOpProgress&, SimdPath);
template bool AdaptiveSmoothTile(PaddedTile8&, PaddedTile8&, const PaddedTile8&, const BlockGrid&,
                                 double, double, double, std::int32_t, const ImageOpProgress&,
                                 SimdPath, RowWorkers*);
template bool AdaptiveSmoothTile(PaddedTile16&, PaddedTile16&, const PaddedTile16&,
                                 const BlockGrid&, double, double, double, std::int32_t,
                                 const ImageOpProgress&, SimdPath, RowWorkers*);
template DescreenOutcome DescreenAdap(PaddedTile8&, PaddedTile8&, const AdaptiveDescreenSettings&,
                                      const ImageOpProgress&, SimdPath, RowWorkers*);
template DescreenOutcome DescreenAdap(PaddedTile16&, PaddedTile16&, const AdaptiveDescreenSettings&,
                                      const ImageOpProgress&, SimdPath, RowWorkers*);

}  // namespace vq
