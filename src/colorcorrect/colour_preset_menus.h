#pragma once
// The preset combo box of the selective colour dialog (whole corrections of the page shown)
// and the per-colour preset menu of the twelve- and the six-colour page.
#include <windows.h>

#include <functional>
#include <string>

#include "colorcorrect/selective_colour_presets.h"

namespace vq {

inline constexpr int IDC_COLOUR_PRESET_COMBO = 1030;

struct ColourPresetPage {
  HWND dialog = nullptr;
  HMODULE module = nullptr;
  ResourceFile preferences;
  std::string preferencesFolder;  // where the import dialog starts
  std::string deviceStorePath;    // the device store, never imported from
  const ColourPresetFamily* family = &TwelveColourPresets();
  std::span<std::int16_t> matrix;  // the matrix edited, as many values as the family's
  std::function<void()> refresh;   // after a preset was applied
};

// Presets in store order, then "Import...", "Delete..." and "Save...".
void FillPresetCombo(const ColourPresetPage& page);
// Selects the first preset equal to the matrix, or "Save..." when none is.
void SelectMatchingPreset(const ColourPresetPage& page);
// Acts on the combo's new selection: save, delete, import or apply.
void RunPresetComboChoice(const ColourPresetPage& page);
bool SaveWholeCorrectionPreset(const ColourPresetPage& page);
void ImportColourPresets(const ColourPresetPage& page);

// Pops up the presets of one sector at the cursor; a choice arrives as a command.
void ShowColourPresetMenu(const ColourPresetPage& page, int sector);
// Handles a command of that menu; false for other commands.
bool RunColourPresetCommand(const ColourPresetPage& page, std::int32_t command);
bool SaveColourPreset(const ColourPresetPage& page, int sector);
// Asks for the name; an existing record of that name is replaced only after Yes.
bool ConfirmPresetName(const ColourPresetPage& page, FourCC type, char* name);

}  // namespace vq
