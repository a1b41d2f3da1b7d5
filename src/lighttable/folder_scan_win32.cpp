/*
 * Lists a folder through the Win32 find calls and supplies the checks that resolve shortcuts and
 * recognise camera raw files.
 */
#include <windows.h>

#include <filesystem>

#include "core/shell_link.h"
#include "core/win32_handles.h"
#include "lighttable/folder_file_list.h"
#include "raw/raw_file_info.h"

namespace vq {

std::vector<ScannedEntry> ScanFolder(const std::string& folder) {
  std::vector<ScannedEntry> entries;
  std::string pattern = folder;
  // An empty folder name gets no backslash, so the pattern searches the current directory rather
  // than the drive's root.
  if (!pattern.empty() && pattern.back() != '\\') pattern += '\\';
  pattern += "*.*";
  WIN32_FIND_DATAA data{};
  const UniqueFind find(FindFirstFileA(pattern.c_str(), &data));
  if (!find) return entries;
  // The first find call has already filled `data`, so the entry is stored before the next one is
  // asked for.
  do {
    const std::uint64_t time = (std::uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32) |
                               data.ftLastWriteTime.dwLowDateTime;
    // Joins two 32-bit halves: high 1 and low 0 make 4,294,967,296 bytes.
    const std::uint64_t size = (std::uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    entries.push_back({data.cFileName, data.dwFileAttributes, time, size});
  } while (FindNextFileA(find.Get(), &data));
  return entries;
}

FolderFileChecks PlatformFolderFileChecks() {
  FolderFileChecks checks;
  checks.resolveShortcut = [](const std::string& path) -> std::optional<std::string> {
    std::string target;
    // An empty target counts as unresolved.
    if (!ResolveShellLink(nullptr, path, &target) || target.empty()) return std::nullopt;
    return target;
  };
  checks.isCameraRaw = [](const std::string& path) {
    return GetRawFileInfo(std::filesystem::path(path), nullptr) == RawFileInfoResult::Identified;
  };
  return checks;
}

}  // namespace vq
