/*
 * Fills a dialog's combo box with the output choices and maps between its positions and stored
 * names. Filling, reading a name and selecting each rebuild the entry list from the same cached
 * choices, so a position means the same entry in all three as long as the cache isn't reset in
 * between.
 */
#include "color/output_combo.h"

#include <cstring>

#include "color/resource_ids.h"
#include "core/module_instance.h"
#include "ui/dialog_items.h"

namespace vq {

namespace {

void AddItem(HWND combo, const std::string& text, LPARAM data) {
  const LRESULT index =
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  // CB_ERR and CB_ERRSPACE are negative, so a failed insertion gets no item data.
  if (index >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

}  // namespace

void FillOutputCombo(HWND dialog, int comboId, const std::string& tableFolder) {
  HWND combo = GetDlgItem(dialog, comboId);
  if (combo == nullptr) return;
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  char noCmyk[64] = {};
  if (LoadStringA(ModuleInstance(), IDS_NO_CMYK, noCmyk, sizeof noCmyk) <= 0)
    std::strcpy(noCmyk, "No CMYK");
  AddItem(combo, noCmyk, 0);
  for (const OutputChoiceEntry& entry : OutputChoiceEntries(ListOutputChoices(tableFolder)))
    AddItem(combo, entry.text, entry.itemData);
  FitComboDropWidth(dialog, comboId);
}

std::string OutputComboStoredName(int position, const std::string& tableFolder) {
  const auto entries = OutputChoiceEntries(ListOutputChoices(tableFolder));
  // `entries` lacks the "No CMYK" line at position 1, so position 2 is entries[0].
  if (position < 2 || position - 2 >= static_cast<int>(entries.size())) return {};
  return entries[position - 2].storedName;
}

void SelectOutputComboEntry(HWND dialog, int comboId, const std::string& stored,
                            const std::string& tableFolder) {
  const int position =
      OutputChoicePosition(OutputChoiceEntries(ListOutputChoices(tableFolder)), stored);
  SendDlgItemMessageA(dialog, comboId, CB_SETCURSEL, static_cast<WPARAM>(position - 1), 0);
}

}  // namespace vq
