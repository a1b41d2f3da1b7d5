/*
 * Turns the measured patches of a colour target and their reference XYZ into a calibration table
 * on a device grid. FitCalibration drives the work: it fits a cubic and a quadratic model set and,
 * for a target that is not camera-measured, solves the grey row for corrected device values, sends
 * the sampling through the resulting tone tables and refits the cubic set. These steps hand data
 * on through the target's second sampling, so their order matters. Except for a camera target, the
 * mean delta E decides whether the grid is evaluated at all. Other functions place patches on the
 * target and fill curves for export.
 */
#include "color/it8_fit.h"

#include <algorithm>
#include <cmath>

#include "color/colour_space_math.h"
#include "core/small_matrix.h"

namespace vq {
namespace {

constexpr int kIt8CellsAcross = 24;
constexpr int kIt8CellsDown = 16;
// Index of the grey row in the patch arrays, right after colour rows 0 to 11. On the target itself
// the strip sits at cell row 14, hence the separate constant.
constexpr int kGreyRow = 12;
constexpr int kGreyStripTop = 14;
constexpr double kD50[3] = {0.96417, 1.0, 0.82487};
constexpr int kGreyTableEntries = 16384;
constexpr int kNewtonSteps = 3;
constexpr double kJacobianStep = 1e-6;
constexpr double kBlendFromDeltaE = 6.0, kBlendSpan = 12.0;
constexpr double kNoBlendChroma = 20.0, kFullBlendChroma = 40.0;
constexpr double kSkippedCameraValue = 0.1;

using Triple = std::array<double, 3>;

Triple Evaluate(const It8ModelSet& models, const Triple& device) {
  return {EvaluatePolyModel(*models[0], device), EvaluatePolyModel(*models[1], device),
          EvaluatePolyModel(*models[2], device)};
}

// Lab of XYZ (white Y = 1) against the D50 white.
Triple LabOfXyz(const Triple& xyz) {
  const double relative[3] = {xyz[0] / kD50[0], xyz[1] / kD50[1], xyz[2] / kD50[2]};
  Triple lab{};
  XyzToLabPoint(relative, lab.data());
  return lab;
}

double Distance(const Triple& a, const Triple& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                   (a[2] - b[2]) * (a[2] - b[2]));
}

// The device triple a patch is fitted from.
Triple FitInput(const It8TargetData& t, std::size_t patch, bool second) {
  if (t.cameraMeasured) {
    Triple v = t.sampledDevice[patch];
    for (double& c : v) c = std::pow(c, 1.0 / t.inputExponent);
    return v;
  }
  return second ? t.secondSampling[patch] : t.firstSampling[patch];
}

int PatchCount(const It8TargetData& t) { return std::clamp(t.rows * t.columns, 0, kIt8Patches); }

bool Complete(const It8ModelSet& models) {
  return std::all_of(models.begin(), models.end(), [](const auto& m) { return m != nullptr; });
}

// The grid's device value of step s: (s x 8) / 255, the last one 1.
double GridValue(int s) { return s < kFittedGrid - 1 ? s * 8 / 255.0 : 1.0; }

// 0 for a neutral device colour, rising to 1 as its channels part.
double Colourfulness(const Triple& device) {
  // (0.5, 0.5, 0.6) has the mean 0.533 and a root of summed squares of 0.082, which gives 0.82;
  // the cap at 1 is reached from a root of 0.1.
  const double mean = (device[0] + device[1] + device[2]) / 3;
  double sum = 0;
  for (double v : device) sum += (v - mean) * (v - mean);
  return std::min(10 * std::sqrt(sum), 1.0);
}

// The cubic result pulled towards the quadratic where they part by more than 6 at chroma.
Triple BlendModels(const Triple& cubic, const Triple& quadratic) {
  const Triple lab1 = LabOfXyz(cubic);
  const double dE = Distance(lab1, LabOfXyz(quadratic));
  if (dE <= kBlendFromDeltaE) return cubic;
  // A distance of 12 gives 6 / 12 = 0.5, and a cubic chroma of 30 halves that, so a quarter of the
  // quadratic result goes in.
  double w = (dE - kBlendFromDeltaE) / kBlendSpan;
  const double chroma = std::hypot(lab1[1], lab1[2]);
  if (chroma < kNoBlendChroma) {
    w = 0;
  } else if (chroma < kFullBlendChroma) {
    w *= (chroma - kNoBlendChroma) / (kFullBlendChroma - kNoBlendChroma);
  }
  // Capped after the chroma factor: a distance of 30 gives 2, which at chroma 30 still comes to
  // the full 1.
  w = std::min(w, 1.0);
  Triple out{};
  for (int c = 0; c < 3; ++c) out[c] = w * quadratic[c] + (1 - w) * cubic[c];
  return out;
}

// The table must not be empty, or size() - 1 wraps round. With 5 entries v = 0.6 falls at 2.4,
// which is 0.6 of entry 2 plus 0.4 of entry 3.
double Interpolate(const std::vector<double>& table, double v) {
  const double at = std::clamp(v, 0.0, 1.0) * static_cast<double>(table.size() - 1);
  const auto i = static_cast<std::size_t>(at);
  if (i + 1 >= table.size()) return table.back();
  const double f = at - static_cast<double>(i);
  return table[i] * (1 - f) + table[i + 1] * f;
}

// Device values at which the cubic models give `xyz`, by Newton steps from `start`; the start
// when the Jacobian is singular.
Triple SolveForDevice(const It8ModelSet& cubic, const Triple& xyz, const Triple& start) {
  Triple x = start;
  for (int step = 0; step < kNewtonSteps; ++step) {
    const Triple f = Evaluate(cubic, x);
    std::array<double, 9> jacobian{};
    // Forward differences: column c holds the change of X, Y and Z per unit of device channel c,
    // at the cost of three more evaluations a step.
    for (int c = 0; c < 3; ++c) {
      Triple moved = x;
      moved[c] += kJacobianStep;
      const Triple g = Evaluate(cubic, moved);
      for (int r = 0; r < 3; ++r) jacobian[r * 3 + c] = (g[r] - f[r]) / kJacobianStep;
    }
    std::array<double, 9> inverse{};
    // On a later step this returns the estimate reached so far, not the start.
    if (!Invert3x3(jacobian, inverse)) return x;
    for (int r = 0; r < 3; ++r) {
      double delta = 0;
      for (int c = 0; c < 3; ++c) delta += inverse[r * 3 + c] * (xyz[c] - f[c]);
      x[r] += delta;
    }
  }
  return x;
}

// A table of n entries through the points, linear between them and flat beyond.
std::vector<double> PiecewiseLinear(const std::vector<GreyCurvePoint>& points, int n) {
  // Needs at least one point, x in rising order because the segment only moves forward, and n of 2
  // or more for the division by n - 1.
  std::vector<double> table(static_cast<std::size_t>(n));
  std::size_t segment = 0;
  for (int i = 0; i < n; ++i) {
    const double x = i;
    while (segment + 2 < points.size() && points[segment + 1].x < x) ++segment;
    const GreyCurvePoint& a = points[segment];
    const GreyCurvePoint& b = points[std::min(segment + 1, points.size() - 1)];
    // Points sharing an x would divide by zero, so the first one's y is taken. Holding the
    // fraction to 0..1 keeps the curve flat outside the points.
    const double y =
        b.x > a.x ? a.y + (b.y - a.y) * std::clamp((x - a.x) / (b.x - a.x), 0.0, 1.0) : a.y;
    table[static_cast<std::size_t>(i)] = std::clamp(y, 0.0, n - 1.0) / (n - 1);
  }
  return table;
}

}  // namespace

