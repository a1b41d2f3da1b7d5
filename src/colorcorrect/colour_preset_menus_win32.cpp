/*
 * Lists, applies, saves, deletes and imports colour presets kept as named records in the
 * preferences store. The combo box handles presets of the whole matrix, and the names it shows
 * serve as the preset list for matching and importing. The popup menu handles presets of one
 * sector: ShowColourPresetMenu puts the sector and record number into a command, and
 * RunColourPresetCommand takes them out when it arrives. Both ways of saving go through
 * ConfirmPresetName, and both ways of applying write to page.matrix and then call page.refresh.
 */
#include "colorcorrect/colour_preset_menus.h"

#include <array>
#include <cstring>
#include <vector>

#include "colorcorrect/resource_ids.h"
#include "core/file_handle.h"
#include "core/resource_ids.h"
#include "core/win32_handles.h"
#include "ui/alerts.h"
#include "ui/dialog_items.h"
#include "ui/message_ids.h"
#include "ui/file_dialogs.h"
#include "ui/record_lists.h"

namespace vq {
namespace {

constexpr int kActionItems = 3;  // "Import...", "Delete...", "Save..."

std::string LoadText(HMODULE module, int id) {
  char buffer[256] = {};
  const int n = LoadStringA(module, static_cast<UINT>(id), buffer, sizeof buffer);
  return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::string> PresetNames(const ColourPresetPage& page) {
  std::vector<std::string> names;
  // Combo positions count from 1 and the action items come last. A combo without presets gives
  // zero or less here, and so an empty list.
  const int count = ComboGetCount(page.dialog, IDC_COLOUR_PRESET_COMBO) - kActionItems;
  for (int position = 1; position <= count; ++position) {
    char text[256] = {};
    ComboGetItemText(page.dialog, IDC_COLOUR_PRESET_COMBO, position, text);
    names.emplace_back(text);
  }
  return names;
}

// The combo must be filled first, because the match is looked for among the names read back from
// it.
void Refill(const ColourPresetPage& page) {
  FillPresetCombo(page);
  SelectMatchingPreset(page);
}

void Applied(const ColourPresetPage& page) {
  if (page.refresh) page.refresh();
}

// The matrix when it is as long as the family's, else empty: nothing is read or written.
std::span<std::int16_t> Matrix(const ColourPresetPage& page) {
  return page.matrix.size() == page.family->Entries() ? page.matrix : std::span<std::int16_t>();
}

void DeleteOfType(const ColourPresetPage& page, FourCC type, std::uint16_t lowestId = 0) {
  DeleteRecordsRequest request;
  request.store = page.preferences;
  request.type = type;
  request.lowestId = lowestId;
  RunDeleteRecordsDialog(page.dialog, request);
}

}  // namespace

void FillPresetCombo(const ColourPresetPage& page) {
  ComboReset(page.dialog, IDC_COLOUR_PRESET_COMBO);
  std::vector<RecordSummary> records;
  if (ListRecords(page.preferences, page.family->wholeType, &records)) {
    for (const RecordSummary& r : records)
      ComboAddString(page.dialog, IDC_COLOUR_PRESET_COMBO, r.name);
  }
  // RunPresetComboChoice and PresetNames count these back from the end, so their order and number
  // must agree with both. If listing fails they are the only items.
  for (int id : {IDS_CORRECTION_PRESET_IMPORT, IDS_DELETE_ENTRY, IDS_CORRECTION_PRESET_SAVE}) {
    ComboInsertStringId(page.dialog, IDC_COLOUR_PRESET_COMBO, -1, id);
  }
  FitComboDropWidth(page.dialog, IDC_COLOUR_PRESET_COMBO);
}

void SelectMatchingPreset(const ColourPresetPage& page) {
  const int count = ComboGetCount(page.dialog, IDC_COLOUR_PRESET_COMBO);
  const std::span<std::int16_t> matrix = Matrix(page);
  const auto match = !matrix.empty() ? FindMatchingPreset(page.preferences, page.family->wholeType,
                                                          PresetNames(page), matrix)
                                     : std::nullopt;
  // The match counts from 0 and positions from 1: with five presets the count is 8, so match 0
  // selects position 1 and no match selects 8, "Save...".
  ComboSetSelection(page.dialog, IDC_COLOUR_PRESET_COMBO,
                    match ? static_cast<int>(*match) + 1 : count);
}

void RunPresetComboChoice(const ColourPresetPage& page) {
  const int count = ComboGetCount(page.dialog, IDC_COLOUR_PRESET_COMBO);
  const int position = ComboGetSelection(page.dialog, IDC_COLOUR_PRESET_COMBO);
  if (position < 1) return;
  // With five presets, 8 saves, 7 deletes, 6 imports and 1 to 5 apply.
  if (position == count) {
    (void)SaveWholeCorrectionPreset(page);
  } else if (position == count - 1) {
    DeleteOfType(page, page.family->wholeType);
    Refill(page);
  } else if (position == count - 2) {
    ImportColourPresets(page);
  } else if (!Matrix(page).empty()) {
    char name[256] = {};
    ComboGetItemText(page.dialog, IDC_COLOUR_PRESET_COMBO, position, name);
    if (ReadNamedPresetValues(page.preferences, page.family->wholeType, name, Matrix(page))) {
      Applied(page);
    }
  }
}

bool SaveWholeCorrectionPreset(const ColourPresetPage& page) {
  const std::span<std::int16_t> matrix = Matrix(page);
  if (matrix.empty()) return false;
  const FourCC type = page.family->wholeType;
  // The id is needed before the name, as the proposed name is made with it.
  const std::int32_t id = UniqueRecordId(page.preferences, type);
  char name[256] = {};
  const std::string proposed =
      ProposedPresetName(LoadText(page.module, IDS_NEW_CORRECTION_NAME), id);
  // strncpy leaves a cut name unterminated; the zeroed buffer ends it as long as
  // kRecordNameCapacity is below 256.
  std::strncpy(name, proposed.c_str(), kRecordNameCapacity);
  bool saved = false;
  if (ConfirmPresetName(page, type, name)) {
    saved = WritePresetValues(page.preferences, type, id, matrix, name).IsOk();
  }
  // Runs after a cancel too, so the selection leaves "Save..." when a preset equals the matrix.
  Refill(page);
  return saved;
}

void ImportColourPresets(const ColourPresetPage& page) {
  const std::string title = LoadText(page.module, IDS_SELECT_PREFERENCE_FILE);
  std::string filter = LoadText(page.module, IDS_PREFERENCE_FILES);
  // The filter is a description and a pattern, each ended by a zero, then one more zero that c_str
  // supplies.
  filter.push_back('\0');
  filter += LoadText(page.module, IDS_PREFERENCE_PATTERN);
  filter.push_back('\0');
  char path[MAX_PATH] = {};
  WORD nameOffset = 0;
  if (!RunOpenDialog(page.dialog, title.c_str(), filter.c_str(), page.preferencesFolder.c_str(),
                     path, sizeof path, &nameOffset, true)) {
    return;
  }
  if (page.deviceStorePath == path) return;
  UniqueFileHandle file(OpenExistingFile(path));
  if (!file) return;
  // The source only borrows the handle, so `file` has to stay open until the import returns.
  const ResourceFile source{file.Get(), StoreKind::UserChosen};
  (void)ImportColourPresetRecords(source, page.preferences, PresetNames(page), *page.family);
  Refill(page);
}

void ShowColourPresetMenu(const ColourPresetPage& page, int sector) {
  if (sector < 0 || sector >= page.family->sectors) return;
  const UniqueMenu owner(CreatePopupMenu());
  if (!owner) return;
  HMENU menu = owner.Get();
  const FourCC type = page.family->sectorType(sector);
  const std::int32_t count = CountRecords(page.preferences, type);
  const std::span<std::int16_t> matrix = Matrix(page);
  std::array<std::int16_t, kTwelveSectorEntries> buffer{};
  const std::span<std::int16_t> values = std::span(buffer).first(matrix.size());
  // The command holds n, the record's number in the store, so sorting the menu does not change
  // which record a choice means.
  for (std::int32_t n = 1; n <= count; ++n) {
    char name[64] = {};
    if (!GetIndRecordName(page.preferences, type, n, name)) continue;
    const bool checked = !matrix.empty() &&
                         ReadIndPresetValues(page.preferences, type, n, values) &&
                         SectorValuesEqual(values, matrix, sector);
    // Insert before the first item whose text sorts after this one.
    int before = 0;
    const int items = GetMenuItemCount(menu);
    while (before < items) {
      char text[64] = {};
      GetMenuStringA(menu, static_cast<UINT>(before), text, sizeof text, MF_BYPOSITION);
      // strcmp goes by byte value, so capitals sort before small letters, and equal names keep
      // store order. With "Blue" and "Red" present, "Green" stops at 1.
      if (std::strcmp(text, name) > 0) break;
      ++before;
    }
    InsertMenuA(menu, static_cast<UINT>(before),
                MF_BYPOSITION | MF_STRING | (checked ? MF_CHECKED : MF_UNCHECKED),
                static_cast<UINT_PTR>(MakeColourPresetCommand(sector, n)), name);
  }
  if (count > 0) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, MF_STRING,
              static_cast<UINT_PTR>(MakeColourPresetCommand(sector, kColourPresetDelete)),
              LoadText(page.module, IDS_DELETE_ENTRY).c_str());
  AppendMenuA(menu, MF_STRING,
              static_cast<UINT_PTR>(MakeColourPresetCommand(sector, kColourPresetSave)),
              LoadText(page.module, IDS_CORRECTION_PRESET_SAVE).c_str());
  POINT cursor{};
  GetCursorPos(&cursor);
  // Without TPM_RETURNCMD the choice goes to page.dialog as WM_COMMAND. The call returns once the
  // menu has closed, so `owner` can then destroy it.
  TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, cursor.x, cursor.y, 0, page.dialog, nullptr);
}

