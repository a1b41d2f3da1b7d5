/*
 * Finds dust in a band by its infrared channel and repairs the visible samples, for 8- and 16-bit
 * data. The kernels hand work on through shared buffers: crosstalk removal and smoothing rewrite
 * the infrared in place, border finding and measuring then fill the state map and per-pixel
 * statistics, and correction reads both. A pixel that correction cannot settle stays in the defect
 * map, which the inpainting uses up from the rim of each defect inwards. Workers share one
 * parameter record and split rows between them, so a kernel has to finish on all its workers
 * before the next one starts. Separate routines measure the noise level, gather samples for the
 * crosstalk model and make a defect map straight from infrared thresholds.
 */
#include "dust/descratch_kernels.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <mutex>

#include "core/row_ranges.h"

namespace vq {
namespace {

template <typename Sample>
constexpr std::int32_t kMax = std::numeric_limits<Sample>::max();
template <typename Sample>
constexpr std::int32_t kBits = sizeof(Sample) * 8;
// Distance from a sample to the 16-bit index of the tone tables: 8 for byte samples, 0 for 16-bit
// ones.
template <typename Sample>
constexpr std::int32_t kShift = 16 - kBits<Sample>;

// The fewest grid rows of the crosstalk samples worth a worker.
constexpr std::int32_t kMinimumGridRows = 8;

// The offset is added in bytes before the cast, so row and pixel steps of any sign work; the sum
// has to land on an address aligned for Sample.
template <typename Sample>
Sample& At(std::uint8_t* base, std::ptrdiff_t offset) {
  return *reinterpret_cast<Sample*>(base + offset);
}

// Reports a worker's rows every report interval of pixels, and its end however it ends.
class RowReporter {
 public:
  // An interval below 1 is raised to 1, which makes each non-empty row report.
  RowReporter(DescratchProgress* progress, unsigned worker, std::int32_t interval)
      : progress_(progress), worker_(worker), interval_(std::max(interval, 1)) {}
  // The kernels construct the reporter ahead of their guarded body, so the worker is marked done
  // on early returns too, for example when crosstalk removal is switched off.
  ~RowReporter() {
    if (progress_ != nullptr) progress_->MarkWorkerDone(worker_);
  }
  // A copy would mark the same worker done a second time, and possibly while it is still running.
  RowReporter(const RowReporter&) = delete;
  RowReporter& operator=(const RowReporter&) = delete;

  // The count restarts from 0 and drops the excess: with an interval of 100000 and rows of 30000
  // pixels, a report comes after each fourth row, at 120000.
  void Row(std::int32_t row, std::int32_t rows, std::int32_t pixels) {
    pending_ += pixels;
    if (pending_ < interval_) return;
    pending_ = 0;
    if (progress_ != nullptr) progress_->SetWorkerProgress(row, rows, worker_);
  }

 private:
  DescratchProgress* progress_;
  unsigned worker_;
  std::int32_t interval_;
  std::int32_t pending_ = 0;
};

// Calls `body(row)` for this worker's rows of the band; stops at a non-zero status and
// reports every row. With a shared next row each worker takes the next row free, so a worker
// that gets less of the processors takes fewer rows; else rows worker, worker + workers, ....
template <typename Body>
void ForWorkerRows(unsigned worker, unsigned workers, const DescratchKernelParams& params,
                   const DescratchStatus& status, RowReporter& reporter, Body&& body) {
  // A lone worker takes the plain loop below even when a shared counter is set.
  if (workers > 1 && params.nextRow != nullptr) {
    for (;;) {
      // Relaxed order is enough because the counter only has to give each row to one worker; it
      // publishes no other data. Each worker ends by stepping past the last row, so the counter
      // must be set back to 0 before another kernel uses it.
      const std::int32_t row = params.nextRow->fetch_add(1, std::memory_order_relaxed);
      if (row >= params.rows) return;
      ThrowIfStopped(status);
      body(row);
      reporter.Row(row, params.rows, params.width);
    }
  }
  // Worker 1 of 3 takes rows 1, 4, 7 and so on. All the workers have to run, or their rows stay
  // untouched.
  for (std::int32_t row = static_cast<std::int32_t>(worker); row < params.rows;
       row += static_cast<std::int32_t>(workers)) {
    ThrowIfStopped(status);
    body(row);
    reporter.Row(row, params.rows, params.width);
  }
}

// Where the infrared and the visible samples of a band lie.
template <typename Sample>
struct BandView {
  // Holds a reference, so the parameter record has to outlive the view.
  explicit BandView(DescratchKernelParams& p) : p(p) {}
  DescratchKernelParams& p;