// The rectangle is the middle half of its cell in each direction. A 1-based IT8 column indexes the
// 24 cells directly, leaving cell 0 free, so column 1 starts at 1.25 / 24; the camera grid has no
// such border and needs the - 1.
UnitRect PatchRectIt8(int row, int column, bool cameraTarget, int rows, int columns) {
  constexpr double m = kPatchMargin;
  if (cameraTarget) {
    return {(column - 1 + m) / columns, (row - 1 + m) / rows, (1 - 2 * m) / columns,
            (1 - 2 * m) / rows};
  }
  return {(column + m) / kIt8CellsAcross, (row + m) / kIt8CellsDown, (1 - 2 * m) / kIt8CellsAcross,
          (1 - 2 * m) / kIt8CellsDown};
}

UnitRect PatchRectGreyRow(int n) {
  constexpr double m = kPatchMargin;
  // n counts from 0, so the 24 grey patches fill the whole width. The strip covers cell rows 14
  // and 15, of which the margins leave 1.5 cells.
  return {(n + m) / kIt8CellsAcross, (kGreyStripTop + m) / kIt8CellsDown,
          (1 - 2 * m) / kIt8CellsAcross, (2 - 2 * m) / kIt8CellsDown};
}

bool FitSampleModels(const It8TargetData& target, int minDegree, int maxDegree,
                     bool useSecondSampling, It8ModelSet* models) {
  // Emptied first and filled only from `made` at the end, so a false result leaves all three null
  // rather than a mix.
  for (auto& model : *models) model.reset();
  It8ModelSet made;
  std::array<std::unique_ptr<SampleTable>, 3> tables;
  for (int c = 0; c < 3; ++c) {
    made[c] = CreatePolyModel(minDegree, maxDegree, 3);
    tables[c] = AllocSampleTable(kIt8Patches, 3);
    if (!made[c] || !tables[c]) return false;
  }
  for (int p = 0; p < PatchCount(target); ++p) {
    const auto patch = static_cast<std::size_t>(p);
    const It8PatchRef& reference = target.references[patch];
    if (!reference.inUse) continue;
    const Triple input = FitInput(target, patch, useSecondSampling);
    // Tested on the raw sample, before the power: 0.0003 x 255 = 0.08 is left out, 0.001 x 255 =
    // 0.26 is kept.
    if (target.cameraMeasured &&
        std::any_of(target.sampledDevice[patch].begin(), target.sampledDevice[patch].end(),
                    [](double v) { return v * 255 <= kSkippedCameraValue; })) {
      continue;
    }
    const double values[3] = {reference.X / 100, reference.Y / 100, reference.Z / 100};
    for (int c = 0; c < 3; ++c) {
      if (!AddSample(*tables[c], input, values[c])) return false;
    }
  }
  for (int c = 0; c < 3; ++c) {
    if (!SolvePolyModel(*made[c], *tables[c])) return false;
  }
  *models = std::move(made);
  return true;
}

