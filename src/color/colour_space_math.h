#pragma once
// The RGB working space and its fixed-point conversion to and from CIE Lab. The space is a
// gamma and four chromaticities (from presets, the host's monitor description or the internal
// profile); the conversion tables are shared and reference-counted, so every user brackets its
// work with AcquireLabTables and ReleaseLabTables. A second acquisition with another gamma
// shares the encode and decode tables of the first until all references are released.
#include <array>
#include <cstdint>

namespace vq {

struct OptionsRecord;

// Gamma and red x, y, green x, y, blue x, y, white x, y.
struct WorkingSpaceDescription {
  float gamma;
  float chromaticities[8];
};

void SetPrimariesByType(WorkingSpaceDescription& space, int type);
void SetWhitePointByType(WorkingSpaceDescription& space, int type);

// Where the working space comes from at set-up: the host's monitor (16.16 fixed values; gamma
// 0 = none) and the internal profile's gamma, white and colorants when it can be read.
struct MonitorDescription {
  std::int32_t gamma;
  std::int32_t chromaticities[8];
};
struct ProfileWorkingSpace {
  bool available = false;  // false when the profile is not named or does not open
  double gamma = 0.0;
  bool whiteRead = false;
  double whiteXyz[3] = {};
  bool colorantRead[3] = {};
  double colorants[3][3] = {};  // XYZ of red, green, blue
  double illuminant[3] = {0.96417, 1.0, 0.82487};
};
// Gamma 1.8, primaries 3, white 4; then the monitor when described; then the profile. Each
// stage is undone when it fails. True when the profile supplied the description.
[[nodiscard]] bool SetupColourSpaces(WorkingSpaceDescription& space,
                                     const MonitorDescription* monitor,
                                     const ProfileWorkingSpace& profile);

// The description the conversions use (copied from the options by the caller).
void SetConversionWorkingSpace(const WorkingSpaceDescription& space);
// Its linear RGB to XYZ relative to its white (white gives 1, 1, 1), row-major, as the
// conversions reckon it; reads the description only, the shared tables stay as they are.
[[nodiscard]] std::array<double, 9> WorkingSpaceRelativeXyz();
void AcquireLabTables(double gamma);
void ReleaseLabTables();

// In place: three planes of n bytes per row (planes n apart, rows 3n apart) become L, a, b
// (a and b signed -127..127 or offset by 128).
void ConvertRgbToLabPlanar8(std::uint8_t* rows, std::int32_t rowCount, std::int32_t n,
                            bool isSigned);
void ConvertRgbRowToLab(const std::uint8_t* source, std::uint16_t* destination, std::int32_t count,
                        std::int32_t sourcePixelStep, std::int32_t sourcePlaneStep,
                        std::int32_t destinationPixelStep, std::int32_t destinationPlaneStep);
void ConvertLabRowToRgb8(const std::uint8_t* source, std::uint8_t* destination, std::int32_t count,
                         std::int32_t sourcePixelStep, std::int32_t sourcePlaneStep,
                         std::int32_t destinationPixelStep, std::int32_t destinationPlaneStep);
void ConvertLab16RowToRgb8(const std::uint16_t* source, std::uint8_t* destination,
                           std::int32_t count, std::int32_t sourcePixelStep,
                           std::int32_t sourcePlaneStep, std::int32_t destinationPixelStep,
                           std::int32_t destinationPlaneStep);
void ConvertWorkingRow16(const std::uint16_t* source, std::uint16_t* destination,
                         std::int32_t count, std::int32_t sourcePixelStep,
                         std::int32_t sourcePlaneStep, std::int32_t destinationPixelStep,
                         std::int32_t destinationPlaneStep, bool isSigned);

void RgbToXyzPoint(const double rgb[3], double xyz[3]);
void XyzToRgbPoint(const double xyz[3], double rgb[3], bool* outOfRange = nullptr);
void XyzToLabPoint(const double xyz[3], double lab[3]);
void LabToXyzPoint(const double lab[3], double xyz[3]);
void ConvertRgbToLabPoint(const double rgb[3], double lab[3]);
void ConvertLabToRgbPoint(const double lab[3], double rgb[3]);

// Per channel (a x b + 127) >> 8.
void MultiplyRowChannels(const std::uint8_t* source, const std::uint8_t factors[3],
                         std::uint8_t* destination, std::int32_t count, std::int32_t pixelStep,
                         std::int32_t planeStep);
void GreyToRgbRow8(const std::uint8_t* grey, std::uint8_t* rgb, std::int32_t count,
                   std::int32_t greyStep, std::int32_t pixelStep, std::int32_t planeStep);
void InvertedGreyToRgbRow8(const std::uint8_t* grey, std::uint8_t* rgb, std::int32_t count,
                           std::int32_t greyStep, std::int32_t pixelStep, std::int32_t planeStep);
// Zero every channel whose mask bit (0x1 first) is clear; the number of kept channels.
std::int32_t ClearTripletChannels(std::uint8_t* buffer, std::int32_t count, std::uint32_t keepMask);
std::int32_t ClearQuadChannels(std::uint8_t* buffer, std::int32_t count, std::uint32_t keepMask);

void BuildGammaTable8(double gamma, std::int32_t count, std::uint8_t* out);

void MultiplyMatrixVector(const float m[9], const float v[3], float out[3]);
// Byte offset (x 3) of a patch of a rows x columns chart after rotation 0..3.
[[nodiscard]] std::int32_t OrientedPatchOffset(std::int32_t index, std::int32_t rows,
                                               std::int32_t orientation, std::int32_t columns);

}  // namespace vq
