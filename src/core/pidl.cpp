#include "core/pidl.h"

#include <cstring>

#include "core/win32_handles.h"

namespace vq {
namespace {

constexpr std::size_t kTerminatorSize = sizeof(USHORT);

const SHITEMID* NextItem(const SHITEMID* item) {
  return reinterpret_cast<const SHITEMID*>(reinterpret_cast<const BYTE*>(item) + item->cb);
}

// A zeroed list with room for `itemBytes` of items and the terminator, from the shell
// allocator.
PidlPtr AllocateList(std::size_t itemBytes) {
  void* memory = CoTaskMemAlloc(itemBytes + kTerminatorSize);
  if (memory == nullptr) return nullptr;
  std::memset(memory, 0, itemBytes + kTerminatorSize);
  return PidlPtr(static_cast<ITEMIDLIST*>(memory));
}

bool WidePath(const std::string& path, wchar_t (&wide)[MAX_PATH]) {
  return MultiByteToWideChar(CP_ACP, MB_PRECOMPOSED, path.c_str(), -1, wide, MAX_PATH) > 0;
}

}  // namespace

void FreePidl(ITEMIDLIST* list) {
  const UniqueTaskMemory owned(list);  // gives the list back to the shell allocator
}

bool PathToPidl(const std::string& path, PidlPtr& list) {
  list.reset();
  if (path.empty()) {
    list = AllocateList(0);
    return list != nullptr;
  }
  wchar_t wide[MAX_PATH];
  ComPtr<IShellFolder> desktop;
  if (!WidePath(path, wide) || FAILED(SHGetDesktopFolder(desktop.Out()))) return false;
  ITEMIDLIST* parsed = nullptr;
  if (FAILED(desktop->ParseDisplayName(nullptr, nullptr, wide, nullptr, &parsed, nullptr)))
    return false;
  list.reset(parsed);
  return true;
}

PidlPtr ChildPidlFromName(const std::string& name, const std::string& folderPath) {
  PidlPtr folderList;
  ComPtr<IShellFolder> desktop;
  ComPtr<IShellFolder> folder;
  wchar_t wide[MAX_PATH];
  if (!PathToPidl(folderPath, folderList) || FAILED(SHGetDesktopFolder(desktop.Out())) ||
      FAILED(
          desktop->BindToObject(folderList.get(), nullptr, IID_IShellFolder, folder.OutVoid())) ||
      !WidePath(name, wide)) {
    return nullptr;
  }
  ITEMIDLIST* child = nullptr;
  if (FAILED(folder->ParseDisplayName(nullptr, nullptr, wide, nullptr, &child, nullptr)))
    return nullptr;
  return PidlPtr(child);
}

int PidlItemCount(const ITEMIDLIST* list) {
  if (list == nullptr) return 0;
  int count = 1;
  for (const SHITEMID* item = &list->mkid; item->cb != 0; item = NextItem(item)) ++count;
  return count < 2 ? 2 : count;
}

std::size_t PidlSize(const ITEMIDLIST* list) {
  if (list == nullptr) return 0;
  std::size_t size = kTerminatorSize;
  for (const SHITEMID* item = &list->mkid; item->cb != 0; item = NextItem(item)) size += item->cb;
  return size;
}

PidlPtr CopyFirstPidlItem(const ITEMIDLIST* list) {
  if (list == nullptr) return nullptr;
  const std::size_t bytes = list->mkid.cb;
  PidlPtr copy = AllocateList(bytes);
  if (copy != nullptr) std::memcpy(copy.get(), list, bytes);
  return copy;
}

PidlPtr ClonePidl(const ITEMIDLIST* list) {
  if (list == nullptr) return nullptr;
  const std::size_t bytes = PidlSize(list) - kTerminatorSize;
  PidlPtr copy = AllocateList(bytes);
  if (copy != nullptr) std::memcpy(copy.get(), list, bytes);
  return copy;
}

PidlPtr AppendPidl(const ITEMIDLIST* first, const ITEMIDLIST* second) {
  if (first == nullptr) return nullptr;
  if (second == nullptr) return ClonePidl(first);
  const std::size_t firstBytes = PidlSize(first) - kTerminatorSize;
  const std::size_t secondBytes = PidlSize(second) - kTerminatorSize;
  PidlPtr joined = AllocateList(firstBytes + secondBytes);
  if (joined == nullptr) return nullptr;
  auto* bytes = reinterpret_cast<BYTE*>(joined.get());
  std::memcpy(bytes, first, firstBytes);
  std::memcpy(bytes + firstBytes, second, secondBytes);
  return joined;
}

bool PidlsEqual(const ITEMIDLIST* a, const ITEMIDLIST* b) {
  if (a == nullptr || b == nullptr) return a == b;
  ComPtr<IShellFolder> desktop;
  if (FAILED(SHGetDesktopFolder(desktop.Out()))) return false;
  const HRESULT compared = desktop->CompareIDs(0, a, b);
  return SUCCEEDED(compared) && HRESULT_CODE(compared) == 0;
}

bool SplitLastPidl(ITEMIDLIST* list, PidlPtr* lastItem) {
  if (list == nullptr || list->mkid.cb == 0) return false;
  SHITEMID* last = &list->mkid;
  for (SHITEMID* item = last; item->cb != 0; item = const_cast<SHITEMID*>(NextItem(item))) {
    last = item;
  }
  if (lastItem != nullptr) *lastItem = CopyFirstPidlItem(reinterpret_cast<ITEMIDLIST*>(last));
  last->cb = 0;
  return true;
}

}  // namespace vq
