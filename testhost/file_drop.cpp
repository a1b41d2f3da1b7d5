#include "testhost/file_drop.h"

#include <shlobj.h>

#include <cstring>
#include <string>

namespace vq::testhost {

bool PostFileDrop(HWND target, const std::vector<std::filesystem::path>& files, POINT point) {
  std::wstring names;
  for (const std::filesystem::path& file : files) {
    names += std::filesystem::absolute(file).wstring();
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  HGLOBAL drop = GlobalAlloc(GHND, size);
  if (drop == nullptr) {
    return false;
  }
  auto* header = static_cast<DROPFILES*>(GlobalLock(drop));
  header->pFiles = sizeof(DROPFILES);
  header->pt = point;
  header->fNC = FALSE;
  header->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
              names.size() * sizeof(wchar_t));
  GlobalUnlock(drop);
  if (PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0) == 0) {
    GlobalFree(drop);
    return false;
  }
  return true;
}

}  // namespace vq::testhost
