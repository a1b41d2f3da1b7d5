#pragma once
// The move-and-rename engine: gives files new names by a rename pattern and moves or copies
// them into a target folder, their companion files (a CRW or MRW file's "thm", a RAW file's
// "jpg") with them. A new name is taken only while it is free for the file and for each of
// its companions, so nothing is ever written over; a file that cannot be carried over is
// left where it was and counted as failed.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lighttable/rename_pattern.h"

namespace vq {

enum class FileAction : std::int32_t { kLeave = 0, kMove = 1, kCopy = 2 };

// The settings record media import stores and hands back (little-endian).
struct MoveRenameSettings {
  char pattern[1024];   // zero-terminated
  std::int32_t action;  // FileAction
};
static_assert(sizeof(MoveRenameSettings) == 1028);
static_assert(offsetof(MoveRenameSettings, action) == 1024);

// The record's pattern (cut at its terminator or its end) and action; an action outside
// 0..2 gives `fallback`.
[[nodiscard]] std::string SettingsPattern(const MoveRenameSettings& settings);
[[nodiscard]] FileAction SettingsAction(const MoveRenameSettings& settings, FileAction fallback);
[[nodiscard]] MoveRenameSettings MakeSettings(std::string_view pattern, FileAction action);

// The companion of a file and what it becomes: the path's last three characters replaced
// by "thm" (CRW, MRW) or "jpg" (RAW), compared without case; empty for other files.
[[nodiscard]] std::string CompanionPath(std::string_view path);
[[nodiscard]] std::string CompanionFor(std::string_view companionOf, std::string_view newPath);

enum class FileOutcome {
  kDone,
  kMissing,  // the source is not there; nothing was done
  kFailed,   // no free name, or the file could not be renamed, moved or copied
  kCancelled,
};

// Adds the run's IPTC block to a resulting file; false when the file cannot hold it.
using IptcAdder = std::function<bool(const std::string& path)>;
// Told the bytes of the current file copied so far and its size; false cancels.
using TransferProgress = std::function<bool(std::uint64_t done, std::uint64_t total)>;

// One run of the tool: one name builder for all files, so index numbers run on.
class MoveRenameRun {
 public:
  MoveRenameRun(std::string_view pattern, IptcAdder addIptc = {});

  FileOutcome RenameInPlace(const std::string& path);
  // `target` is a folder, with or without its trailing backslash.
  FileOutcome CopyRenamed(const std::string& path, const std::string& target,
                          const TransferProgress& progress = {});
  FileOutcome MoveRenamed(const std::string& path, const std::string& target);

  // The path the last file handled got; empty when it got none.
  [[nodiscard]] const std::string& LastNewPath() const { return lastNewPath_; }
  // Whether a file could not take the IPTC block.
  [[nodiscard]] bool IptcFailed() const { return iptcFailed_; }
  [[nodiscard]] int FailedCount() const { return failed_; }

 private:
  enum class Transfer { kRename, kMove, kCopy };
  FileOutcome Carry(const std::string& path, const std::string& folder, Transfer transfer,
                    const TransferProgress& progress);
  // A new path in `folder` that is free for the file and its companion (or, when it may
  // keep its name, the path itself); empty when none is.
  std::string FreeNewPath(const std::string& path, const std::string& folder,
                          const std::string& companion, bool mayKeepName);
  void AddIptc(const std::string& path);
  FileOutcome Fail();

  RenameNameBuilder builder_;
  IptcAdder addIptc_;
  std::string lastNewPath_;
  bool iptcFailed_ = false;
  int failed_ = 0;
};

// Splits "folder\name" into the folder with its separator and the name.
void SplitFolderAndName(std::string_view path, std::string* folder, std::string* name);

}  // namespace vq
