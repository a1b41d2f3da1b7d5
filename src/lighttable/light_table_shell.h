#pragma once
// What the light-table window needs of the shell: its stores, the main window and the
// image it shows, the way an image is opened there, the other windows of the run and the
// display's colour matching.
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

class ColorProfileRef;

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
  // Gives an open job manager window the owner of the moment (after the light table went).
  std::function<void()> reopenJobManager;
  // Brings the job manager window to the front, opening it when it is not open.
  std::function<void()> showJobManager;
  // The help system's menu of the light table's instruction movie, at the cursor.
  std::function<void()> showMovieMenu;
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
  // Converts a DIB section's pixels in place from the profile to the display profile of the
  // window's monitor; false when it cannot (nothing is then changed).
  std::function<bool(HBITMAP bitmap, ColorProfileRef& profile, HWND window)> matchBitmapToDisplay;
  // Drops the settings store and preview caches kept for an image file (by its name).
  std::function<void(const std::string& fileName)> forgetImageFiles;
};

void SetLightTableShell(LightTableShell shell);
[[nodiscard]] const LightTableShell& LightTableShellOf();

}  // namespace vq
