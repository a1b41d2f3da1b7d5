/*
 * Gives typed access to the two matrices embedded in the settings record, and builds on it the
 * active flag, the comparison with a preset and the taking over of preset values. The mode in
 * `version` decides which values count; the values of the other modes stay in the record unused.
 * Matrices are handed out as copies, so a change takes effect only once it is written back.
 */
#include "tone/grey_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace vq {
namespace {

// Byte positions of the matrices inside the 4,056-byte record.
constexpr std::size_t kSixColourOffset = 32;
constexpr std::size_t kTwelveSectorOffset = 376;
// These checks stop the build if a change to the record or to a matrix size would make a matrix
// run into a run-time handle.
static_assert(kSixColourOffset + sizeof(SixColourMatrix) <=
              offsetof(GreyLightnessDefaults, runHandleA));
static_assert(kTwelveSectorOffset >= offsetof(GreyLightnessDefaults, reserved112) &&
              kTwelveSectorOffset + sizeof(TwelveSectorMatrix) <=
                  offsetof(GreyLightnessDefaults, runHandleB));

// The bytes are copied rather than accessed through a cast pointer, which avoids alignment and
// aliasing trouble. The length comes from the matrix type, so type and offset must belong
// together.
template <typename Matrix>
Matrix ReadMatrix(const GreyLightnessDefaults& settings, std::size_t offset) {
  Matrix matrix{};
  std::memcpy(matrix.data(), reinterpret_cast<const unsigned char*>(&settings) + offset,
              sizeof(matrix));
  return matrix;
}

template <typename Matrix>
void WriteMatrix(GreyLightnessDefaults& settings, std::size_t offset, const Matrix& matrix) {
  std::memcpy(reinterpret_cast<unsigned char*>(&settings) + offset, matrix.data(), sizeof(matrix));
}

template <typename Matrix>
bool AnyNonZero(const Matrix& matrix) {
  return std::any_of(matrix.begin(), matrix.end(), [](std::int16_t v) { return v != 0; });
}

}  // namespace

SixColourMatrix ReadSixColourMatrix(const GreyLightnessDefaults& settings) {
  return ReadMatrix<SixColourMatrix>(settings, kSixColourOffset);
}
void WriteSixColourMatrix(GreyLightnessDefaults& settings, const SixColourMatrix& matrix) {
  WriteMatrix(settings, kSixColourOffset, matrix);
}
TwelveSectorMatrix ReadTwelveSectorMatrix(const GreyLightnessDefaults& settings) {
  return ReadMatrix<TwelveSectorMatrix>(settings, kTwelveSectorOffset);
}
void WriteTwelveSectorMatrix(GreyLightnessDefaults& settings, const TwelveSectorMatrix& matrix) {
  WriteMatrix(settings, kTwelveSectorOffset, matrix);
}

bool ComputeGreyConversionActive(const GreyLightnessDefaults& settings) {
  switch (static_cast<GreyConversionMode>(settings.version)) {
    case GreyConversionMode::Factors:
      return true;
    case GreyConversionMode::SixColour:
      return AnyNonZero(ReadSixColourMatrix(settings));
    case GreyConversionMode::TwelveSector:
      return AnyNonZero(ReadTwelveSectorMatrix(settings));
  }
  // `version` is a plain number in the record, so it can hold a value outside the enumeration;
  // such a mode ends up here as inactive.
  return false;
}

void UpdateGreyConversionActive(GreyLightnessDefaults& settings) {
  settings.flag = ComputeGreyConversionActive(settings) ? 1 : 0;
}

// The preset's own mode is not looked at: one saved in Factors mode matches settings in SixColour
// mode if the six-colour matrices are equal.
bool GreyPresetMatches(const GreyLightnessDefaults& settings, const GreyLightnessDefaults& preset) {
  switch (static_cast<GreyConversionMode>(settings.version)) {
    case GreyConversionMode::Factors:
      // Exact comparison works for an applied preset because ApplyGreyPresetValues copies the
      // weights unchanged.
      return settings.redWeight == preset.redWeight && settings.greenWeight == preset.greenWeight &&
             settings.blueWeight == preset.blueWeight;
    case GreyConversionMode::SixColour:
      return ReadSixColourMatrix(settings) == ReadSixColourMatrix(preset);
    case GreyConversionMode::TwelveSector:
      return ReadTwelveSectorMatrix(settings) == ReadTwelveSectorMatrix(preset);
  }
  return false;
}

// All three groups are taken whatever the mode, so the preset's values are also there after a
// later change of mode.
void ApplyGreyPresetValues(GreyLightnessDefaults& settings, const GreyLightnessDefaults& preset) {
  settings.redWeight = preset.redWeight;
  settings.greenWeight = preset.greenWeight;
  settings.blueWeight = preset.blueWeight;
  WriteSixColourMatrix(settings, ReadSixColourMatrix(preset));
  WriteTwelveSectorMatrix(settings, ReadTwelveSectorMatrix(preset));
  // Has to come last, since the flag depends on the matrices just written.
  UpdateGreyConversionActive(settings);
}

}  // namespace vq
