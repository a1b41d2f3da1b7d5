/*
 * Corrects the sampled colours of an IT8 target by comparing its patches with their reference
 * values, in separate steps for white balance, exposure, uneven light and tone curves.
 * ChooseGreyPatches finds a run of neutral patches and yields a list number and patch positions,
 * the kind of input most other steps take. The corrections work in place on sampledDevice, so a
 * step sees what earlier ones left there. One that returns false has left the samples as they
 * were, while true can also mean that nothing was changed, as for a source that is not camera raw
 * in the three steps that ask.
 */
#include "color/raw_white_balance.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>
#include <optional>

#include "color/colour_space_math.h"
#include "core/curve_spline.h"
#include "core/poly_model.h"
#include "raw/develop_session.h"

namespace vq {
namespace {

constexpr RowLayout kOneTriple{3, 3, 1};
constexpr int kGreen = 1;

// The patch's reference in working RGB, none when it has no usable reference.
std::optional<DeviceTriple> ReferenceRgb(const It8TargetData& target, const It8PatchRef& reference,
                                         ColourMatrix3x3& workingSpace) {
  if (!reference.inUse) return std::nullopt;
  // XYZ wins when the target has both kinds of value, the opposite of ReferenceLab, which takes
  // Lab first.
  const bool fromXyz = target.referenceHasXyz;
  const float in[3] = {static_cast<float>(fromXyz ? reference.X : reference.L),
                       static_cast<float>(fromXyz ? reference.Y : reference.a),
                       static_cast<float>(fromXyz ? reference.Z : reference.b)};
  float rgb[3] = {};
  const bool converted = fromXyz ? workingSpace.XyzToRgb(in, rgb, 1, 1, kOneTriple, kOneTriple)
                                 : workingSpace.LabToRgb(in, rgb, 1, 1, kOneTriple, kOneTriple);
  if (!converted) return std::nullopt;
  return DeviceTriple{rgb[0], rgb[1], rgb[2]};
}

// The number of patches in a candidate grey list and the bound that |a| and |b| of each must stay
// below.
struct GreyListShape {
  int count;
  double tolerance;
};
constexpr GreyListShape kGreyLists[] = {{11, 5.0}, {12, 2.0}, {19, 9.0}};

// Row and column of position i of grey list `list`.
std::pair<int, int> GreyListPatch(int list, int i) {
  // Rows and columns count from 0. List 0 runs along row 9 from column 12 down to 2, and the last
  // list along row 12 from column 18 down to 0. List 1 alternates between two rows: (5,4), (4,9),
  // (5,5), (4,8) and so on to (5,9), (4,4).
  switch (list) {
    case 0:
      return {9, 12 - i};
    case 1:
      return i % 2 == 0 ? std::pair{5, i / 2 + 4} : std::pair{4, 9 - i / 2};
    default:
      return {12, 18 - i};
  }
}

// The reference's Lab, from its own values or from its XYZ against D50.
std::optional<std::array<double, 3>> ReferenceLab(const It8TargetData& target,
                                                  const It8PatchRef& reference) {
  if (!reference.inUse) return std::nullopt;
  if (target.referenceHasLab) return std::array{reference.L, reference.a, reference.b};
  if (!target.referenceHasXyz) return std::nullopt;
  // The reference XYZ is on a scale where white has Y = 100. Dividing by the D50 white turns
  // 96.417, 100, 82.487 into 1, 1, 1, which is L 100 with a and b 0.
  const double xyz[3] = {reference.X / 100 / 0.96417, reference.Y / 100,
                         reference.Z / 100 / 0.82487};
  std::array<double, 3> lab{};
  XyzToLabPoint(xyz, lab.data());
  return lab;
}

// Patches are stored row by row: with 22 columns, row 2, column 3 is 2 * 22 + 3 = 47. The second
// test covers a target with fewer references than its grid has cells. Callers use the same index
// on sampledDevice, which must be at least as long.
std::optional<std::size_t> PatchIndex(const It8TargetData& target, int row, int column) {
  if (row < 0 || row >= target.rows || column < 0 || column >= target.columns) return std::nullopt;
  const auto index = static_cast<std::size_t>(row * target.columns + column);
  if (index >= target.references.size()) return std::nullopt;
  return index;
}

}  // namespace

// Tries the lists in order and returns the first whose patches all exist, are neutral within the
// list's tolerance and rise strictly in L. A single failing patch rejects its whole list, and the
// next one starts with an empty choice.
std::optional<ChosenGreyPatches> ChooseGreyPatches(const It8TargetData& target) {
  for (int list = 0; list < 3; ++list) {
    const GreyListShape& shape = kGreyLists[list];
    ChosenGreyPatches chosen{list, {}, {}};
    // Below any real L, so a first patch of L 0 still passes the rising test.
    double lastL = -1;
    bool accepted = true;
    for (int i = 0; i < shape.count && accepted; ++i) {
      const auto [row, column] = GreyListPatch(list, i);
      const std::optional<std::size_t> index = PatchIndex(target, row, column);
      const auto lab = index ? ReferenceLab(target, target.references[*index]) : std::nullopt;
      accepted = lab && (*lab)[0] > lastL && std::abs((*lab)[1]) < shape.tolerance &&
                 std::abs((*lab)[2]) < shape.tolerance;
      if (!accepted) break;
      lastL = (*lab)[0];
      chosen.rows.push_back(row);
      chosen.columns.push_back(column);
    }
    if (accepted) return chosen;
  }
  return std::nullopt;
}

// Checks the samples where ChooseGreyPatches checked the references: green must rise strictly from
// patch to patch, so two equal samples fail. Empty lists pass, and with lists of unequal length
// the surplus is ignored.
bool CheckGreyOrder(const It8TargetData& target, const GreyPatchList& patches) {
  const std::size_t count = std::min(patches.rows.size(), patches.columns.size());
  double last = -1;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::size_t> index =
        PatchIndex(target, patches.rows[i], patches.columns[i]);
    if (!index) return false;
    const double green = target.sampledDevice[*index][kGreen];
    if (green <= last) return false;
    last = green;
  }
  return true;
}

