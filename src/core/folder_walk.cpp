#include "core/folder_walk.h"

#include <windows.h>
#include <shellapi.h>

#include <limits>
#include <vector>

#include "core/file_system.h"
#include "core/paths.h"
#include "core/win32_handles.h"

namespace vq {
namespace {

// A platform file search and the entry it last found.
class FindHandle {
 public:
  explicit FindHandle(const std::string& pattern)
      : find_(FindFirstFileA(pattern.c_str(), &data_)) {}
  [[nodiscard]] bool Valid() const { return static_cast<bool>(find_); }
  [[nodiscard]] const WIN32_FIND_DATAA& Data() const { return data_; }
  [[nodiscard]] bool Next() { return FindNextFileA(find_.Get(), &data_) != FALSE; }

 private:
  WIN32_FIND_DATAA data_{};
  UniqueFind find_;
};

std::uint64_t Combine(DWORD high, DWORD low) { return std::uint64_t{high} << 32 | low; }

bool IsDotEntry(const char* name) {
  return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

FolderEntry EntryOf(const WIN32_FIND_DATAA& data) {
  FolderEntry entry;
  entry.name = data.cFileName;
  entry.attributes = data.dwFileAttributes;
  entry.isFolder = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  entry.isReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
  entry.size = Combine(data.nFileSizeHigh, data.nFileSizeLow);
  entry.creationTime =
      Combine(data.ftCreationTime.dwHighDateTime, data.ftCreationTime.dwLowDateTime);
  entry.lastWriteTime =
      Combine(data.ftLastWriteTime.dwHighDateTime, data.ftLastWriteTime.dwLowDateTime);
  return entry;
}

// Calls `visit` for each entry of `folder` but "." and ".."; `visit` returns false to stop.
template <typename Visit>
void ListFolder(const std::string& folder, Visit visit) {
  FindHandle find(folder + "*.*");
  if (!find.Valid()) return;
  do {
    if (IsDotEntry(find.Data().cFileName)) continue;
    if (!visit(EntryOf(find.Data()))) return;
  } while (find.Next());
}

void Walk(const std::string& folder, int maxDepth, int depth, const FolderWalkCallback& callback,
          bool& stop) {
  if (maxDepth != 0 && depth >= maxDepth) return;
  ListFolder(folder, [&](const FolderEntry& entry) {
    callback(folder, entry, stop);
    // A junction or link may lead back up the tree: it is reported, not entered.
    if (entry.isFolder && !entry.isReparsePoint && !stop) {
      Walk(folder + entry.name + "\\", maxDepth, depth + 1, callback, stop);
    }
    return !stop;
  });
}

bool HasParentElement(const std::string& path) {
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find_first_of("\\/", start), path.size());
    if (path.compare(start, end - start, "..") == 0) return true;
    start = end + 1;
  }
  return false;
}

bool RemoveTree(const std::string& folder) {
  bool complete = true;
  ListFolder(folder, [&](const FolderEntry& entry) {
    const std::string path = folder + entry.name;
    if (entry.isFolder && entry.isReparsePoint) {
      complete = RemoveDirectoryA(path.c_str()) && complete;  // the link, not its target
    } else if (entry.isFolder) {
      complete = RemoveTree(path + "\\") && complete;
    } else {
      complete = DeleteFileA(path.c_str()) && complete;
    }
    return true;
  });
  std::string self = folder;
  self.pop_back();
  return RemoveDirectoryA(self.c_str()) && complete;
}

}  // namespace

void FindFilesRecursive(const std::string& folder, int maxDepth,
                        const FolderWalkCallback& callback) {
  if (!callback || !IsFolder(folder)) return;
  std::string start = folder;
  AddTrailingBackslash(start);
  bool stop = false;
  Walk(start, maxDepth, 0, callback, stop);
}

void SumFileSizes(const std::string& folder, int maxDepth, std::uint64_t& total) {
  total = 0;
  FindFilesRecursive(folder, maxDepth, [&](const std::string&, const FolderEntry& entry, bool&) {
    if (!entry.isFolder) total += entry.size;
  });
}

bool FindSmallestFile(const std::string& folder, int maxDepth, std::string& path) {
  bool found = false;
  std::uint64_t smallest = std::numeric_limits<std::uint64_t>::max();
  FindFilesRecursive(folder, maxDepth, [&](const std::string& at, const FolderEntry& entry, bool&) {
    if (entry.isFolder || (found && entry.size >= smallest)) return;
    found = true;
    smallest = entry.size;
    path = at + entry.name;
  });
  return found;
}

bool FindFileByName(const std::string& folder, std::string_view name, int maxDepth,
                    std::string& path) {
  bool found = false;
  const std::string wanted(name);
  FindFilesRecursive(
      folder, maxDepth, [&](const std::string& at, const FolderEntry& entry, bool& stop) {
        if (entry.isFolder) return;
        if (CompareStringA(LOCALE_SYSTEM_DEFAULT, NORM_IGNORECASE, entry.name.c_str(), -1,
                           wanted.c_str(), -1) == CSTR_EQUAL) {
          path = at + entry.name;
          found = true;
          stop = true;
        }
      });
  return found;
}

bool FindFirstSubfolder(const std::string& folder, std::string& name) {
  bool found = false;
  FindFilesRecursive(folder, 1, [&](const std::string&, const FolderEntry& entry, bool& stop) {
    if (!entry.isFolder) return;
    name = entry.name;
    found = true;
    stop = true;
  });
  return found;
}

void DeleteFilesInFolder(const std::string& folder) {
  std::string base = folder;
  AddTrailingBackslash(base);
  // Names are gathered first: deleting while the search runs may skip entries.
  std::vector<std::string> files;
  ListFolder(base, [&](const FolderEntry& entry) {
    if (!entry.isFolder) files.push_back(entry.name);
    return true;
  });
  for (const std::string& name : files) DeleteFileA((base + name).c_str());
}

bool RemoveFolderTree(const std::string& folder) {
  DeleteFilesInFolder(folder + "\\");
  return RemoveDirectoryA(folder.c_str()) != FALSE;
}

bool DeleteFolder(const std::string& path) {
  if (path.empty() || HasParentElement(path)) return false;
  std::string folder = path;
  while (folder.size() > 1 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  const DWORD attributes = GetFileAttributesA(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
    return false;
  }
  if ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return RemoveDirectoryA(folder.c_str()) != FALSE;
  }
  return RemoveTree(folder + "\\");
}

bool CopyFolderContents(const std::string& sourceFolder, const std::string& targetFolder,
                        void* owner) {
  std::string from = sourceFolder;
  AddTrailingBackslash(from);
  from += "*.*";
  from.push_back('\0');  // the list of sources ends in two NULs
  std::string to = targetFolder;
  to.push_back('\0');
  SHFILEOPSTRUCTA operation{};
  operation.hwnd = static_cast<HWND>(owner);
  operation.wFunc = FO_COPY;
  operation.pFrom = from.c_str();
  operation.pTo = to.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_NOCONFIRMMKDIR | FOF_NOERRORUI | FOF_SILENT;
  return SHFileOperationA(&operation) == 0 && !operation.fAnyOperationsAborted;
}

}  // namespace vq