double MeanFitDeltaE(const It8TargetData& target, const It8ModelSet& models,
                     bool useSecondSampling) {
  if (!Complete(models)) return -1;
  double sum = 0;
  int count = 0;
  for (int p = 0; p < PatchCount(target); ++p) {
    const auto patch = static_cast<std::size_t>(p);
    const It8PatchRef& reference = target.references[patch];
    if (!reference.inUse) continue;
    const Triple fitted = Evaluate(models, FitInput(target, patch, useSecondSampling));
    sum += Distance(LabOfXyz(fitted),
                    LabOfXyz({reference.X / 100, reference.Y / 100, reference.Z / 100}));
    ++count;
  }
  // Also -1 when no patch is in use, which FitCalibration treats as a failed fit.
  return count > 0 ? sum / count : -1;
}

bool ComputeFittedTable(const It8TargetData& target, const It8ModelSet& cubic,
                        const It8ModelSet* quadratic, bool neutral, bool clamp,
                        std::vector<double>* table) {
  if (!Complete(cubic) || (quadratic != nullptr && !Complete(*quadratic))) return false;
  std::vector<double> out(kFittedValues);
  // The models were fitted on samples raised to 1 / inputExponent. A grid value goes to
  // outputExponent and then to that same power, joined here in one exponent; BuildExportToneCurves
  // applies the opposite 1 / outputExponent.
  const double cameraExponent = target.outputExponent / target.inputExponent;
  const double top = clamp ? 1.0 : 2.0;
  std::size_t at = 0;
  // The value for b varies fastest: node (r, g, b) starts at ((r x 33 + g) x 33 + b) x 3.
  for (int r = 0; r < kFittedGrid; ++r) {
    for (int g = 0; g < kFittedGrid; ++g) {
      for (int b = 0; b < kFittedGrid; ++b) {
        Triple device{GridValue(r), GridValue(g), GridValue(b)};
        if (target.cameraMeasured) {
          for (double& v : device) v = std::pow(v, cameraExponent);
        }
        Triple xyz = Evaluate(cubic, device);
        if (quadratic != nullptr) xyz = BlendModels(xyz, Evaluate(*quadratic, device));
        if (neutral) {
          const double t = Colourfulness(device);
          for (int c = 0; c < 3; ++c) xyz[c] = t * xyz[c] + (1 - t) * device[c];
        }
        if (target.cameraMeasured) {
          // Neutrals become the mean of X, Y and Z times the D50 white, which brings their Lab a
          // and b to zero.
          const double t = Colourfulness(device);
          const double mean = (xyz[0] + xyz[1] + xyz[2]) / 3;
          for (int c = 0; c < 3; ++c) xyz[c] = (1 - t) * mean * kD50[c] + t * xyz[c];
        }
        // This case stores scaled Lab instead of XYZ, so a and b may be negative and `clamp` has
        // no effect.
        if (target.cameraMeasured && target.cameraTarget) {
          const Triple lab = LabOfXyz(xyz);
          out[at++] = std::clamp(lab[0] / 100, 0.0, 1.0);
          out[at++] = std::clamp(lab[1] / 128, -1.0, 1.0);
          out[at++] = std::clamp(lab[2] / 128, -1.0, 1.0);
        } else {
          for (double v : xyz) out[at++] = std::clamp(v, 0.0, top);
        }
      }
    }
  }
  *table = std::move(out);
  return true;
}