bool BalanceRawWhite(const GreyPatchList& patches, It8TargetData& target,
                     ColourMatrix3x3& workingSpace, bool cameraRawSource) {
  const std::size_t count = std::min(patches.rows.size(), patches.columns.size());
  DeviceTriple gains{};
  double weights = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const int row = patches.rows[i], column = patches.columns[i];
    if (row < 0 || row >= target.rows || column < 0 || column >= target.columns) continue;
    const auto index = static_cast<std::size_t>(row * target.columns + column);
    if (index >= target.references.size()) continue;
    const It8PatchRef& reference = target.references[index];
    const std::optional<DeviceTriple> rgb = ReferenceRgb(target, reference, workingSpace);
    const DeviceTriple& sample = target.sampledDevice[index];
    // A zero in the sample would divide by zero below, and one in the reference would pull that
    // channel's gain towards 0, so such a patch is passed over whole.
    if (!rgb || std::any_of(rgb->begin(), rgb->end(), [](double v) { return v == 0; }) ||
        std::any_of(sample.begin(), sample.end(), [](double v) { return v == 0; }))
      continue;
    // Lighter patches count for more. Ratios of 2.0 at Y 80 and 1.5 at Y 20 average to (160 + 30)
    // / 100 = 1.9.
    const double weight = target.referenceHasXyz ? reference.Y : reference.L;
    for (int c = 0; c < 3; ++c) gains[c] += weight * (*rgb)[c] / sample[c];
    weights += weight;
  }
  // Written as a negation so that a NaN sum fails as well as a zero one, before the division.
  if (!(weights > 0)) return false;
  for (double& g : gains) g /= weights;
  if (!cameraRawSource ||
      std::any_of(gains.begin(), gains.end(), [](double g) { return !(g > 0); }))
    return true;
  // Only the balance between channels matters here, so red and blue are taken relative to green:
  // gains 1.2, 0.8, 1.0 give 1.5 and 1.25. The overall level is the business of ScaleRawExposure.
  const std::optional<RawMatrix3> matrix =
      BalancedRawColourMatrix(gains[0] / gains[kGreen], gains[2] / gains[kGreen]);
  if (!matrix) return false;
  for (DeviceTriple& sample : target.sampledDevice) {
    // A copy, because each output channel mixes all three inputs and writing in place would feed
    // changed values into the next row of the matrix.
    const DeviceTriple in = sample;
    for (int r = 0; r < 3; ++r)
      sample[r] =
          (*matrix)[r * 3] * in[0] + (*matrix)[r * 3 + 1] * in[1] + (*matrix)[r * 3 + 2] * in[2];
  }
  return true;
}

