#pragma once
// What the light-table window needs of the shell: its stores, the main window and the
// image it shows, the way an image is opened there, and the other windows of the run.
// Installed by the main window before it makes the light table; unset members count as
// absent.
#include <windows.h>
#include <ole2.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "core/resource_file.h"

namespace vq {

struct LightTableShell {
  std::function<ResourceFile()> preferencesStore;
  std::function<ResourceFile()> deviceStore;
  std::function<HWND()> mainWindow;
  // Keeps the window's handle where the rest of the shell looks for it, and reads it back.
  std::function<void(HWND)> publishWindow;
  std::function<HWND()> publishedWindow;
  std::function<HACCEL()> accelerators;
  // The image the main window shows (empty for none) and whether its preview is cached.
  std::function<std::string()> sourceFilePath;
  std::function<bool()> sourcePreviewCached;
  // Makes the file the main window's source; false when it cannot be opened.
  std::function<bool(const std::string& path)> openSourceImage;
  // Activates the selected image source with the file's pending orientation; false when no
  // entry past the first stands for it. `previewHandled` tells whether a prescan followed.
  std::function<bool(bool quarterTurn, bool flipHorizontal, bool flipVertical,
                     bool* previewHandled)>
      activateSelectedSource;
  // Asks the main window for a prescan of its source once its current message is done.
  std::function<void()> postPrescan;
  std::function<void()> updateOwnWindows;
  // Closes and opens again the job manager window when it is open.
  std::function<void()> reopenJobManager;
  // The windows of the run hidden while the light table is in front: the main window and
  // the floating windows, in the main loop's order, without the job manager.
  std::function<std::vector<HWND>()> ownWindows;
  // The run's host kind: the light table stands in for the main window there.
  std::function<bool()> opensInPlaceOfMainWindow;
  // The window's drop target, registered, with one reference; null when it cannot be made.
  std::function<IDropTarget*(HWND)> createDropTarget;
  // Runs an OLE drag of the "QZ_MultiImage" record with the effects allowed and the drag
  // image (taken; may be null, its hot spot given); whether it was dropped.
  std::function<bool(std::span<const std::uint8_t> record, DWORD allowed, HBITMAP image,
                     POINT hotSpot)>
      dragRecord;
  // The paths of files dropped from the shell, in order; empty when the data has none.
  std::function<std::vector<std::string>(IDataObject*)> droppedFilePaths;
  // The edition's name for the title bar.
  std::function<std::string()> editionName;
};

void SetLightTableShell(LightTableShell shell);
[[nodiscard]] const LightTableShell& LightTableShellOf();

}  // namespace vq
