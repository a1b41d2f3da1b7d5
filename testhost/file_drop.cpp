#include "testhost/file_drop.h"

#include <shlobj.h>

#include <cstring>
#include <string>

#include "core/win32_handles.h"

namespace vq::testhost {

bool PostFileDrop(HWND target, const std::vector<std::filesystem::path>& files, POINT point) {
  std::wstring names;
  for (const std::filesystem::path& file : files) {
    names += std::filesystem::absolute(file).wstring();
    names.push_back(L'\0');
  }
  names.push_back(L'\0');
  const SIZE_T size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
  vq::UniqueGlobal drop(GlobalAlloc(GHND, size));
  if (!drop) {
    return false;
  }
  if (const vq::UniqueGlobalLock lock = vq::LockGlobal(drop.Get())) {
    auto* header = static_cast<DROPFILES*>(lock.Get().bytes);
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(header) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
  }
  if (PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop.Get()), 0) == 0) {
    return false;
  }
  // The receiving window frees the block with DragFinish.
  (void)drop.Release();
  return true;
}

}  // namespace vq::testhost