// Finds the patch with the highest reference green and scales the samples so that its green meets
// the reference: 0.8 against a sample of 0.4 doubles them. One factor for the three channels keeps
// the colour balance.
bool ScaleRawExposure(It8TargetData& target, ColourMatrix3x3& workingSpace, bool cameraRawSource) {
  double referenceGreen = 0, sampledGreen = 0;
  // The outermost ring of patches is left out of the search, though its samples are scaled with
  // the rest.
  for (int row = 1; row < target.rows - 1; ++row) {
    for (int column = 1; column < target.columns - 1; ++column) {
      const std::optional<std::size_t> index = PatchIndex(target, row, column);
      if (!index) continue;
      const std::optional<DeviceTriple> rgb =
          ReferenceRgb(target, target.references[*index], workingSpace);
      const double sample = target.sampledDevice[*index][kGreen];
      if (!rgb || sample == 0 || (*rgb)[kGreen] <= referenceGreen) continue;
      referenceGreen = (*rgb)[kGreen];
      sampledGreen = sample;
    }
  }
  // Still 0 only when no inner patch had both a usable reference and a sample.
  if (sampledGreen == 0) return false;
  const double ratio = referenceGreen / sampledGreen;
  if (cameraRawSource && ratio > 0) {
    for (DeviceTriple& sample : target.sampledDevice) {
      for (double& v : sample) v *= ratio;
    }
  }
  return true;
}

bool CorrectIllumination(int list, It8TargetData& target, ColourMatrix3x3& workingSpace,
                         bool cameraRawSource, const std::function<bool()>& continueAnyway) {
  struct Window {
    double low, high, tolerance;
  };
  // The L range and the a, b bound of the mid greys to look for, by grey list; all bounds are
  // exclusive. The third grey list has no window, so it returns with nothing corrected.
  static constexpr Window kWindows[] = {{72, 78, 5}, {48, 54, 2}};
  if (list < 0 || list > 1) return true;
  const Window& window = kWindows[list];
  std::unique_ptr<SampleTable> samples = AllocSampleTable(kIt8Patches, 2);
  if (!samples) return false;
  double low = 0, high = 0, sum = 0;
  int firstRow = target.rows, lastRow = -1, firstColumn = target.columns, lastColumn = -1;
  for (int row = 0; row < target.rows; ++row) {
    for (int column = 0; column < target.columns; ++column) {
      const std::optional<std::size_t> index = PatchIndex(target, row, column);
      if (!index) continue;
      const It8PatchRef& reference = target.references[*index];
      const auto rgb = ReferenceRgb(target, reference, workingSpace);
      const auto lab = ReferenceLab(target, reference);
      const double sample = target.sampledDevice[*index][kGreen];
      if (!rgb || !lab || (*rgb)[kGreen] == 0 || sample == 0) continue;
      if (!((*lab)[0] > window.low && (*lab)[0] < window.high &&
            std::abs((*lab)[1]) < window.tolerance && std::abs((*lab)[2]) < window.tolerance)) {
        continue;
      }
      // Under even light this ratio would be the same at each grey patch, so its variation across
      // the target maps the illumination.
      const double ratio = sample / (*rgb)[kGreen];
      const double at[2] = {double(column), double(row)};
      if (!AddSample(*samples, at, ratio)) return false;
      // The first ratio has to replace the initial 0, which would otherwise remain the minimum.
      low = samples->count() == 1 ? ratio : std::min(low, ratio);
      high = std::max(high, ratio);
      sum += ratio;
      firstRow = std::min(firstRow, row);
      lastRow = std::max(lastRow, row);
      firstColumn = std::min(firstColumn, column);
      lastColumn = std::max(lastColumn, column);
    }
  }
  if (samples->count() == 0) return true;
  // The question comes before the test for camera raw, so it is asked for other sources too.
  // Without a callback the work goes on.
  if (low / high < kMinIlluminationRatio && continueAnyway && !continueAnyway()) return false;
  const double mean = sum / samples->count();
  // The fitted surface is used only when the greys reach all four edges; otherwise the outer
  // patches would be corrected by extrapolation.
  const bool spansTarget = firstRow == 0 && lastRow == target.rows - 1 && firstColumn == 0 &&
                           lastColumn == target.columns - 1;
  if (!cameraRawSource || !spansTarget) return true;
  std::unique_ptr<PolyModel> surface = CreatePolyModel(0, 2, 2);
  if (!surface || !SolvePolyModel(*surface, *samples)) return false;
  for (int row = 0; row < target.rows; ++row) {
    for (int column = 0; column < target.columns; ++column) {
      const std::optional<std::size_t> index = PatchIndex(target, row, column);
      const double at[2] = {double(column), double(row)};
      const double light = EvaluatePolyModel(*surface, at);
      if (!index || !(light > 0)) continue;
      // Brings each patch to the mean light: with a mean of 0.9, a patch lit at 0.75 is multiplied
      // by 1.2 and one at 1.0 by 0.9.
      for (double& v : target.sampledDevice[*index]) v *= mean / light;
    }
  }
  return true;
}

