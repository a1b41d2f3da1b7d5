/*
 * Keeps the correction sets in step with the settings record: a build turns the current mode's
 * matrix into a set, and the apply methods run a pixel through it. Whoever changes the mode or a
 * matrix has to build again before applying, since the sets do not follow the record by
 * themselves.
 */
#include "tone/grey_layer.h"

#include <utility>

#include "colorcorrect/twelve_sector_set.h"

namespace vq {
namespace {
constexpr std::uint16_t kRgbStep = 3;
constexpr std::uint16_t kChannelDistance = 1;  // R, G, B next to each other
}  // namespace

GreyConversionLayer::~GreyConversionLayer() {
  FreeSelectiveLayer6(&six_);
  FreeSelectiveLayer12(&twelve_);
}

void GreyConversionLayer::Build() {
  // Cleared first, so that the early returns below, for a failed build or an unknown mode, leave
  // the conversion inactive.
  settings_.flag = 0;
  FreeSelectiveLayer6(&six_);
  FreeSelectiveLayer12(&twelve_);
  switch (static_cast<GreyConversionMode>(settings_.version)) {
    // Weights need no correction set, so both stay freed.
    case GreyConversionMode::Factors:
      break;
    case GreyConversionMode::SixColour: {
      const SixColourMatrix m = ReadSixColourMatrix(settings_);
      if (BuildSelectiveLayer6(m, &six_, nullptr, nullptr, false, kMaskRecordType, false,
                               nullptr) != 0) {
        return;
      }
      break;
    }
    case GreyConversionMode::TwelveSector: {
      const TwelveSectorMatrix m = ReadTwelveSectorMatrix(settings_);
      if (BuildMatrixLayer12(m, &twelve_, nullptr, nullptr, false, false, nullptr) != 0) return;
      break;
    }
    default:
      return;
  }
  // A set built from an all-zero matrix still ends up inactive here.
  UpdateGreyConversionActive(settings_);
}

// The pixel is both source and destination, so it is overwritten. Build fills this set in
// SixColour mode only.
void GreyConversionLayer::ApplySixColour(std::uint8_t* rgb) {
  ApplyColourMatrixRow8(rgb, rgb, six_.records, 1, kRgbStep, kChannelDistance, 0, 0, nullptr);
}
void GreyConversionLayer::ApplySixColour(std::uint16_t* rgb) {
  ApplyColourMatrixRow16(rgb, rgb, six_.records, 1, kRgbStep, kChannelDistance, 0, 0, nullptr);
}
void GreyConversionLayer::ApplyTwelveSector(std::uint8_t* rgb) {
  ApplySelectiveColourRow8(rgb, rgb, twelve_.entries, 1, kRgbStep, kChannelDistance, 0, 0, nullptr);
}
void GreyConversionLayer::ApplyTwelveSector(std::uint16_t* rgb) {
  ApplySelectiveColourRow16(rgb, rgb, twelve_.entries, 1, kRgbStep, kChannelDistance, 0, 0,
                            nullptr);
}

void SaveGreySettingsSnapshot(GreyConversionLayer& layer) { layer.Snapshot() = layer.Settings(); }

void SwapGreySettingsSnapshot(GreyConversionLayer& layer) {
  std::swap(layer.Snapshot(), layer.Settings());
  // The swap exchanges only the records; the sets still belong to the settings just put aside
  // until they are rebuilt.
  layer.Build();
}

}  // namespace vq
