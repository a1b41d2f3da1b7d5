/*
 * Builds the fixed preset list and looks entries up by position.
 */
#include "raw/white_balance_presets.h"

namespace vq {

// Returns a copy, or nothing for an index past the end.
std::optional<WhiteBalancePreset> WhiteBalancePresets::At(std::size_t index) const {
  if (index >= presets_.size()) {
    return std::nullopt;
  }
  return presets_[index];
}

WhiteBalancePresets StandardWhiteBalancePresets() {
  WhiteBalancePresets presets;
  // The names view string literals, so they outlive the list.
  presets.presets_ = {
      {"Daylight", 5500.0, 0.0}, {"Cloudy", 6500.0, 0.0},       {"Shade", 7500.0, 0.0},
      {"Tungsten", 2850.0, 0.0}, {"Fluorescent", 3800.0, 20.0}, {"Flash", 5500.0, 0.0},
  };
  return presets;
}

}  // namespace vq
