#pragma once
// The image files of the folder the light table shows: found by extension (36 of them, in
// a fixed order) or, without an extension, by the camera-raw identification; shortcuts are
// judged by their targets and listed under their own names. The list is sorted by name
// without regard to case, and may be re-sorted for display.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vq {

struct FolderFileEntry {
  std::string name;                 // with extension, no folder; a shortcut's own name
  std::uint64_t lastWriteTime = 0;  // platform file time
  std::uint64_t size = 0;
  std::string linkTarget;  // the resolved target of a shortcut; empty otherwise
};

enum class FolderSortOrder : std::int32_t {
  Name = 0,       // without regard to case
  Size = 1,       // largest first
  Time = 2,       // newest first
  Extension = 3,  // without regard to case, then by name
};

// What a folder entry is, as the scan met it.
struct ScannedEntry {
  std::string name;
  std::uint32_t attributes = 0;
  std::uint64_t lastWriteTime = 0;
  std::uint64_t size = 0;
};

// The checks the list needs of the platform: a shortcut's target, a raw file's identity.
struct FolderFileChecks {
  std::function<std::optional<std::string>(const std::string& path)> resolveShortcut;
  std::function<bool(const std::string& path)> isCameraRaw;
};

// The position of the name's extension (compared without regard to case) in the scan
// order, the extension-less place included; nullopt when it is not an image extension.
[[nodiscard]] std::optional<int> ImageExtensionRank(std::string_view fileName);
// The folder ending in a separator, of the kind the path already uses (a backslash unless it
// holds forward slashes only).
[[nodiscard]] std::string FolderWithSeparator(const std::string& folder);
// Case-insensitive byte comparison, as the list and the cache purge use it.
[[nodiscard]] int CompareNamesNoCase(std::string_view a, std::string_view b);

// The order the entries take when sorted (stable: equal ones keep their order), as
// positions into `entries`.
[[nodiscard]] std::vector<std::size_t> SortedOrder(std::span<const FolderFileEntry> entries,
                                                   FolderSortOrder order);

class FolderFileList {
 public:
  // Scans the folder once: entries that are not folders (the directory attribute bit) and
  // are image files, in extension order; at most `limit` entries (0: no limit). The result
  // is sorted by name.
  void Build(const std::string& folder, std::span<const ScannedEntry> entries,
             const FolderFileChecks& checks, std::size_t limit = 0);
  void Sort(FolderSortOrder order);
  void Clear() {
    entries_.clear();
    folder_.clear();
  }

  [[nodiscard]] std::size_t Count() const { return entries_.size(); }
  [[nodiscard]] const std::string& Folder() const { return folder_; }
  [[nodiscard]] std::span<const FolderFileEntry> Entries() const { return entries_; }
  // Entry `index` (0-based) as a path: the folder and name, or a shortcut's target; with
  // `withFolder` false, the bare name (or target). Nullopt out of range.
  [[nodiscard]] std::optional<std::string> Path(std::size_t index, bool withFolder = true) const;
  // The names sorted by name without regard to case, for the cache purge.
  [[nodiscard]] std::vector<std::string> SortedNames() const;

 private:
  std::string folder_;
  std::vector<FolderFileEntry> entries_;
};

// The folder's entries as the platform lists them ("*.*"); empty when it cannot be listed.
[[nodiscard]] std::vector<ScannedEntry> ScanFolder(const std::string& folder);
// The platform's checks: shell shortcuts and the camera-raw identification.
[[nodiscard]] FolderFileChecks PlatformFolderFileChecks();

// The number of image files of the folder (scanned once).
[[nodiscard]] std::size_t CountFolderImageFiles(const std::string& folder);

}  // namespace vq
