#pragma once
// The preset combo box of the grey conversion: the stored grey presets, then "<Delete...>"
// and "<Save...>"; choosing saves, deletes or applies, and the preset equal to the current
// settings stays selected.
#include <windows.h>

#include <functional>

#include "core/resource_file.h"
#include "tone/grey_settings.h"

namespace vq {

inline constexpr int IDC_GREY_PRESET_COMBO = 1624;

struct GreyPresetCombo {
  HWND dialog = nullptr;
  HMODULE module = nullptr;
  ResourceFile preferences;
  GreyLightnessDefaults* settings = nullptr;
  // After a preset was applied: rebuild the conversion, show the values, preview.
  std::function<void()> applied;
};

void FillGreyPresetCombo(const GreyPresetCombo& combo);
// Selects the first preset equal to the settings in their mode, else "<Save...>".
void MatchGreyPreset(const GreyPresetCombo& combo);
// Acts on the combo's new selection. The caller has taken its undo copy.
void HandleGreyPresetCombo(const GreyPresetCombo& combo);
// Asks for a name and stores the settings as a new preset; false when nothing was stored.
bool SaveGreyPreset(const GreyPresetCombo& combo);

}  // namespace vq
