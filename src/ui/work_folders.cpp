/*
 * Checks the scratch folder option, replacing it when unusable, and builds the CMYK profile
 * folder's path.
 */
#include "ui/work_folders.h"

#include <windows.h>

#include "core/app_folders.h"
#include "core/file_system.h"

namespace vq {

bool EnsureTempFolder(char* scratch, std::size_t capacity) {
  if (scratch == nullptr || capacity == 0) return false;
  if (scratch[0] != '\0' && IsFolder(scratch)) return true;
  char temp[MAX_PATH + 1] = {};
  const DWORD n = GetTempPathA(sizeof temp, temp);
  // GetTempPathA returns 0 on failure and the needed size when the buffer is too small; both lead
  // to the fixed root.
  const char* replacement = (n > 0 && n < sizeof temp) ? temp : "C:\\";
  lstrcpynA(scratch, replacement, static_cast<int>(capacity));
  return false;
}

bool GetCmykProfileFolder(std::string& folder) {
  if (!GetProductDataFolder(folder)) return false;
  folder += "TBCMYK Profile\\";
  return true;
}

}  // namespace vq
