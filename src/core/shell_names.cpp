/*
 * Turns shell item lists into text: parsing paths, display names, and a display path built from
 * both. Each name is asked of a folder object, the desktop or the item's parent, and the STRRET it
 * fills goes through one conversion to ANSI text. The display path tries the parsing path first
 * and falls back to the display name.
 */
#include "core/shell_names.h"

#include <shlwapi.h>

#include <utility>

#include "core/win32_handles.h"
#include "core/file_system.h"
#include "core/pidl.h"
#include "core/system_library.h"

namespace vq {
namespace {

constexpr std::size_t kMaxShellText = 256;

using StrRetToBufFn = HRESULT(WINAPI*)(STRRET*, const ITEMIDLIST*, LPSTR, UINT);

// The shell's desktop folder; empty when the shell cannot give it.
struct DesktopFolder : ComPtr<IShellFolder> {
  DesktopFolder() {
    if (FAILED(SHGetDesktopFolder(Out()))) *Out() = nullptr;
  }
};

// A null folder gives false, so a desktop that could not be had simply yields no name.
bool NameOf(IShellFolder* folder, const ITEMIDLIST* item, SHGDNF flags, std::string& text) {
  STRRET record{};
  return folder != nullptr && SUCCEEDED(folder->GetDisplayNameOf(item, flags, &record)) &&
         StrRetToText(record, item, text);
}

}  // namespace

bool StrRetToText(STRRET& record, const ITEMIDLIST* item, std::string& text, std::size_t capacity) {
  if (capacity == 0) return false;
  switch (record.uType) {
    case STRRET_WSTR: {
      const UniqueTaskMemory owned(record.pOleStr);  // the record's text is ours to give back
      // Cleared so that the record no longer points at text that is freed when this case ends.
      const wchar_t* wide = std::exchange(record.pOleStr, nullptr);
      char buffer[kMaxShellText] = {};
      const int length =
          WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, sizeof buffer, nullptr, nullptr);
      // Text that needs more than 256 bytes with its NUL makes the conversion return 0, so it
      // fails here instead of being cut.
      if (length == 0) return false;
      text.assign(buffer);
      break;
    }
    case STRRET_OFFSET: {
      const SystemLibrary shlwapi("shlwapi.dll");
      const auto toBuffer = shlwapi.Find<StrRetToBufFn>("StrRetToBufA");
      char buffer[kMaxShellText] = {};
      bool converted = false;
      if (toBuffer != nullptr) {
        converted = SUCCEEDED(toBuffer(&record, item, buffer, sizeof buffer));
      } else if (item != nullptr) {
        // Without the shell's conversion the offset points into the item itself.
        lstrcpynA(buffer, reinterpret_cast<const char*>(item) + record.uOffset, sizeof buffer);
        converted = true;
      }
      if (!converted) return false;
      text.assign(buffer);
      break;
    }
    case STRRET_CSTR:
      text.assign(record.cStr);
      break;
    default:
      return false;
  }
  // The capacity counts a terminating NUL: 64 keeps at most 63 characters.
  if (text.size() > capacity - 1) text.resize(capacity - 1);
  return true;
}

bool PidlToPath(const ITEMIDLIST* list, std::string& path) {
  const DesktopFolder desktop;
  return list != nullptr && NameOf(desktop.Get(), list, SHGDN_FORPARSING, path) &&
         path.size() <= 255;
}

void GetPidlDisplayName(const ITEMIDLIST* list, std::string& name, bool* hasParent) {
  name.clear();
  if (hasParent != nullptr) *hasParent = false;
  const DesktopFolder desktop;
  if (list == nullptr || desktop.Get() == nullptr) return;
  // An empty list is the desktop itself, which has no parent to bind to.
  if (list->mkid.cb == 0) {
    (void)NameOf(desktop.Get(), list, SHGDN_NORMAL, name);
    return;
  }
  IShellFolder* parent = nullptr;
  const ITEMIDLIST* child = nullptr;
  if (SUCCEEDED(
          SHBindToParent(list, IID_IShellFolder, reinterpret_cast<void**>(&parent), &child))) {
    // Set once a parent is bound, even if the name then has to come from the desktop.
    if (hasParent != nullptr) *hasParent = true;
    const bool named = NameOf(parent, child, SHGDN_INFOLDER, name);
    parent->Release();
    if (named) return;
  }
  (void)NameOf(desktop.Get(), list, SHGDN_NORMAL, name);
}

void ResolveDisplayPath(const ITEMIDLIST* list, std::string& text) {
  text.clear();
  std::string path;
  const bool parsed = PidlToPath(list, path);
  PidlPtr desktopList;
  std::string desktopPath;
  std::string desktopName;
  // The path must be longer than the desktop's and begin with it, ignoring case. With C:\Desk as
  // desktopPath, C:\Desk\a.txt matches on 7 characters and becomes the desktop's display name
  // followed by \a.txt.
  if (parsed && PathToPidl("", desktopList) && PidlToPath(desktopList.get(), desktopPath) &&
      !desktopPath.empty() && path.size() > desktopPath.size() &&
      CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, path.c_str(),
                     static_cast<int>(desktopPath.size()), desktopPath.c_str(),
                     static_cast<int>(desktopPath.size())) == CSTR_EQUAL) {
    GetPidlDisplayName(desktopList.get(), desktopName);
    text = desktopName + path.substr(desktopPath.size());
    return;
  }
  bool hasParent = false;
  std::string name;
  GetPidlDisplayName(list, name, &hasParent);
  // The full path is shown only when it parsed, a parent was bound and IsFolder accepts it;
  // otherwise the display name stands.
  text = (parsed && hasParent && IsFolder(path)) ? path : name;
}

}  // namespace vq