  // The infrared plane has the band's own size but is shifted against it. With a row offset of 2,
  // band row 2 is infrared row 0, and band rows 0 and 1 have no infrared at all.
  [[nodiscard]] bool HasInfrared(std::int32_t row, std::int32_t column) const {
    const std::int32_t y = row - p.infraredRowOffset;
    const std::int32_t x = column - p.infraredColumnOffset;
    return y >= 0 && y < p.rows && x >= 0 && x < p.width;
  }
  // Takes band coordinates and does no range check: call it only where HasInfrared holds or inside
  // a window from WindowAround.
  [[nodiscard]] Sample& Infrared(std::int32_t row, std::int32_t column) const {
    return At<Sample>(p.infrared, (row - p.infraredRowOffset) * p.infraredRowBytes +
                                      (column - p.infraredColumnOffset) * p.infraredStride);
  }
  [[nodiscard]] Sample& Visible(std::int32_t row, std::int32_t column, int channel) const {
    return At<Sample>(
        p.visible, row * p.visibleRowBytes + column * p.visibleStride + p.channelOffsets[channel]);
  }
  // The state map, defect map and work planes are packed at one entry per pixel and width entries
  // per row, unlike the images with their byte strides.
  [[nodiscard]] std::size_t Index(std::int32_t row, std::int32_t column) const {
    return static_cast<std::size_t>(row) * p.width + column;
  }
  // A sample through one of the tone tables, in sample units.
  [[nodiscard]] std::int32_t Mapped(int table, std::int32_t value) const {
    // Tables 0 to 2 are the forward curves and 3 to 5 the inverse ones. A byte sample of 200 reads
    // entry 51200, and the 16-bit result loses its low 8 bits again.
    return (*p.toneTables[table])[value << kShift<Sample>] >> kShift<Sample>;
  }
};

// The radius of the windows that measure and correct a defect: two sigmas, rounded.
std::int32_t WindowRadius(const DescratchKernelParams& p) {
  // The cast truncates after adding a half: a sigma of 1.0 gives 2.5 and so a radius of 2, a
  // window of 5 by 5. Measuring and correcting both take their radius from here.
  return static_cast<std::int32_t>(2.0 * p.windowSigma + 0.5);
}

// The window of radius r around a pixel, inside the band and inside the infrared data.
struct Window {
  // All four edges are inclusive.
  std::int32_t top, bottom, left, right;
};
// Because the edges are cut to where both images exist, callers may read infrared anywhere in the
// window without testing each pixel. Around a pixel that has infrared the window is never empty,
// since it holds at least that pixel.
Window WindowAround(const DescratchKernelParams& p, std::int32_t row, std::int32_t column,
                    std::int32_t r) {
  return {std::max({row - r, 0, p.infraredRowOffset}),
          std::min({row + r, p.rows - 1, p.infraredRowOffset + p.rows - 1}),
          std::max({column - r, 0, p.infraredColumnOffset}),
          std::min({column + r, p.width - 1, p.infraredColumnOffset + p.width - 1})};
}

// Clamps before converting, because a double outside the integer's range has no defined
// conversion. The cast truncates, so callers that want rounding add 0.5 first.
std::int32_t ClampToSample(double value, std::int32_t max) {
  return static_cast<std::int32_t>(std::clamp(value, 0.0, static_cast<double>(max)));
}

}  // namespace

// Fills entries first to end - 1 of a vector that already has its full size, so several workers
// can fill separate ranges of one table. An exponent of 1 or more is treated as linear: with 1/3
// entry 27 holds 3, with 1 it holds 27.
void FillCrosstalkPowers(std::vector<double>& powers, double exponent, std::size_t first,
                         std::size_t end) {
  for (std::size_t v = first; v < end; ++v) {
    powers[v] =
        exponent < 1.0 ? std::pow(static_cast<double>(v), exponent) : static_cast<double>(v);
  }
}

// Subtracts the visible light's share from each infrared sample in the powered domain, scales the
// rest and raises it back. With exponent 1/3, infrared 64000 becomes 40 and red 8000 becomes 20; a
// red coefficient of 0.1 leaves 38, which returns as 54872 at factor 1. The infrared is
// overwritten, so a second run on the same band would subtract twice, and the kernels that measure
// infrared have to come later.
template <typename Sample>
void RemoveCrosstalk(unsigned worker, unsigned workers, DescratchKernelParams& params,
                     DescratchStatus& status, DescratchProgress* progress) {
  RowReporter reporter(progress, worker, params.reportInterval);
  RunGuarded(status, [&] {
    if (!params.crosstalkOn) return;
    const BandView<Sample> band(params);
    const double e = params.crosstalkExponent;
    const bool powered = e < 1.0;
    // The powers of every sample value, made once rather than four times a pixel: by the
    // band pass for all its workers, else here.
    std::vector<double> own;
    const std::size_t values = static_cast<std::size_t>(kMax<Sample>) + 1;
    // The size tells whether the shared table fits this sample type: 256 entries for bytes, 65536
    // for 16-bit samples. Any other size, empty included, makes this worker build its own.
    if (params.crosstalkPowers.size() != values) {
      own.resize(values);
      FillCrosstalkPowers(own, e, 0, values);
    }
    const std::vector<double>& power = own.empty() ? params.crosstalkPowers : own;
    const std::span<const double> c = params.model;
    ForWorkerRows(worker, workers, params, status, reporter, [&](std::int32_t row) {
      for (std::int32_t x = 0; x < params.width; ++x) {
        if (!band.HasInfrared(row, x)) continue;
        Sample& infrared = band.Infrared(row, x);
        double a = power[infrared];
        const double r = power[band.Visible(row, x, 0)];
        // Two coefficients mean a model on red alone, four a model on red, green and blue. The
        // constant c[0] is not subtracted. With any other count nothing is subtracted, but the
        // scaling and the way back still run.
        if (c.size() == 2) {
          a -= c[1] * r;
        } else if (c.size() == 4) {
          a -= c[1] * r + c[2] * power[band.Visible(row, x, 1)] +
               c[3] * power[band.Visible(row, x, 2)];
        }
        a *= params.crosstalkFactor;
        // A remainder at or below zero becomes 0, because a negative base raised to a fractional
        // power gives NaN, which would pass through the clamp below.
        if (powered) a = a > 0.0 ? std::pow(a, 1.0 / e) : 0.0;
        // The upper bound leaves room for the rounding half: 254.5 + 0.5 is 255 for bytes, while a
        // bound of 255 could round up to a value that does not fit.
        a = std::clamp(a, 0.0, kMax<Sample> - 0.5);
        infrared = static_cast<Sample>(a + 0.5);
      }
    });
  });
}

// The sigma argument is a reach, not a standard deviation: a third of it is used, so a reach equal
// to the half width ends the kernel at three deviations. The value -1 asks for exactly that, and
// any other value at or below zero gives a deviation of 1. For half width 3 and -1 the weights
// fall off as 1, 0.607, 0.135, 0.011 before they are scaled to sum to 1.
std::vector<double> GaussianKernel(std::int32_t halfWidth, double sigma) {
  if (sigma == -1.0) sigma = halfWidth;
  const double s = sigma > 0.0 ? sigma / 3.0 : 1.0;
  std::vector<double> kernel(static_cast<std::size_t>(2 * halfWidth + 1));
  double sum = 0.0;
  for (std::int32_t k = -halfWidth; k <= halfWidth; ++k) {
    kernel[k + halfWidth] = std::exp(-(k * k) / (2.0 * s * s));
    sum += kernel[k + halfWidth];
  }
  for (double& weight : kernel) weight /= sum;
  return kernel;
}

// Blurs the infrared plane along one direction per call; a call for rows and one for columns
// together make a two-dimensional Gaussian. Each worker owns whole lines, but a column pass reads
// samples of all rows, so the first direction must be complete on all workers before the second
// begins. The plane is walked in its own coordinates, so the offsets to the visible band play no
// part.
template <typename Sample>
void SmoothInfrared(SmoothingDirection direction, unsigned worker, unsigned workers,
                    DescratchKernelParams& params, DescratchStatus& status,
                    DescratchProgress* progress) {
  RowReporter reporter(progress, worker, params.reportInterval);
  RunGuarded(status, [&] {
    const double d = params.smoothingRadius;
    if (d <= 0.0) return;
    // A fractional radius is rounded up for the reach but kept for the falloff: 1.5 gives a half
    // width of 2 and a deviation of 0.5.
    const auto half = static_cast<std::int32_t>(std::ceil(d));
    const std::vector<double> kernel = GaussianKernel(half, d);
    double kernelSum = 0.0;
    for (double weight : kernel) kernelSum += weight;
    // Steps are counted in samples from here on, so the byte strides have to be multiples of the
    // sample size.
    const std::ptrdiff_t rowStep =
        params.infraredRowBytes / static_cast<std::ptrdiff_t>(sizeof(Sample));
    const std::ptrdiff_t pixelStep =
        params.infraredStride / static_cast<std::ptrdiff_t>(sizeof(Sample));
    const bool rows = direction == SmoothingDirection::kRows;
    const std::int32_t lines = rows ? params.rows : params.width;
    const std::int32_t length = rows ? params.width : params.rows;
    const std::ptrdiff_t lineStep = rows ? rowStep : pixelStep;
    const std::ptrdiff_t step = rows ? pixelStep : rowStep;
    auto* plane = reinterpret_cast<Sample*>(params.infrared);
    std::vector<Sample> line(static_cast<std::size_t>(length));
    // Lines are dealt out in turn and not through the shared next row, which counts band rows
    // while a line here can be a column.
    for (std::int32_t l = static_cast<std::int32_t>(worker); l < lines;
         l += static_cast<std::int32_t>(workers)) {
      ThrowIfStopped(status);
      Sample* first = plane + l * lineStep;
      // The line is copied first because the results go back into the same samples, which the
      // following positions still need unblurred.
      for (std::int32_t j = 0; j < length; ++j) line[j] = first[j * step];
      for (std::int32_t j = 0; j < length; ++j) {
        double sum = 0.0;
        for (std::int32_t k = -half; k <= half; ++k) {
          // Past either end the last sample of the line is repeated, so the edges do not darken.
          sum += kernel[k + half] * line[std::clamp(j + k, 0, length - 1)];
        }
        // The weights sum to 1 only up to rounding, so their actual sum is divided out before the
        // cast, which drops the fraction.
        first[j * step] = static_cast<Sample>(sum / kernelSum);
      }
      reporter.Row(l, lines, length);
    }
  });
}

// Walks inwards from each of the four edges and marks whole rows or columns as border until one
// holds an infrared sample above a quarter of the border level, 20 for a level of 80. It
// overwrites whatever state the pixels had, and since the later kernels work on undecided pixels,
// it has to run before MeasureDefects. One worker does it all, since each step depends on the
// result of the line before.
template <typename Sample>
void FindBorders(DescratchKernelParams& params, DescratchStatus& status,
                 DescratchProgress* progress) {
  RowReporter reporter(progress, 0, params.reportInterval);
  RunGuarded(status, [&] {
    const BandView<Sample> band(params);
    const std::int32_t limit = params.borderLevel / 4;
    // Marks a row (or a column) as border when no infrared sample along it passes the limit.
    auto markLine = [&](bool row, std::int32_t line) {
      const std::int32_t length = row ? params.width : params.rows;
      const auto at = [&](std::int32_t i) { return row ? std::pair{line, i} : std::pair{i, line}; };
      // Stays 0 for a line with no infrared data at all, so such a line counts as border and the
      // walk goes on past it.
      std::int32_t brightest = 0;
      for (std::int32_t i = 0; i < length; ++i) {
        const auto [y, x] = at(i);
        if (band.HasInfrared(y, x))
          brightest = std::max<std::int32_t>(brightest, band.Infrared(y, x));
      }
      if (brightest > limit) return false;
      for (std::int32_t i = 0; i < length; ++i) {
        const auto [y, x] = at(i);
        params.stateMap[band.Index(y, x)] = kStateBorder;
        params.defectMap[band.Index(y, x)] = kDefectNone;
      }
      return true;
    };
    const auto markRow = [&](std::int32_t row) { return markLine(true, row); };
    const auto markColumn = [&](std::int32_t x) { return markLine(false, x); };
    // The marking happens in the loop condition, and the first line that is not border ends the
    // walk. If the whole band is dark this loop marks every row and the next one repeats it with
    // the same values.
    for (std::int32_t row = params.rows - 1; row >= 0 && markRow(row); --row) {
    }
    for (std::int32_t row = 0; row < params.rows && markRow(row); ++row) {
    }
    ThrowIfStopped(status);
    if (progress != nullptr) progress->SetWorkerProgress(50, 100, 0);
    // Columns are judged over their full height. Rows already marked cannot stop this walk, as
    // none of their samples passes the limit.
    for (std::int32_t x = params.width - 1; x >= 0 && markColumn(x); --x) {
    }
    for (std::int32_t x = 0; x < params.width && markColumn(x); ++x) {
    }
  });
}

// Sorts out undecided pixels without infrared and those too dark to correct, and measures the rest
// against their surroundings: the mean infrared and mean green of the brighter neighbours stand
// for what the pixel would be without the defect. Measured pixels stay undecided, which is how
// CorrectDefects finds them. It reads the images and writes entries of its own pixel only, so rows
// can run in any order.
template <typename Sample>
void MeasureDefects(unsigned worker, unsigned workers, DescratchKernelParams& params,
                    DescratchStatus& status, DescratchProgress* progress) {
  RowReporter reporter(progress, worker, params.reportInterval);
  RunGuarded(status, [&] {
    const BandView<Sample> band(params);
    const std::int32_t radius = WindowRadius(params);
    // The tolerance is cut to a whole 8-bit level before scaling: 12.7 becomes 12, or 3072 for
    // 16-bit samples. With a divisor of 2.5 the spread is then 4 or 1228.
    const std::int32_t tolerance = static_cast<std::int32_t>(params.infraredTolerance)
                                   << (kBits<Sample> - 8);
    const auto spread = static_cast<std::int32_t>(tolerance / params.toleranceDivisor);
    const auto cap = static_cast<std::int32_t>(params.deviationCap);
    // Turns a sum of four 16-bit table values into their mean in sample units and keeps the
    // fraction. For bytes it is 1024, so four values of 25600 give 102400 / 1024 = 100.
    const std::int32_t mappedUnit = 4 << kShift<Sample>;
    ForWorkerRows(worker, workers, params, status, reporter, [&](std::int32_t row) {
      for (std::int32_t x = 0; x < params.width; ++x) {
        const std::size_t at = band.Index(row, x);
        if (params.stateMap[at] != kStateUndecided) continue;
        if (!band.HasInfrared(row, x)) {
          params.stateMap[at] = kStateOutside;
          continue;
        }
        const std::int32_t e = band.Infrared(row, x);
        // No gain is tried on such a pixel; it goes straight to the inpainting.
        if (e <= params.borderLevel) {
          params.stateMap[at] = kStateDark;
          params.defectMap[at] = kDefectInpaint;
          continue;
        }
        const Window w = WindowAround(params, row, x, radius);
        std::int32_t outliers = 0;
        std::int32_t brighter = 0;
        std::int64_t infraredSum = 0;
        double sum = 0.0;
        double squares = 0.0;
        // The window is sampled in separate blocks of 2 by 2, starting one column in from the
        // left. A full window of radius 2 has four of them, covering rows -2 to 1 and columns -1
        // to 2 around the pixel.
        for (std::int32_t y = w.top; y + 1 <= w.bottom; y += 2) {
          for (std::int32_t c = w.left + 1; c + 1 <= w.right; c += 2) {
            const std::int32_t u = band.Infrared(y, c) + band.Infrared(y, c + 1) +
                                   band.Infrared(y + 1, c) + band.Infrared(y + 1, c + 1);
            // Sums of four are compared with four times the pixel, which saves the division.
            // Blocks within the spread look like the pixel itself and say nothing about its
            // surroundings; darker ones count as outliers but stay out of the means.
            if (u < 4 * (e + spread) && u > 4 * (e - spread)) continue;
            ++outliers;
            if (u <= 4 * e) continue;
            const std::int32_t green =
                (*params.toneTables[4])[band.Visible(y, c, 1) << kShift<Sample>] +
                (*params.toneTables[4])[band.Visible(y, c + 1, 1) << kShift<Sample>] +
                (*params.toneTables[4])[band.Visible(y + 1, c, 1) << kShift<Sample>] +
                (*params.toneTables[4])[band.Visible(y + 1, c + 1, 1) << kShift<Sample>];
            const double value = static_cast<double>(green) / mappedUnit;
            sum += value;
            squares += value * value;
            infraredSum += u / 4;
            ++brighter;
          }
        }
        const std::int32_t area = (w.right - w.left + 1) * (w.bottom - w.top + 1);
        // The defaults describe a pixel that matches its surroundings: the deviation comes out as
        // 0, and CorrectDefects leaves the pixel alone because its infrared is not below the mean.
        std::int32_t meanInfrared = e;
        double meanVisible = band.Mapped(4, band.Visible(row, x, 1));
        double variance = 0.0;
        // For a window of 25 pixels the quarter is 6: with 4 outliers, 3 brighter blocks are
        // enough and 2 are not. The blocks can never number more than a quarter of the area, so
        // the right side is not negative and a true condition means at least one brighter block,
        // which keeps the divisions below valid.
        if (brighter > area / 4 - outliers) {
          meanInfrared = static_cast<std::int32_t>(infraredSum / brighter);
          meanVisible = sum / brighter;
          variance = squares / brighter - meanVisible * meanVisible;
        }
        params.workPlanes.meanInfrared[at] = static_cast<std::uint16_t>(meanInfrared);
        params.workPlanes.meanVisible[at] =
            static_cast<std::uint16_t>(ClampToSample(meanVisible, kMax<Sample>));
        // Rounding can push the variance of a flat area slightly below zero, so it is raised to 0
        // before the root.
        params.workPlanes.visibleSpread[at] = static_cast<std::uint8_t>(
            std::min(ClampToSample(std::sqrt(std::max(variance, 0.0)), kMax<Sample>), 255));
        // Stored in 8-bit levels and cut at one above the cap. With a cap of 40 a difference of 90
        // is kept as 41, which still passes the test against the cap in CorrectDefects and bounds
        // the index into the tolerance table, which therefore has to reach cap + 1.
        params.workPlanes.deviation[at] = static_cast<std::uint8_t>(
            std::min(std::abs(meanInfrared - e) >> (kBits<Sample> - 8), cap + 1));
      }
    });
  });
}

// Repairs each measured pixel in one of two ways. A deviation above the cap is replaced by a
// weighted mean of the neighbourhood if that is flat; otherwise the pixel is brightened by the
// ratio of surrounding to own infrared. Neighbour colours come from colourCopy, not from the
// visible band, so workers can write corrected pixels without changing what others read; the copy
// has to be filled beforehand.
template <typename Sample>
void CorrectDefects(unsigned worker, unsigned workers, DescratchKernelParams& params,
                    DescratchStatus& status, DescratchProgress* progress) {
  RowReporter reporter(progress, worker, params.reportInterval);
  RunGuarded(status, [&] {
    const BandView<Sample> band(params);
    const std::int32_t radius = WindowRadius(params);
    // Distances past the end of the spatial table use its last entry, so the table must hold at
    // least one.
    const std::size_t spatialLast = params.spatialTable.size() - 1;
    ForWorkerRows(worker, workers, params, status, reporter, [&](std::int32_t row) {
      for (std::int32_t x = 0; x < params.width; ++x) {
        const std::size_t at = band.Index(row, x);
        if (params.stateMap[at] != kStateUndecided) continue;
        if (params.workPlanes.deviation[at] > params.deviationCap) {
          const Window w = WindowAround(params, row, x, radius);
          double weightSum = 0.0;
          std::array<double, 3> sums{};
          std::array<double, 3> squares{};
          for (std::int32_t y = w.top; y <= w.bottom; ++y) {
            const double wy =
                params.spatialTable[std::min<std::size_t>(std::abs(y - row), spatialLast)];
            for (std::int32_t c = w.left; c <= w.right; ++c) {
              const std::size_t n = band.Index(y, c);
              // Every pixel of the window is looked up by its deviation, including those
              // MeasureDefects skipped, so the plane has to hold valid table indices for these as
              // well.
              const double weight =
                  params.toleranceTable[params.workPlanes.deviation[n]] * wy *
                  params.spatialTable[std::min<std::size_t>(std::abs(c - x), spatialLast)];
              if (weight <= 0.0) continue;
              weightSum += weight;
              for (int k = 0; k < 3; ++k) {
                const double v = params.workPlanes.colourCopy[3 * n + k];
                sums[k] += weight * v;
                squares[k] += weight * v * v;
              }
            }
          }
          std::array<double, 3> means{};
          // Without a single weighted neighbour there is no mean to fill with, and the pixel falls
          // through to the gain.
          bool flat = weightSum > 0.0;
          for (int k = 0; k < 3 && flat; ++k) {
            means[k] = sums[k] / weightSum;
            // The variance is tested on the copy's own scale, before the mean goes back through
            // the inverse gamma table. The first channel with too much texture ends the loop, and
            // the partly computed means are then not used.
            flat = squares[k] / weightSum - means[k] * means[k] < params.textureLimitSquared;
            if (params.gamma != 0.0) {
              means[k] = params.inverseGamma[ClampToSample(means[k] + 0.5, kMax<Sample>)];
            }
          }
          if (flat) {
            params.stateMap[at] = kStateFilled;
            params.defectMap[at] = kDefectNone;
            for (int k = 0; k < 3; ++k) {
              band.Visible(row, x, k) =
                  static_cast<Sample>(ClampToSample(means[k] + 0.5, kMax<Sample>));
            }
            continue;
          }
        }
        const double a = band.Infrared(row, x);
        const double m = params.workPlanes.meanInfrared[at];
        // Only a pixel darker in infrared than its surroundings is corrected. The test also keeps
        // the division by a valid and makes k greater than 1, which the divisor k - 1 below relies
        // on.
        if (!(a > 0.0 && a < m)) continue;
        double k = m / a;
        std::int32_t g = band.Mapped(4, band.Visible(row, x, 1));
        // Keeps the division below away from zero for a black green sample.
        if (g <= 0) g += 1;
        const double l = params.workPlanes.meanVisible[at] / static_cast<double>(g);
        const double q = (l - 1.0) / (k - 1.0);
        // The ratio seen in green replaces the infrared ratio when the two roughly agree. With k =
        // 200 / 160 = 1.25 and green 120 against 100, l is 1.2 and q is 0.8, so 1.2 is used; with
        // l = 1.05, q is 0.2 and 1.25 stays.
        if (q > 0.3 && q < 2.0) k = l;
        // A gain above the limit is refused, and so is one in surroundings with little variation;
        // both kinds of pixel are passed to the inpainting with their colours unchanged.
        if (k > params.gainLimit || params.workPlanes.visibleSpread[at] < params.minimumSpread) {
          params.stateMap[at] = kStateRefused;
          params.defectMap[at] = kDefectInpaint;
          continue;
        }
        // The gain is applied between the inverse and the forward curve of the channel: an inverse
        // value of 100 times 1.2 gives 120, which then goes through the forward table. The clamp
        // keeps a bright result inside that table.
        for (int channel = 0; channel < 3; ++channel) {
          Sample& v = band.Visible(row, x, channel);
          const double n = std::floor(k * band.Mapped(3 + channel, v) + 0.5);
          v = static_cast<Sample>(band.Mapped(channel, ClampToSample(n, kMax<Sample>)));
        }
        params.stateMap[at] = kStateGained;
        params.defectMap[at] = kDefectNone;
        // The plane has a size only when the red marking will read it. A gain of 1.25 is kept as
        // 25.
        if (!params.workPlanes.gainPercent.empty()) {
          params.workPlanes.gainPercent[at] = static_cast<std::uint16_t>((k - 1.0) * 100.0);
        }
      }
    });
  });
}

// Spreads refusal along a row from a refused pixel to gained neighbours that are at least as dark
// in infrared, so a defect's core is not left half gained and half inpainted. With infrared 90,
// 80, 85 and the first refused, the second turns as well, but the third stays gained because it is
// brighter than the second. Rows do not influence each other, so workers need no further order.
template <typename Sample>
void GrowRefused(unsigned worker, unsigned workers, DescratchKernelParams& params,
                 DescratchStatus& status, DescratchProgress* progress) {
  RowReporter reporter(progress, worker, params.reportInterval);
  RunGuarded(status, [&] {
    const BandView<Sample> band(params);
    // Both pixels were undecided when their statistics were measured: both have infrared.
    auto grow = [&](std::int32_t row, std::int32_t x, std::int32_t into) {
      const std::size_t from = band.Index(row, x);
      const std::size_t to = band.Index(row, into);
      if (params.stateMap[from] != kStateRefused || params.stateMap[to] != kStateGained ||
          band.Infrared(row, x) < band.Infrared(row, into)) {
        return;
      }
      params.stateMap[to] = kStateRefused;
      if (!params.workPlanes.gainPercent.empty()) params.workPlanes.gainPercent[to] = 0;
      params.defectMap[to] = kDefectInpaint;
    };
    ForWorkerRows(worker, workers, params, status, reporter, [&](std::int32_t row) {
      // A pixel turned in this sweep is the source of the next step, so one sweep carries the
      // refusal along a whole run; the second does the same to the left.
      for (std::int32_t x = 0; x + 1 < params.width; ++x) grow(row, x, x + 1);
      for (std::int32_t x = params.width - 1; x > 0; --x) grow(row, x, x - 1);
    });
  });
}

// Overwrites the colours of repaired pixels, so whatever still needs them has to run earlier.
// Dark, filled and refused pixels are always painted, gained ones from the marking level on. It
// reads gainPercent for each gained pixel, so that plane must have been sized for the band.
template <typename Sample>
void MarkCorrected(unsigned worker, unsigned workers, DescratchKernelParams& params,
                   DescratchStatus& status, DescratchProgress* progress) {
  RowReporter reporter(progress, worker, params.reportInterval);
  RunGuarded(status, [&] {
    const BandView<Sample> band(params);
    ForWorkerRows(worker, workers, params, status, reporter, [&](std::int32_t row) {
      for (std::int32_t x = 0; x < params.width; ++x) {
        const std::size_t at = band.Index(row, x);
        const std::uint8_t state = params.stateMap[at];
        const bool marked =
            state == kStateDark || state == kStateFilled || state == kStateRefused ||
            (state == kStateGained && params.workPlanes.gainPercent[at] >= params.markingLevel);
        if (!marked) continue;
        // Full red is 255 for bytes and 65280 for 16-bit samples.
        band.Visible(row, x, 0) = static_cast<Sample>(255 << (kBits<Sample> - 8));
        band.Visible(row, x, 1) = 0;
        band.Visible(row, x, 2) = 0;
      }
    });
  });
}

// Counts how far each sample lies from a Gaussian mean of its row, which in smooth areas is mostly
// noise. It adds to what the histogram already holds and takes no lock, so workers running at the
// same time need a histogram each.
template <typename Sample>
void AccumulateResidualHistogram(ResidualHistogram& histogram, const ResidualHistogramJob& job,
                                 DescratchStatus& status, DescratchProgress* progress) {
  RowReporter reporter(progress, static_cast<unsigned>(job.workerIndex), job.reportInterval);
  RunGuarded(status, [&] {
    const std::vector<double> kernel = GaussianKernel(job.halfWidth, -1.0);
    const std::int32_t h = job.halfWidth;
    for (std::int32_t row = job.firstRow; row < job.rows; row += std::max(job.rowStep, 1)) {
      ThrowIfStopped(status);
      const std::uint8_t* line = job.data + row * job.rowBytes;
      auto sample = [&](std::int32_t j) {
        // Positions beyond the row repeat its first or last sample.
        return static_cast<double>(*reinterpret_cast<const Sample*>(
            line + std::clamp(j, 0, job.width - 1) * job.pixelStride));
      };
      for (std::int32_t j = 0; j < job.width; ++j) {
        double smooth = 0.0;
        for (std::int32_t k = -h; k <= h; ++k) smooth += kernel[k + h] * sample(j + k);
        // The fraction is dropped, and 16-bit residuals are brought to 8-bit levels: 700 falls
        // into bin 2. Anything past the last bin is counted in bin 255.
        auto bin = static_cast<std::int32_t>(std::abs(sample(j) - smooth));
        if constexpr (sizeof(Sample) == 2) bin /= 256;
        histogram[std::min(bin, 255)] += 1.0;
      }
      reporter.Row(row, job.rows, job.width);
    }
  });
}

// Averages the largest residuals: it walks down from bin 255 until topPercent of the total is
// reached and returns the weighted mean of the bins passed. The counts are replaced by their roots
// first, which weakens the hold of the crowded low bins. Entries of 8100, 36 and 16 in bins 0, 2
// and 4 become 90, 6 and 4; for 10 percent the walk stops at bin 2 and gives (4 * 4 + 6 * 2) / 10
// = 2.8.
double NoiseLevelFromHistogram(const ResidualHistogram& histogram, std::int32_t topPercent) {
  ResidualHistogram counts{};
  double total = 0.0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    counts[i] = std::floor(std::sqrt(histogram[i]) + 0.5);
    total += counts[i];
  }
  if (total <= 0.0) return 0.0;  // nothing measured: no noise to speak of
  const double target = topPercent * total / 100.0;
  double sum = 0.0;
  std::int32_t bin = 255;
  // If the target is not reached earlier, the loop ends with bin at 0 and the mean covers all
  // bins.
  for (; bin > 0; --bin) {
    sum += counts[bin];
    if (sum >= target) break;
  }
  double weighted = 0.0;
  double count = 0.0;
  for (std::int32_t i = bin; i <= 255; ++i) {
    weighted += counts[i] * i;
    count += counts[i];
  }
  // With a topPercent of 0 the walk stops at bin 255 at once, which may be empty; the result is
  // then 0.
  return count > 0.0 ? weighted / count : 0.0;
}