bool CorrectGreyRowByModel(It8CalibrationData& data, const It8ModelSet& cubic, int n,
                           std::array<std::vector<double>, 3>* tables) {
  It8TargetData& t = data.target;
  if (!Complete(cubic) || n < 2 || t.rows < kIt8Rows || t.columns < kIt8Columns) return false;
  for (int column = 0; column < kIt8Columns; ++column) {
    const auto patch = static_cast<std::size_t>(kGreyRow * kIt8Columns + column);
    const It8PatchRef& reference = t.references[patch];
    t.secondSampling[patch] = t.firstSampling[patch];
    if (!reference.inUse) continue;
    t.secondSampling[patch] = SolveForDevice(
        cubic, {reference.X / 100, reference.Y / 100, reference.Z / 100}, t.firstSampling[patch]);
  }
  // GreyCurvePoints can see the solved row only through the second sampling in `data`, so the row
  // must be written before this loop and cleared after it.
  for (int c = 0; c < 3; ++c) {
    const std::vector<GreyCurvePoint> points = GreyCurvePoints(data, 24, n, n - 1, c, false);
    (*tables)[c] = PiecewiseLinear(points, n);
  }
  t.secondSampling = {};
  return true;
}

void ApplyToneTablesToSampling(It8TargetData& target,
                               const std::array<std::vector<double>, 3>* tables) {
  for (int p = 0; p < kIt8Patches; ++p) {
    const auto patch = static_cast<std::size_t>(p);
    for (int c = 0; c < 3; ++c) {
      const double v = target.firstSampling[patch][c];
      target.secondSampling[patch][c] =
          tables != nullptr && !(*tables)[c].empty() ? Interpolate((*tables)[c], v) : v;
    }
  }
}

