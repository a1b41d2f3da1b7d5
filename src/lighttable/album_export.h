#pragma once
// Exporting an album's images to a folder: each file is copied under its own name, its
// caption written into the copy, its camera side file (".thm") beside it. A copy takes the
// place of an older file only once it is complete; a file exported onto itself is left as
// it is.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "lighttable/album_file.h"

namespace vq {

struct ExportResult {
  int copied = 0;
  int unchanged = 0;  // the target was the file itself
  // Sources that could not be copied, or whose copy did not take its caption.
  std::vector<std::string> failed;
};

// Told the entry being copied (from 0), the bytes of it copied and its size; false stops
// the export after that file.
using ExportProgress =
    std::function<bool(std::size_t entry, std::uint64_t done, std::uint64_t total)>;

// The target path of each entry, the folder + the source's name, goes into its display
// path; an entry whose name is no plain file name gets none.
void SetExportTargets(std::span<LightTableEntry> entries, const std::string& folder);
// The entries whose targets exist already (other than the source itself).
[[nodiscard]] std::vector<std::size_t> ExistingExportTargets(
    std::span<const LightTableEntry> entries);
// Copies every entry to its target (SetExportTargets first).
[[nodiscard]] ExportResult ExportEntries(std::span<const LightTableEntry> entries,
                                         const ExportProgress& progress = {});

}  // namespace vq
