/*
 * Decides which files of the input folders are ready and where their results go, without touching
 * the disk itself: listings, ticks and the path test are passed in. PollInputFolder matches a
 * listing to the folder's fixed slots by name, and a slot becomes ready once its file has stayed
 * unchanged and unheld for the settling time. FindNextReadyFile then picks among the ready slots.
 * HotFolderOutputPath, FateOfSource and FreeTargetPath settle the names and the source's
 * destination.
 */
#include "jobs/hotfolder/hot_folder_watch.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq {
namespace {

std::string Field(const char* text, std::size_t bytes) {
  return std::string(text, strnlen(text, bytes));
}

// A folder as compared with another: no trailing separators, one kind of slash, one case.
std::string FolderKey(std::string folder) {
  // Applied to both sides of a comparison: "C:/In/" and "c:\in" both become "c:\in".
  std::replace(folder.begin(), folder.end(), '/', '\\');
  while (!folder.empty() && folder.back() == '\\') folder.pop_back();
  std::transform(folder.begin(), folder.end(), folder.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return folder;
}

PendingFile* SlotFor(HotFolderEntry& folder, const std::string& name, std::uint32_t now) {
  // Existing names are searched first, so a file does not take a second slot when an earlier one
  // is free.
  for (PendingFile& slot : folder.pending) {
    if (slot.used && slot.name == name) return &slot;
  }
  for (PendingFile& slot : folder.pending) {
    if (slot.used) continue;
    slot = PendingFile{};
    slot.used = true;
    slot.name = name;
    slot.changeTime = now;
    return &slot;
  }
  // All 16 slots are taken: the file is passed over and tried again at later polls.
  return nullptr;
}

void Observe(PendingFile& slot, const FolderFile& file, std::uint32_t now) {
  slot.seen = true;
  // A new slot has size and stamp 0, so a file's first sighting normally counts as a change and
  // starts the wait.
  const bool changed = file.size != slot.size || file.stamp != slot.stamp;
  if (changed || file.writerHolds) {
    slot.changeTime = now;
    slot.size = file.size;
    slot.stamp = file.stamp;
    slot.ready = false;
    // A writer alone restarts the wait but keeps the handled mark; new content is needed to clear
    // it.
    if (changed) slot.handled = false;
    return;
  }
  // Unsigned differences stay right when the tick count wraps.
  if (!slot.ready && !slot.handled && now - slot.changeTime >= kHotFolderSettleMs) {
    slot.ready = true;
    slot.readyTime = now;
  }
}

}  // namespace

std::string FolderWithSeparator(std::string folder) {
  while (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
  return folder + '\\';
}

bool HotFolderWatchable(const HotFolderRecord& record) {
  const std::string input = FolderKey(Field(record.inputFolder, sizeof record.inputFolder));
  const std::string output = FolderKey(Field(record.outputFolder, sizeof record.outputFolder));
  if (record.isActive == 0 || input.empty() || output.empty() || output == input) return false;
  // An empty archive or error folder passes, since the input key is known not to be empty here.
  return FolderKey(Field(record.archiveFolder, sizeof record.archiveFolder)) != input &&
         FolderKey(Field(record.errorFolder, sizeof record.errorFolder)) != input;
}

void PollInputFolder(HotFolderEntry& folder, std::span<const FolderFile> listing,
                     std::uint32_t now) {
  if (folder.record.inputFolder[0] == '\0') return;
  for (PendingFile& slot : folder.pending) slot.seen = false;
  for (const FolderFile& file : listing) {
    if (file.skipped) continue;
    if (PendingFile* slot = SlotFor(folder, file.name, now)) Observe(*slot, file, now);
  }
  for (PendingFile& slot : folder.pending) {
    // Files gone from the listing give up their slots. This comes after the loop above, so a new
    // file may have to wait one more poll for a slot.
    if (slot.used && !slot.seen) slot = PendingFile{};
  }
}

std::optional<ReadyFile> FindNextReadyFile(std::span<const HotFolderEntry> queue,
                                           std::uint32_t now) {
  std::optional<ReadyFile> best;
  std::uint32_t longest = 0;
  for (std::size_t f = 0; f < queue.size(); ++f) {
    if (!HotFolderWatchable(queue[f].record)) continue;
    for (std::size_t s = 0; s < kPendingSlots; ++s) {
      const PendingFile& slot = queue[f].pending[s];
      if (!slot.used || !slot.seen || !slot.ready || slot.handled) continue;
      const std::uint32_t waited = now - slot.readyTime;
      // The strict comparison leaves ties with the earlier folder, then the lower slot.
      if (!best || waited > longest) {
        best = ReadyFile{f, s};
        longest = waited;
      }
    }
  }
  return best;
}

std::optional<std::string> HotFolderOutputPath(const std::string& outputFolder,
                                               const std::string& sourceName,
                                               const std::string& extension,
                                               const PathExistsTest& exists) {
  const std::string folder = FolderWithSeparator(outputFolder);
  const PathParts parts = SplitPath(sourceName);
  const std::string base = parts.name;
  constexpr int kLastSuffix = 9999;
  for (int n = 0; n <= kLastSuffix; ++n) {
    const std::string suffix = n == 0 ? std::string() : "_" + std::to_string(n);
    // Keeps at least one character for the base and stops the unsigned subtraction below from
    // wrapping.
    if (suffix.size() + extension.size() >= kHotFolderNameMax) return std::nullopt;
    // For ".tif" the base may have 43 characters; with "_12" added it is cut to 40.
    const std::size_t room = kHotFolderNameMax - suffix.size() - extension.size();
    std::string name = base.substr(0, std::min(base.size(), room));
    name += suffix;
    name += extension;
    // An empty base would leave a bare extension as the name.
    if (name == extension) return std::nullopt;
    std::string path = folder + name;
    if (!exists(path)) return path;
  }
  return std::nullopt;
}

SourceFate FateOfSource(const HotFolderRecord& record, bool succeeded) {
  const bool archive = record.archiveFolder[0] != '\0';
  // Success without an archive folder deletes the source; the error folder plays no part then.
  if (succeeded) return archive ? SourceFate::Archive : SourceFate::Delete;
  if (record.errorFolder[0] != '\0') return SourceFate::MoveToError;
  // A file that failed is never deleted: without an error folder it is archived or stays.
  return archive ? SourceFate::Archive : SourceFate::Leave;
}

std::optional<std::string> FreeTargetPath(const std::string& folder, const std::string& name,
                                          const PathExistsTest& exists) {
  std::string path = FolderWithSeparator(folder) + name;
  if (!exists(path)) return path;
  // Without a free name the result is empty, and DisposeOfSource leaves the source where it is.
  if (!MakeUniqueFileName(path, exists)) return std::nullopt;
  return path;
}

}  // namespace vq