// Looks at grid points of the image and keeps those with bright infrared and little variation in
// all four channels around them, where infrared differences stem from the colours and not from
// dust or edges. The answer is false when the status shows a stop or an error, and true when the
// table merely filled up.
template <typename Sample>
bool CollectModelSamples(const CrosstalkSampler& sampler, SampleTable& table,
                         DescratchStatus& status, RowWorkers* workers) {
  // On the 8-bit scale the infrared must exceed 100 and each channel must vary by less than 14;
  // for 16-bit samples that is 25600 and 3584.
  const std::int32_t brightLimit = 100 << (kBits<Sample> - 8);
  const std::int32_t flatLimit = 14 << (kBits<Sample> - 8);
  const int inputs = table.dimension();
  auto visible = [&](std::int32_t row, std::int32_t x, int channel) -> std::int32_t {
    return *reinterpret_cast<const Sample*>(sampler.visible.data + row * sampler.visible.rowBytes +
                                            x * sampler.visible.pixelStride +
                                            sampler.channelOffsets[channel]);
  };
  auto infrared = [&](std::int32_t row, std::int32_t x) -> std::int32_t {
    return *reinterpret_cast<const Sample*>(
        sampler.infrared.data + (row - sampler.infraredRowOffset) * sampler.infrared.rowBytes +
        (x - sampler.infraredColumnOffset) * sampler.infrared.pixelStride);
  };
  auto inBoth = [&](std::int32_t row, std::int32_t x) {
    const std::int32_t y = row - sampler.infraredRowOffset;
    const std::int32_t c = x - sampler.infraredColumnOffset;
    return row >= 0 && row < sampler.rows && x >= 0 && x < sampler.width && y >= 0 &&
           y < sampler.rows && c >= 0 && c < sampler.width;
  };
  // Grid rows are measured side by side; their samples join the table in scan order.
  struct Found {
    std::array<double, 3> coordinates;
    double value;
  };
  const std::int32_t step = std::max(sampler.gridStep, 1);
  // Rounded up so that a last partial step still counts: 100 rows with a step of 30 give grid rows
  // at 0, 30, 60 and 90.
  const std::int32_t gridRows = sampler.rows > 0 ? (sampler.rows + step - 1) / step : 0;
  // One list per grid row lets workers append without a lock, and joining the lists in order makes
  // the table independent of how the rows were shared out. That matters when the table fills up
  // before all samples are in.
  std::vector<std::vector<Found>> found(static_cast<std::size_t>(gridRows));
  const bool measured = ForEachRowRange(
      workers, gridRows, kMinimumGridRows, [&](std::int32_t first, std::int32_t count) {
        for (std::int32_t g = first; g < first + count; ++g) {
          if (status.load() != EqzIwpxErrorCode::kOk) return false;
          const std::int32_t row = g * step;
          for (std::int32_t x = 0; x < sampler.width; x += step) {
            if (!inBoth(row, x)) continue;
            // Starting from the opposite extremes makes the first sample of the window set both
            // bounds.
            std::array<std::int32_t, 4> low{kMax<Sample>, kMax<Sample>, kMax<Sample>, kMax<Sample>};
            std::array<std::int32_t, 4> high{};
            for (std::int32_t y = row - sampler.halfWindow; y <= row + sampler.halfWindow; ++y) {
              for (std::int32_t c = x - sampler.halfWindow; c <= x + sampler.halfWindow; ++c) {
                if (!inBoth(y, c)) continue;
                const std::array<std::int32_t, 4> v{visible(y, c, 0), visible(y, c, 1),
                                                    visible(y, c, 2), infrared(y, c)};
                for (int k = 0; k < 4; ++k) {
                  low[k] = std::min(low[k], v[k]);
                  high[k] = std::max(high[k], v[k]);
                }
              }
            }
            const std::int32_t a = infrared(row, x);
            bool flat = a > brightLimit;
            for (int k = 0; k < 4 && flat; ++k) flat = high[k] - low[k] < flatLimit;
            if (!flat) continue;
            // Stored as cube roots, so the coefficients fitted to them belong to a crosstalk
            // exponent of 1/3, the default in the kernel parameters.
            found[static_cast<std::size_t>(g)].push_back(
                {{std::cbrt(visible(row, x, 0)), std::cbrt(visible(row, x, 1)),
                  std::cbrt(visible(row, x, 2))},
                 std::cbrt(a)});
          }
        }
        return true;
      });
  if (!measured) return false;
  // A full table takes no more.
  for (const std::vector<Found>& samples : found) {
    for (const Found& sample : samples) {
      // The table's dimension decides how many colours take part: with 1 only red is passed on,
      // with 3 all of them.
      if (!AddSample(table, std::span(sample.coordinates).first(inputs), sample.value)) {
        return status.load() == EqzIwpxErrorCode::kOk;
      }
    }
  }
  return status.load() == EqzIwpxErrorCode::kOk;
}

