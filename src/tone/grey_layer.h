#pragma once
// The grey conversion in force: the settings record and the correction sets built from its
// matrices. The sets live here, not in the record, so a stored record never carries them.

#include <cstdint>

#include "colorcorrect/correction_layers.h"
#include "tone/grey_settings.h"

namespace vq {

class GreyConversionLayer {
 public:
  GreyConversionLayer() = default;
  ~GreyConversionLayer();
  GreyConversionLayer(const GreyConversionLayer&) = delete;
  GreyConversionLayer& operator=(const GreyConversionLayer&) = delete;

  [[nodiscard]] GreyLightnessDefaults& Settings() { return settings_; }
  [[nodiscard]] const GreyLightnessDefaults& Settings() const { return settings_; }

  // Frees both sets, rebuilds the one of the current mode and sets the active flag.
  void Build();
  [[nodiscard]] bool IsActive() const { return IsGreyConversionActive(settings_); }

  // The dialog's undo copy of the settings.
  [[nodiscard]] GreyLightnessDefaults& Snapshot() { return snapshot_; }

  // One pixel through the set of the current mode (six-colour or twelve-sector), no mask.
  void ApplySixColour(std::uint8_t* rgb);
  void ApplySixColour(std::uint16_t* rgb);
  void ApplyTwelveSector(std::uint8_t* rgb);
  void ApplyTwelveSector(std::uint16_t* rgb);

 private:
  GreyLightnessDefaults settings_ = DefaultGreyLightness();
  GreyLightnessDefaults snapshot_ = DefaultGreyLightness();
  SectorRecordSet six_;
  TwelveSectorSet twelve_;
};

// Settings -> undo copy; and the exchange of the two (a second undo redoes), which rebuilds
// the conversion.
void SaveGreySettingsSnapshot(GreyConversionLayer& layer);
void SwapGreySettingsSnapshot(GreyConversionLayer& layer);

}  // namespace vq
