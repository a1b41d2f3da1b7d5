#include "color/output_combo.h"

#include <algorithm>
#include <cstring>

#include "color/output_luts.h"
#include "color/resource_ids.h"
#include "core/module_instance.h"
#include "ui/dialog_items.h"

namespace vq {

namespace {

constexpr std::size_t kGroupLimit = 255;

void AddItem(HWND combo, const std::string& text, LPARAM data) {
  const LRESULT index =
      SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0) SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(index), data);
}

}  // namespace

void FillOutputCombo(HWND dialog, int comboId, const std::string& tableFolder) {
  HWND combo = GetDlgItem(dialog, comboId);
  if (combo == nullptr) return;
  const OutputChoices& choices = ListOutputChoices(tableFolder);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  char noCmyk[64] = {};
  if (LoadStringA(ModuleInstance(), IDS_NO_CMYK, noCmyk, sizeof noCmyk) <= 0)
    std::strcpy(noCmyk, "No CMYK");
  AddItem(combo, noCmyk, 0);
  for (std::size_t i = 0; i < std::min(choices.tableFiles.size(), kGroupLimit); ++i)
    AddItem(combo, choices.tableFiles[i], 0);
  const auto addGroup = [&](const std::vector<std::pair<std::string, std::string>>& group,
                            LPARAM step) {
    if (group.empty()) return;
    AddItem(combo, "", kComboSeparatorData);
    for (std::size_t i = 0; i < std::min(group.size(), kGroupLimit); ++i) {
      AddItem(combo, group[i].first, static_cast<LPARAM>(i + 1) * step);
    }
  };
  addGroup(choices.folderProfiles, 1);
  addGroup(choices.printerProfiles, 256);
  FitComboDropWidth(dialog, comboId);
}

}  // namespace vq