// The fewest rows a worker takes of a map pass, and of a wave of the fill; the fewest
// defects it grows.
constexpr std::int32_t kMinimumMapRows = 64;
constexpr std::int32_t kMinimumGrowingDefects = 256;
constexpr std::int32_t kMinimumInpaintRows = 32;
constexpr std::int32_t kInpaintGroupRows = 8;

// Turns every nearly dark pixel within the radius of a defect into a defect too, then clears the
// nearly dark pixels that were not reached. Growth starts from the defects found at the outset
// only, so a pixel that was just added does not extend the reach any further.
void GrowDefects(std::uint8_t* classMap, std::int32_t rows, std::int32_t width, std::int32_t radius,
                 RowWorkers* workers) {
  // A mark that no class uses; it keeps grown pixels apart until the last pass turns them into
  // defects.
  constexpr std::uint8_t kGrown = 20;
  const auto pixelsOf = [width](std::int32_t first, std::int32_t count) {
    return std::pair{static_cast<std::size_t>(first) * width,
                     static_cast<std::size_t>(first + count) * width};
  };
  // The growth is the same in any order: finding and finishing split by rows, the growing
  // by defects.
  std::mutex joining;
  std::vector<std::size_t> defects;
  (void)ForEachRowRange(workers, rows, kMinimumMapRows,
                        [&](std::int32_t first, std::int32_t count) {
                          std::vector<std::size_t> found;
                          const auto [begin, end] = pixelsOf(first, count);
                          for (std::size_t at = begin; at < end; ++at) {
                            if (classMap[at] == kDefectInpaint) found.push_back(at);
                          }
                          // Each range collects into its own list and takes the lock once. The
                          // order of the joined list depends on the threads, which does not affect
                          // the result.
                          const std::lock_guard lock(joining);
                          defects.insert(defects.end(), found.begin(), found.end());
                          return true;
                        });
  // Only nearly dark pixels turn, and only into grown ones; threads growing defects close
  // together reach their shared pixels through atomic bytes.
  (void)ForEachRowRange(
      workers, static_cast<std::int32_t>(defects.size()), kMinimumGrowingDefects,
      [&](std::int32_t first, std::int32_t count) {
        for (std::int32_t i = first; i < first + count; ++i) {
          const std::size_t at = defects[static_cast<std::size_t>(i)];
          std::atomic_ref(classMap[at]).store(kGrown, std::memory_order_relaxed);
          const auto row = static_cast<std::int32_t>(at / width);
          const auto x = static_cast<std::int32_t>(at % width);
          for (std::int32_t y = std::max(row - radius, 0); y <= std::min(row + radius, rows - 1);
               ++y) {
            for (std::int32_t c = std::max(x - radius, 0); c <= std::min(x + radius, width - 1);
                 ++c) {
              const std::int32_t dy = y - row;
              const std::int32_t dx = c - x;
              // The neighbourhood is a disc: for radius 5 a pixel 3 across and 4 down is included
              // with 25, one 4 across and 4 down is not with 32.
              if (dx * dx + dy * dy > radius * radius) continue;
              std::atomic_ref near(classMap[static_cast<std::size_t>(y) * width + c]);
              // Two threads may both see the pixel as nearly dark and both store, but they store
              // the same value, so the separate load and store do no harm.
              if (near.load(std::memory_order_relaxed) == kDefectClean)
                near.store(kGrown, std::memory_order_relaxed);
            }
          }
        }
        return true;
      });
  (void)ForEachRowRange(workers, rows, kMinimumMapRows,
                        [&](std::int32_t first, std::int32_t count) {
                          const auto [begin, end] = pixelsOf(first, count);
                          for (std::size_t at = begin; at < end; ++at) {
                            if (classMap[at] == kGrown) {
                              classMap[at] = kDefectInpaint;
                            } else if (classMap[at] == kDefectClean) {
                              classMap[at] = kDefectNone;
                            }
                          }
                          return true;
                        });
}

