/*
 * Lists a folder through the POSIX directory calls and supplies the file checks for this platform,
 * in the same form as the Windows scan.
 */
#include <sys/stat.h>

#include <dirent.h>
#include <filesystem>

#include "lighttable/folder_file_list.h"
#include "raw/raw_file_info.h"

namespace vq {

std::vector<ScannedEntry> ScanFolder(const std::string& folder) {
  std::vector<ScannedEntry> entries;
  std::string base = folder;
  if (!base.empty() && base.back() != '/' && base.back() != '\\') base += '/';
  // A folder that cannot be opened, an empty name included, gives an empty list.
  DIR* dir = opendir(base.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* e = readdir(dir)) {
    struct stat info {};
    // An entry that cannot be examined, such as a dangling link, is left out.
    if (stat((base + e->d_name).c_str(), &info) != 0) continue;
    const std::uint32_t attributes = S_ISDIR(info.st_mode) ? 0x10 : 0x20;
    // Seconds become 100-nanosecond ticks: 2 s gives 20,000,000.
    entries.push_back({e->d_name, attributes,
                       static_cast<std::uint64_t>(info.st_mtime) * 10'000'000u,
                       static_cast<std::uint64_t>(info.st_size)});
  }
  closedir(dir);
  return entries;
}

FolderFileChecks PlatformFolderFileChecks() {
  FolderFileChecks checks;
  checks.isCameraRaw = [](const std::string& path) {
    return GetRawFileInfo(std::filesystem::path(path), nullptr) == RawFileInfoResult::Identified;
  };
  return checks;
}

}  // namespace vq
