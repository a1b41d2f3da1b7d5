#pragma once
// The "Calibration Profile" combo box: the calibration files of the product data folder.
#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace vq {

// The calibration names of a folder, read on first use and kept by the caller for as long as
// one reading should serve (the main window's run); a new list reads the folder again.
class CalibrationFileList {
 public:
  [[nodiscard]] const std::vector<std::string>& Names(const std::string& folder);

 private:
  std::optional<std::vector<std::string>> names_;
};

// Fills the combo with the list's names. When `storedName` (a buffer of `capacity` bytes)
// names no listed file, the first item is selected and the name is cleared.
void ListCalibrationFiles(HWND dialog, int comboId, CalibrationFileList& files,
                          const std::string& folder, char* storedName, std::size_t capacity);

}  // namespace vq