namespace {

// Classes pixels by infrared alone: below the threshold is a defect, less than 60 levels above it
// is nearly dark and may be reached by the growth. Brighter pixels and those outside the region or
// the infrared data are not written, so the class map has to be initialised before the call.
template <typename Sample>
bool ClassifyRows(const DescratchJob& job, const DescratchRegion& region, std::int32_t first,
                  std::int32_t count) {
  const std::int32_t scale = sizeof(Sample) == 2 ? 256 : 1;
  const std::int32_t dark = job.infraredThreshold * scale;
  // For a threshold of 10 the limits are 10 and 70 for bytes, 2560 and 17920 for 16-bit samples.
  const std::int32_t near = std::min((job.infraredThreshold + 60) * scale, 255 * scale);
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(job.width));
  for (std::int32_t row = first; row < first + count; ++row) {
    const std::int32_t y = row - job.infraredRowOffset;
    if (y < 0 || y >= job.rows) continue;
    region.FillRow(row, job.width, inside.data());
    for (std::int32_t x = 0; x < job.width; ++x) {
      const std::int32_t c = x - job.infraredColumnOffset;
      if (c < 0 || c >= job.width || inside[x] == 0) continue;
      const std::int32_t a = *reinterpret_cast<const Sample*>(
          job.infrared.data + y * job.infrared.rowBytes + c * job.infrared.pixelStride);
      std::uint8_t& cls = job.classMap[static_cast<std::size_t>(row) * job.width + x];
      if (a < dark) {
        cls = kDefectInpaint;
      } else if (a < near) {
        cls = kDefectClean;
      }
    }
  }
  return true;
}

