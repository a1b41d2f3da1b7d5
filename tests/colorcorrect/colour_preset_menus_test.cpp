/*
 * Drives the colour preset combo and menu commands through real but hidden windows and a
 * preferences file in a scratch folder. FillPresetCombo lists the stored records,
 * SelectMatchingPreset finds the entry equal to the current matrix, and choosing a preset writes
 * the fixture's matrix and calls refresh once. Combo positions count from 1.
 */
#include "colorcorrect/colour_preset_menus.h"

#include <doctest/doctest.h>

#include <string>

#include "core/file_handle.h"
#include "core/scratch_folder.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

struct PageFixture {
  // Members are destroyed in reverse order, so the file handle closes before the folder goes; keep
  // folder first.
  test::ScratchFolder folder;
  UniqueFileHandle file{OpenOrCreateFile(folder.File("prefs.prf").c_str())};
  TwelveColourMatrix matrix{};
  HWND parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                nullptr, nullptr);
  // For a child window the menu argument carries the control id, by which the combo helpers find
  // it.
  HWND combo = CreateWindowExA(
      0, "COMBOBOX", "", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 200, 200, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(IDC_COLOUR_PRESET_COMBO)), nullptr, nullptr);
  ColourPresetPage page;
  int refreshed = 0;
  PageFixture() {
    REQUIRE(file);
    REQUIRE(combo != nullptr);
    page.dialog = parent;
    page.module = GetModuleHandleA(nullptr);
    page.preferences = {file.Get(), StoreKind::Own};
    page.matrix = matrix;
    page.refresh = [this] { ++refreshed; };
  }
  // Destroying the parent destroys its child combo too.
  ~PageFixture() { DestroyWindow(parent); }
  std::string Item(int position) const {
    char text[256] = {};
    ComboGetItemText(parent, IDC_COLOUR_PRESET_COMBO, position, text);
    return text;
  }
};

TEST_CASE("the preset combo lists presets before its actions and selects the matching one") {
  PageFixture f;
  FillPresetCombo(f.page);
  SelectMatchingPreset(f.page);
  REQUIRE(ComboGetCount(f.parent, IDC_COLOUR_PRESET_COMBO) == 3);
  CHECK(f.Item(1) == "Import...");
  CHECK(f.Item(3) == "Save...");
  // With no preset to match, the selection rests on the last entry, "Save...".
  CHECK(ComboGetSelection(f.parent, IDC_COLOUR_PRESET_COMBO) == 3);

  TwelveColourMatrix warm{};
  warm[2 * 6 + 5] = 20;
  const ColourPresetRecord a = MakeTwelveColourPreset(TwelveColourMatrix{});
  const ColourPresetRecord b = MakeTwelveColourPreset(warm);
  REQUIRE(AddRecord(f.page.preferences, kTwelveColourPresetType, 128, &a, sizeof a, "Flat"));
  REQUIRE(AddRecord(f.page.preferences, kTwelveColourPresetType, 129, &b, sizeof b, "Warm"));
  FillPresetCombo(f.page);
  SelectMatchingPreset(f.page);
  CHECK(ComboGetCount(f.parent, IDC_COLOUR_PRESET_COMBO) == 5);
  CHECK(ComboGetSelection(f.parent, IDC_COLOUR_PRESET_COMBO) == 1);

  ComboSetSelection(f.parent, IDC_COLOUR_PRESET_COMBO, 2);
  RunPresetComboChoice(f.page);
  CHECK(f.matrix == warm);
  CHECK(f.refreshed == 1);
  SelectMatchingPreset(f.page);
  CHECK(ComboGetSelection(f.parent, IDC_COLOUR_PRESET_COMBO) == 2);
}

TEST_CASE("a per-colour preset command applies one sector and ignores other commands") {
  PageFixture f;
  TwelveColourMatrix values{};
  values[3 * 6 + 1] = 12;
  const ColourPresetRecord record = MakeColourPreset(values, 3);
  REQUIRE(AddRecord(f.page.preferences, ColourPresetType(3), 128, &record, sizeof record, "Mine"));
  // Filling with 4 shows how far the preset reaches: sector 3 is replaced whole, its zeros
  // included, while sector 2 keeps its 4.
  f.matrix.fill(4);
  CHECK(RunColourPresetCommand(f.page, MakeColourPresetCommand(3, 1)));
  CHECK(f.matrix[3 * 6 + 1] == 12);
  CHECK(f.matrix[3 * 6 + 0] == 0);
  CHECK(f.matrix[2 * 6 + 1] == 4);
  CHECK(f.refreshed == 1);
  CHECK_FALSE(RunColourPresetCommand(f.page, 40001));
  // The command belongs to the presets and counts as handled, but with no record behind it nothing
  // is refreshed.
  CHECK(RunColourPresetCommand(f.page, MakeColourPresetCommand(3, 2)));  // no such record
  CHECK(f.refreshed == 1);
}

}  // namespace
}  // namespace vq
