#pragma once
// Choosing the image source: opening a file as the current source (listed among the recent
// images when the user chose it, a refused file explained to the user), and making an entry
// of the source list the source in use: a recent image, the open dialog for "Open image...",
// or the sample picture at the very first start.
#include <windows.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/device_entry.h"

namespace vq {

// The names the caches of the listed images (all but "Open image...") are made with.
[[nodiscard]] std::vector<std::string> ListedSourceCacheNames();

// Rebuilds the state block's source list from the recent images whose files still exist.
void RebuildSourceDeviceList();
// Deletes the device store and preview caches kept for an image by its file name.
void DeleteRecentImageFiles(const std::string& name);

// Lists `path` among the recent images and rebuilds the source list; the entry's index
// (1 or more), 0 when it cannot be listed.
[[nodiscard]] std::int16_t AddRecentImage(const std::string& path, bool* alreadyListed);

// Makes the file the current source. Interactively the file joins the recent images and its
// entry becomes the source in use, and a file that cannot be opened is explained in a message
// box (unless the user cancelled its reading); otherwise entries of the current source take
// the file's name. On failure the previous source stays.
[[nodiscard]] bool OpenSourceImage(const std::filesystem::path& path, bool interactive, HWND owner);

// The open dialog (with its preview) for one image file; nothing when cancelled.
[[nodiscard]] std::optional<std::string> AskForImageFile(HWND owner);

// Makes `entry` the source in use. Index 1 or more opens that recent image; 0 asks for a file
// (at the very first start, or when the entry failed, the sample picture is taken instead);
// -1 stands for the current source file; -2 (the default source) counts as a failed entry 0.
[[nodiscard]] bool SelectSourceImageEntry(DeviceEntry entry, HWND owner);

// What a selection leaves is kept in the main window's session; before the window exists
// nothing is kept.
// Whether the last selection kept the image that was already open (the open dialog was
// cancelled, or chose the same file while its preview is cached), so its frames stay.
[[nodiscard]] bool SameImageKept();

// Posts `command` to the main window once a newly chosen image waits to be prescanned (or
// when forced), unless a posted command is still outstanding. False when nothing was posted.
[[nodiscard]] bool PostDeferredCommand(std::uint16_t command, bool force);
// Called by the main window when it runs the posted command.
void DeferredCommandRun();

// The sample picture's file in the product data folder, written (hidden) when it is missing;
// empty when it cannot be written.
[[nodiscard]] std::filesystem::path EnsureSampleImageFile();

}  // namespace vq