template <typename Sample>
void ClassifyBand(const DescratchJob& job, const DescratchRegion& region, RowWorkers* workers) {
  (void)ForEachRowRange(workers, job.rows, kMinimumMapRows,
                        [&](std::int32_t first, std::int32_t count) {
                          return ClassifyRows<Sample>(job, region, first, count);
                        });
}

}  // namespace

// Checks the job, classes all rows and then grows the defects, in that order because the growth
// reads the nearly dark marks across row boundaries. On a refused job the class map is untouched.
// Strides at or below zero are refused here, although the image record can hold them.
DescratchClassifyResult ClassifyFromInfrared(const DescratchJob& job, const DescratchRegion& region,
                                             RowWorkers* workers) {
  const DescratchImageRef& v = job.visible;
  const DescratchImageRef& ir = job.infrared;
  if (v.data == nullptr || v.rowBytes <= 0 || v.pixelStride <= 0 || v.bits < 8 ||
      ir.data == nullptr || ir.rowBytes <= 0 || ir.pixelStride <= 0 || ir.bits < 8 ||
      job.classMap == nullptr || job.width <= 0 || job.rows <= 0) {
    return DescratchClassifyResult::kBadInput;
  }
  if (ir.bits == 8) {
    ClassifyBand<std::uint8_t>(job, region, workers);
  } else if (ir.bits == 16) {
    ClassifyBand<std::uint16_t>(job, region, workers);
  } else {
    // Depths above 8 other than 16, such as 12, pass the first check and end here.
    return DescratchClassifyResult::kBadDepth;
  }
  GrowDefects(job.classMap, job.rows, job.width, job.infraredExtension, workers);
  return DescratchClassifyResult::kDone;
}

