#pragma once
// Watching the input folders: which files have arrived, which have stopped growing, which
// comes next, and where its output and the source go afterwards.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/paths.h"
#include "prefs/hot_folder_document.h"

namespace vq {

// A file's size must stay unchanged this long, with no writer holding it, before it is taken.
inline constexpr std::uint32_t kHotFolderSettleMs = 5000;
inline constexpr std::size_t kPendingSlots = 16;
// Output names fit the frame's 48-byte name field with its terminator.
inline constexpr std::size_t kHotFolderNameMax = 47;

struct PendingFile {
  bool used = false;
  bool seen = false;
  bool ready = false;
  // Processed (or failed) and left where it is: not taken again until it changes.
  bool handled = false;
  std::string name;
  std::uint32_t changeTime = 0;  // tick of the last change seen
  std::uint32_t readyTime = 0;   // tick at which it became ready
  std::uint64_t size = 0;
  std::uint64_t stamp = 0;  // last write time
};

struct HotFolderEntry {
  HotFolderRecord record{};
  std::array<PendingFile, kPendingSlots> pending{};

  void ClearPending() { pending.fill(PendingFile{}); }
};

// One entry of an input folder as the listing finds it.
struct FolderFile {
  std::string name;
  std::uint64_t size = 0;
  std::uint64_t stamp = 0;
  bool skipped = false;      // a folder, hidden or system file
  bool writerHolds = false;  // another program has it open for writing
};

// Whether the folder may be watched: active, with input and output folders, and neither its
// output, archive nor error folder the input folder itself, which would feed on its own files.
[[nodiscard]] bool HotFolderWatchable(const HotFolderRecord& record);

// Updates the slots from a listing of the input folder taken at tick `now`. Ticks wrap.
void PollInputFolder(HotFolderEntry& folder, std::span<const FolderFile> listing,
                     std::uint32_t now);

struct ReadyFile {
  std::size_t folder;
  std::size_t slot;
};
// The ready file that has waited longest, over the watchable folders in queue order.
[[nodiscard]] std::optional<ReadyFile> FindNextReadyFile(std::span<const HotFolderEntry> queue,
                                                         std::uint32_t now);

// The output path in `outputFolder` for `sourceName` written with `extension` (".tif",
// ".jpg"): the base name cut so that the name fits kHotFolderNameMax, and "_N" added while
// the final name is taken. Nothing when no free name fits.
[[nodiscard]] std::optional<std::string> HotFolderOutputPath(const std::string& outputFolder,
                                                             const std::string& sourceName,
                                                             const std::string& extension,
                                                             const PathExistsTest& exists);

// Where the source goes after its file was processed.
enum class SourceFate { Archive, Delete, MoveToError, Leave };
[[nodiscard]] SourceFate FateOfSource(const HotFolderRecord& record, bool succeeded);

// A free path for `name` in `folder` (archive or error): an earlier file there is kept.
[[nodiscard]] std::optional<std::string> FreeTargetPath(const std::string& folder,
                                                        const std::string& name,
                                                        const PathExistsTest& exists);

// The folder with one trailing backslash.
[[nodiscard]] std::string FolderWithSeparator(std::string folder);

}  // namespace vq