bool BuildExportToneCurves(const It8TargetData& target, std::uint32_t maximum, int length,
                           double workingGamma, std::array<std::vector<std::uint16_t>, 3>* curves) {
  // The checks come before any writing, so false leaves the curves alone. A length of 1 would
  // divide by zero, a maximum of 65536 still gives a top value of 65535 that fits 16 bits, and the
  // negated test also turns away a NaN gamma.
  if (length < 2 || maximum < 2 || maximum > 65536 || !(workingGamma > 0)) return false;
  for (const std::vector<double>& tone : target.toneCurves) {
    if (tone.size() < 2) return false;
  }
  for (int c = 0; c < 3; ++c) {
    std::vector<std::uint16_t>& out = (*curves)[c];
    out.resize(static_cast<std::size_t>(length));
    for (int k = 0; k < length; ++k) {
      const double v =
          Interpolate(target.toneCurves[c], std::pow(double(k) / (length - 1), workingGamma));
      // A maximum of 256 gives values 0 to 255. The lower bound of 0 keeps a negative curve value
      // from turning the power into NaN.
      const double value = (maximum - 1) * std::pow(std::max(v, 0.0), 1.0 / target.outputExponent);
      out[static_cast<std::size_t>(k)] =
          static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, long(maximum - 1)));
    }
  }
  return true;
}

// The second sampling is working space here: it is cleared and refilled on the way and not put
// back when a later step fails.
bool FitCalibration(It8CalibrationData& data, double* meanDeltaE) {
  It8TargetData& t = data.target;
  if (!t.referenceHasXyz) return false;
  It8ModelSet cubic, quadratic;
  if (!FitSampleModels(t, 1, 3, false, &cubic) || !FitSampleModels(t, 1, 2, false, &quadratic)) {
    return false;
  }
  if (!t.cameraMeasured) {
    std::array<std::vector<double>, 3> tones;
    if (!CorrectGreyRowByModel(data, cubic, kGreyTableEntries, &tones)) return false;
    ApplyToneTablesToSampling(t, &tones);
    if (!FitSampleModels(t, 1, 3, true, &cubic)) return false;
  }
  std::vector<double> table;
  // No delta E is computed for a camera target, so *meanDeltaE keeps what the caller had in it.
  if (t.cameraTarget) {
    if (!ComputeFittedTable(t, cubic, &quadratic, false, false, &table)) return false;
  } else {
    // The refitted models read the second sampling, so they are judged on it.
    const double deltaE = MeanFitDeltaE(t, cubic, !t.cameraMeasured);
    // Written before the test, so the caller can see the figure of a fit that is turned down.
    if (meanDeltaE != nullptr) *meanDeltaE = deltaE;
    if (deltaE < 0 || deltaE >= kMaximumFitDeltaE ||
        !ComputeFittedTable(t, cubic, &quadratic, false, false, &table)) {
      return false;
    }
  }
  t.fittedTable = std::move(table);
  return true;
}

void FillCalibrationBreakpoints(const It8CalibrationData& data, std::span<std::uint16_t> table,
                                int channel, std::int32_t maximum) {
  constexpr int kMaxGreyPoints = 24;
  const auto entries = static_cast<int>(table.size());
  const std::vector<GreyCurvePoint> points =
      GreyCurvePoints(data, kMaxGreyPoints, entries, maximum, channel, false);
  std::size_t k = 1;
  for (int i = 0; i < entries; ++i) {
    while (k + 1 < points.size() && points[k].x < i) ++k;
    const GreyCurvePoint& a = points[k - 1];
    const GreyCurvePoint& b = points[k];
    // Unlike in PiecewiseLinear, t is not held to 0..1: past the last point the last segment's
    // slope goes on until the clamp to 0..maximum. From (0, 0) to (100, 200), entry 25 gives 50.
    // At least two points are needed, as the loop starts between points[0] and points[1].
    const double t = b.x > a.x ? (i - a.x) / (b.x - a.x) : 0.0;
    const double value = a.y + t * (b.y - a.y);
    table[static_cast<std::size_t>(i)] =
        static_cast<std::uint16_t>(std::clamp(std::lround(value), 0L, long{maximum}));
  }
}

}  // namespace vq
