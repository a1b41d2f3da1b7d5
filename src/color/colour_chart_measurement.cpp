/*
 * Measures a chart by sampling each grid cell through the caller's statistics function, finding
 * from the marker patches which way the chart lies, and converting the means to Lab in the chart's
 * own patch order. The means are kept in image order until the orientation is known. The result is
 * written only in the last loop, so a false return leaves it untouched.
 */
#include "color/colour_chart_measurement.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "color/colour_space_math.h"
#include "color/colour_state.h"

namespace vq {
namespace {

// A patch's area shrinks in ten steps towards an inset of 0.4 of its cell.
constexpr int kInsetSteps = 10;
constexpr double kInnermostInset = 0.4;
constexpr double kInvalidShare = 0.1;

using Mean = std::array<double, 3>;

// The markers that tell the orientation: four dark patches, then four bright.
constexpr int kMarkerRun = 4;
constexpr int kMinMarkerLine = 8;
constexpr double kDarkMaximum = 0.1;
constexpr double kBrightMinimum = 0.7;

// Zero does not count as dark: a patch without an even area is stored as zeros and must not pass
// for a marker.
bool IsDarkTriple(const Mean& m) {
  return std::all_of(m.begin(), m.end(), [](double v) { return v > 0 && v <= kDarkMaximum; });
}
bool IsBrightTriple(const Mean& m) {
  return std::all_of(m.begin(), m.end(), [](double v) { return v >= kBrightMinimum; });
}

// Four dark then four bright patches along a line of the chart from `at(0)` on.
template <typename At>
bool HasMarkers(const At& at) {
  for (int i = 0; i < kMarkerRun; ++i) {
    if (!IsDarkTriple(at(i)) || !IsBrightTriple(at(i + kMarkerRun))) return false;
  }
  return true;
}

// Each measured patch adds one entry, even an invalid one, so the patch in row r and column c
// stays at r * columns + c. The variances cover accepted patches only.
struct PatchMeans {
  std::vector<Mean> means;  // row by row
  int invalid = 0;
  double varianceSum[3] = {}, varianceMax[3] = {};
};

// The mean of the first area, shrinking from the given inset towards the middle, that is
// even in all three channels; nothing when none is. False when a statistic fails.
bool MeasurePatch(const ColourChartRequest& q, int rows, int columns, int r, int c,
                  const ChartStatistics& statistics, PatchMeans& out) {
  // The first step uses the given inset unchanged, and the last stops just short of the innermost
  // one. With an inset of 0.1, n = 10 gives 0.1 and n = 1 gives 0.1 * 0.1 + 0.9 * 0.4 = 0.37, so
  // the sampled width falls from 0.8 to 0.26 of the cell.
  for (int n = kInsetSteps; n >= 1; --n) {
    const double s = double(n) / kInsetSteps;
    const double w = s * q.insetX + (1 - s) * kInnermostInset;
    const double v = s * q.insetY + (1 - s) * kInnermostInset;
    ChartPatchStats stats;
    // The area is given as left, top, width and height in fractions of the whole chart: column 2
    // of 10 with an inset of 0.1 starts at 0.21 and is 0.08 wide.
    if (!statistics({(c + w) / columns, (r + v) / rows, (1 - 2 * w) / columns, (1 - 2 * v) / rows},
                    &stats)) {
      return false;
    }
    if (std::all_of(std::begin(stats.variance), std::end(stats.variance),
                    [](double d) { return d <= kMaxPatchVariance; })) {
      out.means.push_back({stats.mean[0], stats.mean[1], stats.mean[2]});
      for (int k = 0; k < 3; ++k) {
        out.varianceSum[k] += stats.variance[k];
        out.varianceMax[k] = std::max(out.varianceMax[k], stats.variance[k]);
      }
      return true;
    }
  }
  // An uneven patch is no failure here; the placeholder keeps the later indices right, and the
  // caller decides how many such patches it tolerates.
  out.means.push_back({0, 0, 0});
  ++out.invalid;
  return true;
}

// The markers are sought along the shorter side, which must hold at least eight patches. Result 0
// reads the first row from the left, 2 the last row from the right, 1 the last column downwards
// and 3 the first column upwards. A square grid is tried only by its columns.
std::optional<int> Orientation(const std::vector<Mean>& m, int rows, int columns) {
  const auto cell = [&](int r, int c) { return m[static_cast<std::size_t>(r * columns + c)]; };
  const int last = rows * columns - 1;
  if (columns < rows && columns >= kMinMarkerLine) {
    if (HasMarkers([&](int i) { return m[static_cast<std::size_t>(i)]; })) return 0;
    if (HasMarkers([&](int i) { return m[static_cast<std::size_t>(last - i)]; })) return 2;
  } else if (columns >= rows && rows >= kMinMarkerLine) {
    if (HasMarkers([&](int i) { return cell(i, columns - 1); })) return 1;
    if (HasMarkers([&](int i) { return cell(rows - 1 - i, 0); })) return 3;
  }
  return std::nullopt;
}

}  // namespace

bool MeasureColourChart(const ColourChartRequest& q, const ChartStatistics& statistics,
                        std::span<float> lab) {
  // The counts come from another library: they must fit the chart and the result.
  if (q.rows == 0 || q.columns == 0 || q.patchCount == 0 || q.rows > kMaxChartPatches ||
      q.columns > kMaxChartPatches || q.rows * q.columns > kMaxChartPatches ||
      q.patchCount > q.rows * q.columns || lab.size() < std::size_t{q.patchCount} * 3 ||
      !statistics || q.toLab == nullptr) {
    return false;
  }
  // For example, 12 rows and 20 columns on a chart 600 wide and 900 high are swapped to 20 rows
  // and 12 columns.
  auto rows = static_cast<int>(q.rows), columns = static_cast<int>(q.columns);
  // The larger count runs along the chart's longer side.
  if ((q.chartWidth < q.chartHeight) == (rows < columns)) std::swap(rows, columns);

  PatchMeans patches;
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      if (!MeasurePatch(q, rows, columns, r, c, statistics, patches)) return false;
    }
  }
  const int count = static_cast<int>(q.patchCount);
  const int valid = rows * columns - patches.invalid;
  // The share is cut to a whole number: 264 patches allow 26 invalid ones, fewer than 10 allow
  // none. A positive valid count also keeps the division below defined.
  if (patches.invalid > static_cast<int>(kInvalidShare * count) || valid <= 0) return false;
  for (int k = 0; k < 3; ++k) {
    if (patches.varianceSum[k] / valid > kMaxPatchVariance ||
        patches.varianceMax[k] > kMaxPatchVariance) {
      return false;
    }
  }
  const std::optional<int> orientation = Orientation(patches.means, rows, columns);
  if (!orientation) return false;

  // An exposure or gamma that is not positive counts as 1. With exposure 1 and gamma 2 the
  // exponent is 0.5, so a mean of 0.25 becomes 0.5 and is stored as 32768.
  const double exponent = (q.exposure > 0 ? q.exposure : 1) / (q.gamma > 0 ? q.gamma : 1);
  std::vector<std::uint16_t> rgb(std::size_t(count) * 3), out(std::size_t(count) * 3);
  for (int i = 0; i < count; ++i) {
    // The offset counts channel values, three to a patch, so dividing by 3 gives the index into
    // the means.
    const auto at = static_cast<std::size_t>(OrientedPatchOffset(i, rows, *orientation, columns));
    const Mean& mean = patches.means[at / 3];
    for (int k = 0; k < 3; ++k) {
      rgb[std::size_t(i) * 3 + k] = static_cast<std::uint16_t>(
          65535 * std::pow(std::clamp(mean[k], 0.0, 1.0), exponent) + 0.5);
    }
  }
  if (!TransformRow16ToLab(q.toLab, rgb.data(), out.data(), count, 3, 1, 3, 1)) return false;
  for (int i = 0; i < count; ++i) {
    const std::size_t p = std::size_t(i) * 3;
    // A device triple of exact zeros is set to L = a = b = 0 whatever the transform returned for
    // it; patches without an even area end up here as well.
    const bool black = rgb[p] == 0 && rgb[p + 1] == 0 && rgb[p + 2] == 0;
    const double v[3] = {black ? 0.0 : out[p], black ? 32768.0 : out[p + 1],
                         black ? 32768.0 : out[p + 2]};
    // L runs from 0 to 65535 for 0 to 100, while a and b have their zero at 32768: a stored 49152
    // gives 16384 * 128 / 32768 = 64, and 0 gives -128.
    lab[p] = static_cast<float>(v[0] * 100 / 65535);
    lab[p + 1] = static_cast<float>((v[1] - 32768) * 128 / 32768);
    lab[p + 2] = static_cast<float>((v[2] - 32768) * 128 / 32768);
  }
  return true;
}

}  // namespace vq
