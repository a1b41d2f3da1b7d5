#pragma once
// A decoded camera raw image: linear camera RGB in 16 bits (gamma 1.0) with the colour
// description its file carries, ready for development. Black is 0 and the sensor's white
// level is 65535: the file's black and white levels and its linearisation are already applied.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raw/sample_buffer.h"

namespace vq {

using RawMatrix3 = std::array<double, 9>;  // row-major 3 x 3
using RawVector3 = std::array<double, 3>;

// Light sources as calibration illuminants name them (the EXIF light-source codes).
enum class RawIlluminant : std::uint16_t {
  Unknown = 0,
  Daylight = 1,
  Fluorescent = 2,
  Tungsten = 3,
  Flash = 4,
  FineWeather = 9,
  CloudyWeather = 10,
  Shade = 11,
  DaylightFluorescent = 12,
  DayWhiteFluorescent = 13,
  CoolWhiteFluorescent = 14,
  WhiteFluorescent = 15,
  WarmWhiteFluorescent = 16,
  StandardA = 17,
  StandardB = 18,
  StandardC = 19,
  D55 = 20,
  D65 = 21,
  D75 = 22,
  D50 = 23,
  IsoStudioTungsten = 24,
  Other = 255,
};

// The matrices the maker measured under one illuminant. Matrices with fewer than three
// colour channels are not kept.
struct RawCalibration {
  RawIlluminant illuminant = RawIlluminant::Unknown;
  std::optional<RawMatrix3> colorMatrix;        // XYZ to reference camera space
  std::optional<RawMatrix3> forwardMatrix;      // white-balanced camera space to XYZ (D50)
  std::optional<RawMatrix3> cameraCalibration;  // reference camera to this camera; identity if none
};

enum class CfaColour : std::uint8_t { Red = 0, Green = 1, Blue = 2 };

// The colour-filter layout the sensor had before demosaicing (none for linear images).
struct CfaLayout {
  static constexpr int kMaxRepeat = 8;
  std::uint8_t rows = 0;  // repeat size of the pattern
  std::uint8_t columns = 0;
  std::array<CfaColour, kMaxRepeat * kMaxRepeat> colours{};  // row after row
  [[nodiscard]] CfaColour At(std::uint32_t row, std::uint32_t column) const {
    return colours[(row % rows) * columns + column % columns];
  }
};

// EXIF orientation: how the stored rows are to be turned for display.
enum class RawOrientation : std::uint8_t {
  Normal = 1,
  MirrorHorizontal = 2,
  Rotate180 = 3,
  MirrorVertical = 4,
  Transpose = 5,
  Rotate90Clockwise = 6,
  Transverse = 7,
  Rotate90CounterClockwise = 8,
};

struct RawColourInfo {
  std::array<RawCalibration, 2> calibrations{};  // the first, and the second when present
  int calibrationCount = 0;
  RawVector3 analogBalance{1.0, 1.0, 1.0};
  std::optional<RawVector3> asShotNeutral;             // camera-space values of neutral
  std::optional<std::array<double, 2>> asShotWhiteXY;  // chromaticity of the scene white
  double baselineExposure = 0.0;                       // in stops
};

struct RawImage {
  std::uint32_t width = 0;  // after the default crop
  std::uint32_t height = 0;
  SampleBuffer<std::uint16_t> rgb;  // width x height pixels of R, G, B, rows top first, unrotated
  std::optional<CfaLayout> cfa;     // the mosaic the image was demosaiced from
  std::uint32_t cfaOriginRow = 0;   // where the crop began in the mosaic: the pattern's phase
  std::uint32_t cfaOriginColumn = 0;
  RawOrientation orientation = RawOrientation::Normal;
  std::string make;
  std::string model;        // the unique camera model when the file gives one
  double blackLevel = 0.0;  // the file's levels (mean black), for information: already applied
  double whiteLevel = 65535.0;
  RawColourInfo colour;

  [[nodiscard]] const std::uint16_t* Pixel(std::uint32_t x, std::uint32_t y) const {
    return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3;
  }
};

}  // namespace vq
