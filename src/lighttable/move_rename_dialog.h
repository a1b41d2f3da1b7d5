#pragma once
// The move-and-rename dialog: the files to rename, the naming options or the pattern, what
// happens to the files (left, moved or copied into an album or a folder), a live example,
// and the run over the files once Start is pressed.
#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "lighttable/move_rename.h"

namespace vq {

// What the tool is given and what it keeps from one use to the next.
struct MoveRenameChoice {
  std::vector<std::string> files;
  std::vector<std::string> albumFolders;  // each ending in a backslash
  std::string pattern;
  FileAction action = FileAction::kLeave;
  bool toFolder = false;
  std::string targetFolder;
  int album = 0;
  bool addIptc = false;
  std::vector<std::uint8_t> iptc;  // the block added to each file; empty: none to add
  bool iptcEdited = false;         // the dialog's IPTC button changed the block: store it
  // Only the naming options are asked for (Start reads "OK"); where the files go and the
  // IPTC block are the caller's.
  bool settingsOnly = false;
};

// What a run did.
struct MoveRenameOutcome {
  int done = 0;
  int failed = 0;
  bool iptcFailed = false;
};

// Runs the dialog; false when it was cancelled. The choice holds the dialog's settings
// afterwards.
[[nodiscard]] bool RunMoveRenameDialog(HWND owner, MoveRenameChoice& choice);
// Renames, moves or copies the files of the choice under the progress window (owned by
// `owner`, whose Cancel stops after the current file); IPTC data goes into the resulting
// files when asked for.
[[nodiscard]] MoveRenameOutcome RunMoveRename(HWND owner, const MoveRenameChoice& choice);

}  // namespace vq
