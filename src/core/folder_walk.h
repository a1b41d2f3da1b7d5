#pragma once
// A recursive walk over a folder tree with a callback, the searches and deletions built on
// it, and the shell's copy of a folder's contents. Folders passed in end in a backslash
// unless a function says otherwise. Reparse points (junctions, links) are reported to the
// callback but never entered.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vq {

// One entry met by the walk.
struct FolderEntry {
  std::string name;
  bool isFolder = false;
  bool isReparsePoint = false;
  std::uint32_t attributes = 0;
  std::uint64_t size = 0;
  std::uint64_t creationTime = 0;   // platform file time
  std::uint64_t lastWriteTime = 0;  // platform file time
};

// Receives the folder being listed (with trailing backslash) and one of its entries; sets
// `stop` to end the whole walk.
using FolderWalkCallback =
    std::function<void(const std::string& folder, const FolderEntry& entry, bool& stop)>;

// Walks `folder`; maxDepth 0 is unlimited, 1 lists only the folder itself (sub-folders
// are reported, not entered). Nothing happens when the folder is not a directory.
void FindFilesRecursive(const std::string& folder, int maxDepth,
                        const FolderWalkCallback& callback);

// Total of the sizes of all files (not folders) met.
void SumFileSizes(const std::string& folder, int maxDepth, std::uint64_t& total);
// folder + name of the smallest file met (the first of equal sizes); false when none.
[[nodiscard]] bool FindSmallestFile(const std::string& folder, int maxDepth, std::string& path);
// The first file whose name equals `name` ignoring case; its folder + name.
[[nodiscard]] bool FindFileByName(const std::string& folder, std::string_view name, int maxDepth,
                                  std::string& path);
// The name of the first sub-folder (not "." or "..").
[[nodiscard]] bool FindFirstSubfolder(const std::string& folder, std::string& name);

// Deletes the plain files directly inside `folder`; sub-folders are left alone.
void DeleteFilesInFolder(const std::string& folder);
// DeleteFilesInFolder, then removes the folder (given without trailing backslash), which
// fails when sub-folders remain.
[[nodiscard]] bool RemoveFolderTree(const std::string& folder);
// Deletes a folder with all its files and sub-folders. A path with a ".." element is
// refused; a junction or link inside is removed itself, its target left alone. False when
// the path is not a folder or something cannot be removed.
[[nodiscard]] bool DeleteFolder(const std::string& path);

// The shell's copy of source\*.* into target, without confirmations or error messages;
// `owner` is the window that owns the operation (the caller passes MainWindowHandle).
[[nodiscard]] bool CopyFolderContents(const std::string& sourceFolder,
                                      const std::string& targetFolder, void* owner);

}  // namespace vq
