/*
 * Runs the grey preset combo on a real Win32 combo box and a preset store in a scratch folder. Two
 * presets are saved first, then the list is filled, matched and used to pick one. The combo works
 * on the local settings and a counting callback, so its effects show there.
 */
#include "tone/grey_preset_combo.h"

#include <doctest/doctest.h>

#include "core/module_instance.h"
#include "core/scratch_folder.h"
#include "tone/grey_presets.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

GreyLightnessDefaults Factors(double red, double green, double blue) {
  GreyLightnessDefaults s = DefaultGreyLightness();
  s.version = static_cast<std::int32_t>(GreyConversionMode::Factors);
  s.redWeight = red;
  s.greenWeight = green;
  s.blueWeight = blue;
  return s;
}

// Says yes to replacing a preset. The two names saved here differ, so the result does not hang on
// this answer.
bool Keep(void*, const std::string&) { return true; }

// The parent must be declared first, because members are initialised in that order and the combo
// is created as its child. Destroying the parent destroys the combo with it.
struct Window {
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 200, nullptr, nullptr,
                                nullptr, nullptr);
  HWND combo = CreateWindowExA(
      0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_GREY_PRESET_COMBO)), nullptr, nullptr);
  ~Window() { DestroyWindow(parent); }
};

// Positions count from 1: of four entries, the last is at 4.
std::string Text(HWND dialog, int position) {
  char text[256] = {};
  ComboGetItemText(dialog, IDC_GREY_PRESET_COMBO, position, text);
  return text;
}

TEST_CASE("the grey preset combo lists, matches and applies presets") {
  test::ScratchFolder folder;
  UniqueResourceFile store{OpenOrCreateFile(folder.File("Prefs").c_str()), StoreKind::Own};
  REQUIRE(SaveGreyPresetRecord(store.Get(), Factors(0.5, 0.25, 0.25), "Warm", Keep, nullptr) ==
          GreyPresetSaveResult::Saved);
  REQUIRE(SaveGreyPresetRecord(store.Get(), Factors(0.2, 0.7, 0.1), "Green", Keep, nullptr) ==
          GreyPresetSaveResult::Saved);

  Window window;
  GreyLightnessDefaults settings = Factors(0.3, 0.59, 0.11);
  int applied = 0;
  GreyPresetCombo combo{window.parent, ModuleInstance(), store.Get(), &settings,
                        [&] { ++applied; }};
  FillGreyPresetCombo(combo);
  REQUIRE(ComboGetCount(window.parent, IDC_GREY_PRESET_COMBO) == 4);
  CHECK(Text(window.parent, 1) == "Green");  // sorted by name
  CHECK(Text(window.parent, 3) == "<Delete...>");
  CHECK(Text(window.parent, 4) == "<Save...>");
  // The weights 0.3, 0.59 and 0.11 equal neither preset, so the selection falls on the last entry.
  MatchGreyPreset(combo);
  CHECK(ComboGetSelection(window.parent, IDC_GREY_PRESET_COMBO) == 4);  // none equal

  // Position 2 is "Warm", since "Green" sorts before it although it was saved later.
  ComboSetSelection(window.parent, IDC_GREY_PRESET_COMBO, 2);
  HandleGreyPresetCombo(combo);
  CHECK(applied == 1);
  CHECK(settings.redWeight == 0.5);
  MatchGreyPreset(combo);
  CHECK(ComboGetSelection(window.parent, IDC_GREY_PRESET_COMBO) == 2);
}

}  // namespace
}  // namespace vq
