#pragma once
// Profiles that the system writes itself: the identity Lab profile behind every transform into
// or out of CIE Lab, and calibration profiles exported as RGB input profiles (ICC 2.1). Tags are
// built here as big-endian element bytes, ready for SetProfileElement; ramps and grids feed the
// lookup-table elements and the output tables.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "color/colour_service.h"
#include "color/icc_profile_data.h"

namespace vq {

class ColourMatrix3x3;
struct LockedFlag;

// D50 as the header and 'wtpt' carry it (0.96417, 1.0, 0.82487 x 65536, + 0.5, truncated).
inline constexpr std::int32_t kD50Fixed[3] = {0x0000F6D4, 0x00010000, 0x0000D32B};
// The curve value written when no gamma above 0 is known (about 1.8).
inline constexpr std::uint16_t kDefaultTrcValue = 460;

// The header of an exported input profile: 'Lino' 2.1 'scnr' RGB -> Lab, local time, 'acsp',
// 'MSFT', D50; the first attribute word is 1 for transparency originals.
void FillProfileHeader(ProfileHeader& header, bool transparency);

// textDescriptionType: count = length + 1, the text with its terminator, 12 zero bytes.
[[nodiscard]] std::vector<std::uint8_t> BuildDescTag(const std::string& text);
// textType: the text without a terminator.
[[nodiscard]] std::vector<std::uint8_t> BuildTextTag(const std::string& text);
[[nodiscard]] std::vector<std::uint8_t> BuildXyzTag(const std::int32_t xyz[3]);
// curveType of one u8Fixed8Number gamma.
[[nodiscard]] std::vector<std::uint8_t> BuildGammaCurveTag(std::uint16_t gamma8Fixed8);

// A lut16Type element (three inputs and outputs) in host order.
struct Lut16Tag {
  std::uint8_t inputChannels = 0;
  std::uint8_t outputChannels = 0;
  std::uint8_t gridPoints = 0;
  std::uint16_t inputEntries = 0;
  std::uint16_t outputEntries = 0;
  std::vector<std::uint16_t> inputTables;   // 3 x inputEntries
  std::vector<std::uint16_t> colourTable;   // gridPoints^3 x 3, first channel slowest
  std::vector<std::uint16_t> outputTables;  // 3 x outputEntries
};
inline constexpr Status kLutChannelError{StatusCode::Unsupported};
// Identity tables and grid; kLutChannelError (and an empty tag) unless channels is 3.
[[nodiscard]] Status InitLut16Tag(std::uint16_t inputEntries, Lut16Tag& tag, std::uint8_t channels,
                                  std::uint8_t gridPoints, std::uint16_t outputEntries);
[[nodiscard]] std::vector<std::uint8_t> SerialiseLut16Tag(const Lut16Tag& tag);

enum class ConnectionSpace : std::uint32_t { Lab = 0x4C616220, Xyz = 0x58595A20 };

// Per-channel input shaping of a calibration table.
struct CubeInputCurves {
  bool breakpoints = false;                  // piecewise-linear fit of each channel
  std::span<const std::uint16_t> curves[3];  // else a curve per channel, or empty for a ramp
  std::uint32_t curveRange = 65536;
};
// The calibration cube (g^3 points of three doubles, first axis slowest) as a lut16Type of 256
// input entries and two output entries. Lab points: L 0..1, a and b -1..1; XYZ points relative
// to `white`. False for another connection space or a cube of fewer than 2 points per axis.
// The breakpoint tables come from `piecewise` (channel 1..3, 256 entries) when set.
using PiecewiseTableBuilder = void (*)(std::uint16_t* table, std::int32_t entries, int channel,
                                       std::int32_t maximum);
[[nodiscard]] bool BuildLut16FromCube(ConnectionSpace space, std::span<const double> cube,
                                      std::uint8_t gridPoints, const double white[3],
                                      const CubeInputCurves& curves,
                                      PiecewiseTableBuilder piecewise, Lut16Tag& tag);

// Ramps and grids; value + 0.5 truncated in single precision. A builder asked for more points
// than its limit leaves the output empty.
[[nodiscard]] std::vector<std::uint8_t> BuildRamp8(std::uint32_t n);
[[nodiscard]] std::vector<std::uint16_t> BuildRamp16(std::uint32_t n);
[[nodiscard]] std::vector<std::uint16_t> BuildRamp10(std::uint32_t n);
[[nodiscard]] std::vector<std::uint32_t> BuildLabGrid10(std::uint32_t n);  // n <= 255, L slowest
[[nodiscard]] std::vector<std::uint8_t> BuildRgbGrid8(std::uint32_t n);    // quads c0, c1, c2, 255
[[nodiscard]] std::vector<std::uint8_t> BuildBlackRamp8(std::uint32_t n);  // quads 255, 255, 255, k
[[nodiscard]] std::vector<std::uint16_t> BuildRgbGrid16(std::uint32_t n);  // triplets
// Each packed 10-bit Lab value to three bytes v >> 22, v >> 12, v >> 2.
void UnpackLab10ToBytes(std::span<const std::uint32_t> packed, std::uint8_t* bytes);

// A new identity Lab profile held in memory (read-write); null when it cannot be built.
[[nodiscard]] UniqueProfile BuildLabProfile();

// What an exported calibration profile holds.
struct CalibrationProfileContent {
  std::span<const double> cube;  // g^3 x 3
  std::uint8_t gridPoints = 0;
  bool lab = false;    // connection space Lab, else XYZ
  double gamma = 0.0;  // of the TRC tags; 460 is written when not above 0
  bool transparency = false;
  std::string description;
  const ColourMatrix3x3* workingSpace = nullptr;  // Lab corners to XYZ colorants
  CubeInputCurves curves;
  PiecewiseTableBuilder piecewise = nullptr;
};
// Writes the profile to `path` beside any existing file and then replaces it, so a failure
// leaves the old file as it was. False on any failure (also for a read-only file).
[[nodiscard]] bool WriteCalibrationProfile(const CalibrationProfileContent& content,
                                           const std::string& path);

// A converter between the RGB space of the three colorants and XYZ (null when memory is short).
[[nodiscard]] ColourMatrix3x3* NewMatrixFromColorants(const float red[3], const float green[3],
                                                      const float blue[3], float rgbFullScale,
                                                      float xyzFullScale, LockedFlag* cancel);

}  // namespace vq
