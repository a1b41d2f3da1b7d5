#pragma once
// The fit of an IT8 calibration: polynomial models from the target's device values to the
// reference XYZ of its patches, the grey row corrected through them, and the models
// evaluated on the 33 x 33 x 33 grid that becomes the calibration table.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "color/it8_calibration.h"
#include "core/poly_model.h"

namespace vq {

// A patch as a rectangle of the target's unit square (x across, y down).
struct UnitRect {
  double x = 0, y = 0, width = 0, height = 0;
};
inline constexpr double kPatchMargin = 0.25;

// Colour patch (row 1..12, column 1..22) of the IT8 layout, or patch (1-based) of the camera
// target's plain grid of `rows` x `columns` cells.
[[nodiscard]] UnitRect PatchRectIt8(int row, int column, bool cameraTarget = false,
                                    int rows = kCameraTargetRows,
                                    int columns = kCameraTargetColumns);
// Grey patch n (0 = GS0 .. 23 = GS23) of the IT8 layout's double-height grey strip.
[[nodiscard]] UnitRect PatchRectGreyRow(int n);

// One model per output X, Y and Z (divided by 100).
using It8ModelSet = std::array<std::unique_ptr<PolyModel>, 3>;

// Fits the models of the degrees from the patches whose reference is in use: from the first
// sampling, the second, or (camera-measured) the sampled device values raised to 1 / g1.
[[nodiscard]] bool FitSampleModels(const It8TargetData& target, int minDegree, int maxDegree,
                                   bool useSecondSampling, It8ModelSet* models);
// The mean CIE 1976 distance of the cubic models' Lab, read from the first or the second
// sampling, to the references' Lab; -1 without models.
[[nodiscard]] double MeanFitDeltaE(const It8TargetData& target, const It8ModelSet& models,
                                   bool useSecondSampling = false);
// The models on the grid: cubic, blended towards the quadratic (when given) where the two
// differ much at high chroma; X, Y, Z clamped to 0..1 (`clamp`) or 0..2.
[[nodiscard]] bool ComputeFittedTable(const It8TargetData& target, const It8ModelSet& cubic,
                                      const It8ModelSet* quadratic, bool neutral, bool clamp,
                                      std::vector<double>* table);
// Tone tables (three of n entries, 0..1) that take each channel of the grey row's first
// sampling to the device values at which the cubic models meet the references.
[[nodiscard]] bool CorrectGreyRowByModel(It8CalibrationData& data, const It8ModelSet& cubic, int n,
                                         std::array<std::vector<double>, 3>* tables);
// Second sampling = tables(first sampling), by linear interpolation; a copy without tables.
void ApplyToneTablesToSampling(It8TargetData& target,
                               const std::array<std::vector<double>, 3>* tables);

// The export's curves after a camera-target measurement: for each channel `length` 16-bit
// values of (maximum - 1) x curve(x^workingGamma)^(1 / g2). False without tone curves.
[[nodiscard]] bool BuildExportToneCurves(const It8TargetData& target, std::uint32_t maximum,
                                         int length, double workingGamma,
                                         std::array<std::vector<std::uint16_t>, 3>* curves);

// The input curve of an exported profile for a channel (0..2): the grey balance the
// measurement found, piecewise linear over the table's entries, 0..maximum.
void FillCalibrationBreakpoints(const It8CalibrationData& data, std::span<std::uint16_t> table,
                                int channel, std::int32_t maximum);

inline constexpr double kMaximumFitDeltaE = 6.0;
// The whole fit into the target's fitted table; false (the table unchanged) without XYZ
// references, when a fit fails or, for the IT8 layout, when the mean delta E is 6 or more.
// `meanDeltaE` receives the fit's mean delta E.
[[nodiscard]] bool FitCalibration(It8CalibrationData& data, double* meanDeltaE);

}  // namespace vq