// Weights for a window of 3 by 3 or 5 by 5, row by row. The small one has ones around the centre;
// the large one has 4 in the inner ring and 1 in the outer, 48 in all. Any other half width gives
// an empty list, which InpaintDefects treats as a failure.
std::vector<std::int32_t> InpaintWeights(std::int32_t halfWindow) {
  if (halfWindow != 1 && halfWindow != 2) return {};
  const std::int32_t side = 2 * halfWindow + 1;
  std::vector<std::int32_t> weights(static_cast<std::size_t>(side * side), 1);
  if (halfWindow == 2) {
    for (std::int32_t y = 1; y <= 3; ++y) {
      for (std::int32_t x = 1; x <= 3; ++x) weights[y * side + x] = 4;
    }
  }
  // The centre is the pixel being filled, whose own value must not enter the mean.
  weights[(side * side) / 2] = 0;
  return weights;
}

// Fills defects from their rim inwards. Each iteration classes the pixels, then fills in waves; a
// filled pixel becomes known and is cleared in the defect map, so the map is used up and deeper
// pixels come within reach. The first iteration fills those with the most clean neighbours first,
// later ones take all reachable pixels in a single wave.
template <typename Sample>
void InpaintDefects(const InpaintParams& params, DescratchStatus& status,
                    DescratchProgress* progress) {
  RowReporter reporter(progress, 0, 1);
  RunGuarded(status, [&] {
    if (params.planes != 1 && params.planes != 3) throw EqzIwpxErrorCode::kFailure;
    // Integer halving accepts windows of 2 to 5, an even one acting as the next larger odd size.
    const std::int32_t h = params.window / 2;
    const std::vector<std::int32_t> weights = InpaintWeights(h);
    if (weights.empty()) throw EqzIwpxErrorCode::kFailure;
    const std::int32_t side = 2 * h + 1;
    constexpr std::uint8_t kIgnored = 0;
    constexpr std::uint8_t kKnown = 255;
    const std::int32_t rows = params.rows;
    const std::int32_t width = params.width;
    std::vector<std::uint8_t> own;
    // A buffer from the caller needs a byte per pixel. Its old content does not matter, as each
    // iteration sets every entry before the waves read it.
    std::uint8_t* const state = params.states != nullptr ? params.states : [&] {
      own.resize(static_cast<std::size_t>(rows) * width);
      return own.data();
    }();
    // A wave reads only known pixels and writes only its own, which are not known until
    // the wave ends: its rows can be filled in any order, on any thread.
    // Each thread takes the next few rows not yet taken, so that one the processors serve
    // less of holds up no one.
    const auto eachRange = [&](const auto& task) {
      std::atomic<std::int32_t> next{0};
      const bool done = ForEachRowRange(
          params.workers, rows, kMinimumInpaintRows, [&](std::int32_t, std::int32_t) {
            for (;;) {
              // The range handed in is ignored: each call keeps taking groups of 8 rows until none
              // are left. For 100 rows that makes 13 groups, the last with 4 rows.
              const std::int32_t first =
                  next.fetch_add(kInpaintGroupRows, std::memory_order_relaxed);
              if (first >= rows) return true;
              if (!task(first, std::min(kInpaintGroupRows, rows - first))) return false;
            }
          });
      if (!done) throw EqzIwpxErrorCode::kFailure;
    };
    auto sample = [&](std::int32_t row, std::int32_t x, int channel) -> Sample& {
      return *reinterpret_cast<Sample*>(params.visible + row * params.rowBytes +
                                        x * params.pixelStride + params.channelOffsets[channel]);
    };
    auto isDefect = [&](std::size_t at) {
      // The other values are not filled, so a pixel marked kDefectClean counts as known.
      return params.defectMap[at] >= 1 && params.defectMap[at] <= 7;
    };
    // Fills one pixel of a wave with the weighted mean of its known neighbours.
    const auto fill = [&](std::int32_t row, std::int32_t x, std::int32_t iteration) {
      std::int64_t weightSum = 0;
      std::array<std::int64_t, 3> sums{};
      for (std::int32_t dy = -h; dy <= h; ++dy) {
        const std::int32_t y = row + dy;
        if (y < 0 || y >= rows) continue;
        for (std::int32_t dx = -h; dx <= h; ++dx) {
          const std::int32_t c = x + dx;
          // Ignored pixels and defects not yet filled add neither weight nor colour, so nothing
          // from outside the region bleeds into a fill.
          if (c < 0 || c >= width || state[static_cast<std::size_t>(y) * width + c] != kKnown)
            continue;
          const std::int32_t weight = weights[(dy + h) * side + dx + h];
          weightSum += weight;
          for (int k = 0; k < params.planes; ++k) sums[k] += weight * sample(y, c, k);
        }
      }
      // Neighbours outside the region count as present but are not known: with no
      // known neighbour the pixel keeps its value rather than dividing by nothing.
      if (weightSum == 0) return;
      std::array<std::int32_t, 3> means{};
      std::array<std::int32_t, 3> values{};
      std::int32_t meanAverage = 0;
      std::int32_t valueAverage = 0;
      for (int k = 0; k < params.planes; ++k) {
        means[k] = static_cast<std::int32_t>(sums[k] / weightSum);
        values[k] = sample(row, x, k);
        meanAverage += means[k];
        valueAverage += values[k];
      }
      // The added 1 keeps the divisor in the blend from being zero.
      const std::int32_t difference =
          std::abs(meanAverage / params.planes - valueAverage / params.planes) + 1;
      // After the first iteration a pixel already close to its neighbours' mean is moved only part
      // of the way. With a blend level of 20 and a difference of 5 it takes a quarter of the step;
      // a difference of 20 or more takes the mean itself. As the difference is below the level,
      // the quotient is at least 1.
      const bool blend = iteration > 1 && difference < params.blendLevel;
      for (int k = 0; k < params.planes; ++k) {
        const std::int32_t d = means[k] - values[k];
        sample(row, x, k) = static_cast<Sample>(
            blend ? values[k] + d / (params.blendLevel / difference) : means[k]);
      }
    };
    std::mutex joining;
    double logStart = 0.0;
    for (std::int32_t iteration = 1;; ++iteration) {
      ThrowIfStopped(status);
      std::int64_t known = 0;
      std::int64_t stranded = 0;  // defects without a known neighbour
      std::int64_t defects = 0;
      eachRange([&](std::int32_t first, std::int32_t count) {
        std::int64_t rangeKnown = 0;
        std::int64_t rangeStranded = 0;
        std::int64_t rangeDefects = 0;
        for (std::int32_t row = first; row < first + count; ++row) {
          for (std::int32_t x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(row) * width + x;
            if (params.regionMask != nullptr && params.regionMask[at] != 0) {
              // Region mask entries other than 0 exclude a pixel, the opposite sense of the inside
              // bytes that DescratchRegion writes.
              state[at] = kIgnored;
              continue;
            }
            if (!isDefect(at)) {
              state[at] = kKnown;
              ++rangeKnown;
              continue;
            }
            ++rangeDefects;
            std::int32_t t = 0;
            for (std::int32_t y = std::max(row - h, 0); y <= std::min(row + h, rows - 1); ++y) {
              for (std::int32_t c = std::max(x - h, 0); c <= std::min(x + h, width - 1); ++c) {
                const std::uint8_t d = params.defectMap[static_cast<std::size_t>(y) * width + c];
                t += d == kDefectNone || d == kDefectClean ? 1 : 0;
              }
            }
            if (t == 0) ++rangeStranded;
            // The state encodes the wave: a defect with 5 clean neighbours becomes 195. With at
            // most 24 neighbours the values stay between 176 and 200, clear of the marks for
            // ignored and known. A defect without clean neighbours gets 200, which no wave
            // matches, and waits for the next iteration.
            state[at] = static_cast<std::uint8_t>(iteration == 1 ? 200 - t : (t > 0 ? 199 : 200));
          }
        }
        const std::lock_guard lock(joining);
        known += rangeKnown;
        stranded += rangeStranded;
        defects += rangeDefects;
        return true;
      });
      if (iteration > 1 && defects == 0) return;
      if (iteration == 1) logStart = std::log(static_cast<double>(stranded) + 1.0);
      // Progress follows the logarithm of the stranded count: from 999 down to 99 is a third of
      // the way. When nothing was stranded at the start the logarithm is 0, and the report is
      // skipped rather than dividing by it.
      if (progress != nullptr && logStart > 0.0) {
        const double done =
            (logStart - std::log(static_cast<double>(stranded) + 1.0)) * 100.0 / logStart;
        progress->SetWorkerProgress(static_cast<std::int32_t>(done), 101, 0);
      }
      std::int64_t filled = 0;
      // The first iteration starts at the full neighbour count, 8 or 24. Later ones put all
      // reachable defects into state 199, so wave 1 alone covers them.
      const std::int32_t firstWave = iteration == 1 ? side * side - 1 : 1;
      std::vector<std::size_t> done;
      for (std::int32_t n = firstWave; n >= 1; --n) {
        const auto wave = static_cast<std::uint8_t>(200 - n);
        done.clear();
        eachRange([&](std::int32_t first, std::int32_t count) {
          std::vector<std::size_t> rangeDone;
          for (std::int32_t row = first; row < first + count; ++row) {
            for (std::int32_t x = 0; x < width; ++x) {
              const std::size_t at = static_cast<std::size_t>(row) * width + x;
              if (state[at] != wave) continue;
              // Noted as done even if the fill finds no known neighbour and keeps the old value,
              // so each pixel of a wave leaves the defect map.
              rangeDone.push_back(at);
              fill(row, x, iteration);
            }
          }
          const std::lock_guard lock(joining);
          done.insert(done.end(), rangeDone.begin(), rangeDone.end());
          return true;
        });
        // Marked after the whole wave has ended and on one thread. Marking inside the wave would
        // let pixels read neighbours filled moments before, and the result would depend on the
        // order of the threads.
        for (std::size_t at : done) {
          state[at] = kKnown;
          params.defectMap[at] = kDefectNone;
        }
        filled += static_cast<std::int64_t>(done.size());
      }
      known += filled;
      // Nothing filled means nothing more can be reached.
      if (filled == 0 || stranded == 0 || known == 0) return;
    }
  });
}

