/*
 * Splits a path at its last backslash or slash and compares whole paths regardless of case, with
 * no state shared between calls.
 */
#include "lighttable/item_paths.h"

#include <windows.h>

namespace vq {

std::string FolderOfPath(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  // For "C:\a.jpg" this gives "C:", without the root's backslash.
  return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

std::string FileNameOfPath(const std::string& path) {
  const std::size_t cut = path.find_last_of("\\/");
  return cut == std::string::npos ? path : path.substr(cut + 1);
}

bool SamePathNoCase(const std::string& a, const std::string& b) {
  return CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, a.c_str(), -1, b.c_str(), -1) ==
         CSTR_EQUAL;
}

}  // namespace vq
