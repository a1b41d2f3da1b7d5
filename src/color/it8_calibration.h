#pragma once
// The IT8 calibration: the correction matrix, grey table and patch table read from a
// calibration file (".itp", read only), the measurements and fit of a calibration run, and
// the grey-balance breakpoints that the tone tables take from them.
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vq {

inline constexpr int kCalibrationMatrixValues = 72;   // 12 hue sectors x R, G, B, C, M, Y
inline constexpr int kCalibrationGreyValues = 88;     // 22 steps x {R, G, B, target}
inline constexpr int kCalibrationPatchValues = 1584;  // 264 patches x 6
inline constexpr int kIt8Rows = 13;
inline constexpr int kIt8Columns = 22;
inline constexpr int kIt8Patches = kIt8Rows * kIt8Columns;
inline constexpr int kCameraTargetRows = 10;
inline constexpr int kCameraTargetColumns = 14;
inline constexpr int kFittedGrid = 33;
inline constexpr std::size_t kFittedValues =
    std::size_t{kFittedGrid} * kFittedGrid * kFittedGrid * 3;
inline constexpr int kCalibrationToneEntries = 65536;
inline constexpr char kCalibrationExtension[] = "itp";

struct It8PatchRef {
  bool inUse = false;
  double X = 0, Y = 0, Z = 0;
  double L = 0, a = 0, b = 0;
};

using DeviceTriple = std::array<double, 3>;

// Everything a calibration run measures and fits.
struct It8TargetData {
  std::int16_t channels = 3, secondChannels = 3, rows = kIt8Rows, columns = kIt8Columns;
  bool calibrationDone = false, fitData = false, referenceHasXyz = false, referenceHasLab = false;
  std::array<It8PatchRef, kIt8Patches> references{};
  std::array<DeviceTriple, kIt8Patches> firstSampling{};
  std::array<DeviceTriple, kIt8Patches> secondSampling{};
  std::int16_t tableChannels = 3, tableGrid = kFittedGrid;
  std::vector<double> fittedTable;  // 33^3 x R, G, B outputs, first axis slowest
  It8PatchRef lightEnd, darkEnd;
  DeviceTriple lightSample{}, darkSample{};
  double reserved = 0, inputExponent = 1.0, outputExponent = 1.0;
  bool cameraTarget = false, cameraMeasured = false;
  std::array<DeviceTriple, kIt8Patches> sampledDevice{};
  std::array<std::vector<double>, 3> toneCurves;  // 65,536 values in 0..1 each
  bool kodachrome = false;

  // The reset state's identity table has the header too; only a fit (from a run or a file)
  // makes it the calibration, so that a matrix-only file still reaches the 8-bit table.
  [[nodiscard]] bool HasFittedTable() const {
    return fitData && tableChannels == 3 && tableGrid == kFittedGrid &&
           fittedTable.size() == kFittedValues;
  }
};

// The tables of a calibration file and the target record.
struct It8CalibrationData {
  std::array<std::int16_t, kCalibrationMatrixValues> matrix{};
  std::array<std::int16_t, kCalibrationGreyValues> greyTable{};
  std::array<std::int16_t, kCalibrationPatchValues> patchTable{};
  It8TargetData target;
};

// Clears the record: layout of an IT8 or the camera target, identity fitted table, exponents,
// identity tone curves.
void ResetIt8TargetData(bool cameraTarget, It8TargetData* target);
// Grey-table entries first..last to their defaults (22 steps from 255 down to 0).
void ResetGreyTable(std::span<std::int16_t, kCalibrationGreyValues> table, int first, int last);
// The reset state: zero matrix and patches, default grey table, IT8 target layout.
void ResetCalibration(It8CalibrationData* data);
// Grid step s holds (s x 2048) / 65535, the last one 1.0.
void FillIdentityLutD(std::span<double> table);

// Parses a calibration file. On any failure (mark, version, counts, block header, length)
// `data` is left in the reset state and the result is false.
[[nodiscard]] bool ParseCalibrationFile(std::span<const std::uint8_t> file,
                                        It8CalibrationData* data);
// Reads `name` (with the extension added, else as given) from `folder` into `data`; names
// with a folder part are refused. False leaves the reset state.
[[nodiscard]] bool ReadCalibrationFile(const std::string& folder, const std::string& name,
                                       It8CalibrationData* data);

struct GreyCurvePoint {
  double x = 0, y = 0;
};
// The grey-balance curve of a channel (0..2) from (0, 0) to (xScale, yScale), at most
// `maximumPoints` points with x increasing; the darkest 3 (6 with `limitGammaSlope`) grey
// patches are skipped.
[[nodiscard]] std::vector<GreyCurvePoint> GreyCurvePoints(const It8CalibrationData& data,
                                                          int maximumPoints, double xScale,
                                                          double yScale, int channel,
                                                          bool limitGammaSlope);

// The calibration files of the folder as the user is offered them. Every name is pushed in
// front of the list: first the "*.itp" files without the extension, then the "QZprof*" files
// (".itp" dropped, other extensions kept), so the latter lead. Each enumeration is taken in
// name order.
[[nodiscard]] std::vector<std::string> ListCalibrationNames(const std::string& folder);

}  // namespace vq