// The templates are defined in this source file, so other files can link only to the versions
// instantiated here. A new kernel that is called from elsewhere needs its own entry in this list.
#define VQ_DESCRATCH_KERNELS(Sample)                                                               \
  template void RemoveCrosstalk<Sample>(unsigned, unsigned, DescratchKernelParams&,                \
                                        DescratchStatus&, DescratchProgress*);                     \
  template void SmoothInfrared<Sample>(SmoothingDirection, unsigned, unsigned,                     \
                                       DescratchKernelParams&, DescratchStatus&,                   \
                                       DescratchProgress*);                                        \
  template void FindBorders<Sample>(DescratchKernelParams&, DescratchStatus&, DescratchProgress*); \
  template void MeasureDefects<Sample>(unsigned, unsigned, DescratchKernelParams&,                 \
                                       DescratchStatus&, DescratchProgress*);                      \
  template void CorrectDefects<Sample>(unsigned, unsigned, DescratchKernelParams&,                 \
                                       DescratchStatus&, DescratchProgress*);                      \
  template void GrowRefused<Sample>(unsigned, unsigned, DescratchKernelParams&, DescratchStatus&,  \
                                    DescratchProgress*);                                           \
  template void MarkCorrected<Sample>(unsigned, unsigned, DescratchKernelParams&,                  \
                                      DescratchStatus&, DescratchProgress*);                       \
  template void AccumulateResidualHistogram<Sample>(                                               \
      ResidualHistogram&, const ResidualHistogramJob&, DescratchStatus&, DescratchProgress*);      \
  template bool CollectModelSamples<Sample>(const CrosstalkSampler&, SampleTable&,                 \
                                            DescratchStatus&, RowWorkers*);                        \
  template void InpaintDefects<Sample>(const InpaintParams&, DescratchStatus&, DescratchProgress*);

VQ_DESCRATCH_KERNELS(std::uint8_t)
VQ_DESCRATCH_KERNELS(std::uint16_t)
#undef VQ_DESCRATCH_KERNELS

}  // namespace vq
