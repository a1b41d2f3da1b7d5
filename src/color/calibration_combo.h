#pragma once
// The "Calibration Profile" combo box: the calibration files of the product data folder.
#include <windows.h>

#include <cstddef>
#include <string>

namespace vq {

// Fills the combo with the calibration names (listed once per run). When `storedName` (a
// buffer of `capacity` bytes) names no listed file, the first item is selected and the name
// is cleared.
void ListCalibrationFiles(HWND dialog, int comboId, const std::string& folder, char* storedName,
                          std::size_t capacity);
// Forgets the list, so that the next fill reads the folder again (end of the main window).
void ForgetCalibrationFiles();

}  // namespace vq
