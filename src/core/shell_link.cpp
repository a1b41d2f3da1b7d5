/*
 * Turns a shortcut file into its target path through the shell's COM link object: create, load
 * from disk, resolve, then read the path.
 */
#include "core/shell_link.h"

#include <shlobj.h>

#include "core/win32_handles.h"

namespace vq {
namespace {}  // namespace

bool ResolveShellLink(HWND owner, const std::string& shortcutFile, std::string* target,
                      WIN32_FIND_DATAA* findData) {
  ComPtr<IShellLinkA> link;
  ComPtr<IPersistFile> file;
  wchar_t wide[MAX_PATH];
  // The chain stops at the first failure and leaves target untouched; COM must already be
  // initialized on this thread.
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkA,
                              link.OutVoid())) ||
      FAILED(link->QueryInterface(IID_IPersistFile, file.OutVoid())) ||
      MultiByteToWideChar(CP_ACP, 0, shortcutFile.c_str(), -1, wide, MAX_PATH) == 0 ||
      FAILED(file->Load(wide, STGM_READ)) ||
      FAILED(link->Resolve(owner, SLR_NO_UI | SLR_NOUPDATE))) {
    return false;
  }
  char path[MAX_PATH] = {};
  WIN32_FIND_DATAA data{};
  // GetPath can succeed without a path, so an empty one counts as failure.
  if (FAILED(link->GetPath(path, MAX_PATH, &data, SLGP_UNCPRIORITY)) || path[0] == '\0') {
    if (target != nullptr) *target = shortcutFile;
    return false;
  }
  if (target != nullptr) *target = path;
  if (findData != nullptr) *findData = data;
  return true;
}

}  // namespace vq