bool RunColourPresetCommand(const ColourPresetPage& page, std::int32_t command) {
  const auto decoded = DecodeColourPresetCommand(command);
  // Also turns down a command whose sector this page's family does not have.
  if (!decoded || decoded->sector >= page.family->sectors) return false;
  const FourCC type = page.family->sectorType(decoded->sector);
  if (decoded->item == kColourPresetSave) {
    (void)SaveColourPreset(page, decoded->sector);
  } else if (decoded->item == kColourPresetDelete) {
    DeleteOfType(page, type, page.family->lowestDeletableId);
  } else if (const std::span<std::int16_t> matrix = Matrix(page); !matrix.empty()) {
    // The record is read into a buffer and only the chosen sector is copied, so edits to the other
    // sectors stay in the matrix.
    std::array<std::int16_t, kTwelveSectorEntries> buffer{};
    const std::span<std::int16_t> values = std::span(buffer).first(matrix.size());
    if (ReadIndPresetValues(page.preferences, type, decoded->item, values)) {
      CopySectorValues(values, decoded->sector, matrix);
      Applied(page);
    }
  }
  // True even when nothing could be applied, since the command still belonged to this menu.
  return true;
}

bool SaveColourPreset(const ColourPresetPage& page, int sector) {
  const std::span<std::int16_t> matrix = Matrix(page);
  if (matrix.empty() || sector < 0 || sector >= page.family->sectors) return false;
  char name[256] = {};
  // The proposed name is the sector's own; these string ids run consecutively from
  // sectorNameFirst.
  std::strncpy(name, LoadText(page.module, page.family->sectorNameFirst + sector).c_str(),
               kRecordNameCapacity);
  const FourCC type = page.family->sectorType(sector);
  if (!ConfirmPresetName(page, type, name)) return false;
  return WriteSectorPresetValues(page.preferences, type, UniqueRecordId(page.preferences, type),
                                 matrix, sector, name)
      .IsOk();
}

// `name` carries the proposal in and the confirmed name out. A record already holding that name is
// deleted here, before the caller writes the new one, so true should be followed by that write.
bool ConfirmPresetName(const ColourPresetPage& page, FourCC type, char* name) {
  if (!PromptForName(name, page.dialog, IDS_NAME_NEW_CORRECTION)) return false;
  std::int32_t existing = 0;
  if (FindRecordByName(page.preferences, type, name, &existing)) {
    if (ShowAlert(page.module, IDS_WARNING_CAPTION, IDS_NAME_TAKEN_REPLACE, true, page.dialog) !=
        IDYES) {
      return false;
    }
    (void)DeleteRecord(page.preferences, type, existing);
  }
  return true;
}

}  // namespace vq
