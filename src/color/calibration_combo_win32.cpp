#include "color/calibration_combo.h"

#include <cstring>
#include <optional>
#include <vector>

#include "color/it8_calibration.h"
#include "ui/dialog_items.h"

namespace vq {
namespace {

std::optional<std::vector<std::string>>& CachedNames() {
  static std::optional<std::vector<std::string>> names;
  return names;
}

}  // namespace

void ListCalibrationFiles(HWND dialog, int comboId, const std::string& folder, char* storedName,
                          std::size_t capacity) {
  auto& names = CachedNames();
  if (!names) names = ListCalibrationNames(folder);
  ComboReset(dialog, comboId);
  for (const std::string& name : *names) (void)ComboAddString(dialog, comboId, name.c_str());
  FitComboDropWidth(dialog, comboId);
  if (storedName == nullptr || capacity == 0 || storedName[0] == '\0') return;
  const std::string stored(storedName, strnlen(storedName, capacity));
  if (ComboFindText(dialog, comboId, stored.c_str()) <= 0) {
    ComboSetSelection(dialog, comboId, 1);
    std::memset(storedName, 0, capacity);
  } else {
    (void)ComboSelectText(dialog, comboId, stored.c_str());
  }
}

void ForgetCalibrationFiles() { CachedNames().reset(); }

}  // namespace vq
