/*
 * Fills the combo from a list of names that is read once, then matches the stored name against it,
 * so a name whose file has gone does not linger.
 */
#include "color/calibration_combo.h"

#include <cstring>

#include "color/it8_calibration.h"
#include "ui/dialog_items.h"

namespace vq {

const std::vector<std::string>& CalibrationFileList::Names(const std::string& folder) {
  // The folder counts only on the first call; later calls return the kept names whatever folder
  // they pass.
  if (!names_) names_ = ListCalibrationNames(folder);
  return *names_;
}

void ListCalibrationFiles(HWND dialog, int comboId, CalibrationFileList& files,
                          const std::string& folder, char* storedName, std::size_t capacity) {
  ComboReset(dialog, comboId);
  for (const std::string& name : files.Names(folder))
    (void)ComboAddString(dialog, comboId, name.c_str());
  FitComboDropWidth(dialog, comboId);
  if (storedName == nullptr || capacity == 0 || storedName[0] == '\0') return;
  // The length is bounded by the capacity, so a buffer without a terminator is not read past its
  // end.
  const std::string stored(storedName, strnlen(storedName, capacity));
  if (ComboFindText(dialog, comboId, stored.c_str()) <= 0) {
    ComboSetSelection(dialog, comboId, 1);
    std::memset(storedName, 0, capacity);
  } else {
    (void)ComboSelectText(dialog, comboId, stored.c_str());
  }
}

}  // namespace vq