// Builds a curve per channel from grey samples to reference values, then passes all samples
// through the curves, not just the greys. A position outside the target fails before any curve is
// touched.
bool LinearizeByGreyCurves(const GreyPatchList& patches, It8TargetData& target,
                           ColourMatrix3x3& workingSpace) {
  const std::size_t count = std::min(patches.rows.size(), patches.columns.size());
  std::vector<std::size_t> chosen;
  for (std::size_t i = 0; i < count; ++i) {
    const std::optional<std::size_t> index =
        PatchIndex(target, patches.rows[i], patches.columns[i]);
    if (!index) return false;
    chosen.push_back(*index);
  }
  for (int c = 0; c < 3; ++c) {
    // The end points anchor the curve where no grey patch reaches.
    std::vector<std::pair<double, double>> points{{0, 0}, {1, 1}};
    for (std::size_t index : chosen) {
      const auto rgb = ReferenceRgb(target, target.references[index], workingSpace);
      if (!rgb || (*rgb)[kGreen] == 0) continue;  // it would only repeat (0, 0)
      points.emplace_back(target.sampledDevice[index][c], (*rgb)[c]);
    }
    std::sort(points.begin(), points.end());
    // The spline takes rising abscissae: of equal samples the first counts.
    std::vector<double> xs, ys;
    for (const auto& [x, y] : points) {
      // Sorting put the lower reference first among equal samples, so of (0.4, 0.30) and (0.4,
      // 0.35) the former stays. Likewise a patch sampled at exactly 1 with reference 0.95
      // displaces the (1, 1) anchor.
      if (!xs.empty() && x <= xs.back()) continue;
      if (x > 1) break;
      xs.push_back(x);
      ys.push_back(y);
    }
    if (xs.back() < 1) {
      xs.push_back(1);
      ys.push_back(1);
    }
    std::vector<double>& curve = target.toneCurves[c];
    curve.assign(kCalibrationToneEntries, 0.0);
    SplineTableDouble(xs, ys, curve, true);
  }
  for (DeviceTriple& sample : target.sampledDevice) {
    for (int c = 0; c < 3; ++c) {
      const std::vector<double>& curve = target.toneCurves[c];
      // Linear interpolation between neighbouring entries: a quarter of the way from 0.40 to 0.44
      // gives 0.41. The clamp keeps the index inside the table, and a sample of 1 lands on the
      // last entry, where j must not run past the end.
      const double at = std::clamp(sample[c], 0.0, 1.0) * (kCalibrationToneEntries - 1);
      const auto i = static_cast<std::size_t>(at);
      const std::size_t j = std::min(i + 1, curve.size() - 1);
      sample[c] = curve[i] + (curve[j] - curve[i]) * (at - static_cast<double>(i));
    }
  }
  return true;
}

}  // namespace vq
