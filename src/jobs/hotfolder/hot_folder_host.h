#pragma once
// What the hot-folder service needs of the shell: its windows, the companion library, the
// presets, and the processing of one file through the save-to-file road. Installed by the
// shell at start; an unset member counts as absent.
#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/image_file_writing.h"
#include "formats/output_options.h"
#include "jobs/hotfolder/hot_folder_records.h"

namespace vq {

// One file to write: the folder's settings, the source and the output path, and the writer.
struct HotFolderFileRun {
  const HotFolderRecord* folder = nullptr;
  std::string inputPath;
  std::string outputPath;  // the output location for this one picture
  WriterType writer = WriterType::Tiff;
};

struct HotFolderHost {
  // Whether the companion's hot-folder dialog can be opened; without it the service is off.
  std::function<bool()> companionAvailable;
  // Hides the application's own windows; returns those that were visible.
  std::function<std::vector<HWND>()> hideOwnWindows;
  // Shows the windows again and brings the preview up to date after the run.
  std::function<void(const std::vector<HWND>& windows)> restoreOwnWindows;
  std::function<void(HotFolderState& state)> fillPresets;
  std::function<void(const HotFolderState& state)> openCompanion;
  // A message to the companion's dialog: its code and payload bytes (at most 256).
  std::function<void(HotFolderSignal code, std::span<const std::uint8_t> payload)> signal;
  std::function<std::string()> documentPath;  // empty when the folder cannot be had
  // Writes the picture of one file; true when it was written.
  std::function<bool(const HotFolderFileRun& run)> processFile;
  // The JPEG options dialog over `owner`, opened with `options`; what it left, or nothing.
  std::function<std::optional<JpegOptions>(HWND owner, const JpegOptions& options)> runJpegOptions;
  std::function<void(HWND owner)> showHelp;
};

void SetHotFolderHost(HotFolderHost host);
[[nodiscard]] const HotFolderHost& HotFolderHostOf();

}  // namespace vq
