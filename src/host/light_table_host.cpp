/*
 * Connects the light table to the application and ties its window to the main window's life.
 * OpenLightTable fills a shell of calls that read or change the plugin state, the current source
 * and the application's windows, installs it, extends the file dialog services and then makes the
 * window. The window's handle travels back through publishWindow into the plugin state, where
 * other code finds it. CloseLightTable undoes the window and the shell, in that order.
 */
#include "host/light_table_host.h"

#include <string>
#include <vector>

#include "color/colour_display.h"
#include "host/clipboard_formats.h"
#include "host/data_objects.h"
#include "host/drop_source.h"
#include "host/drop_targets.h"
#include "host/main_window_state.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/source_activation.h"
#include "host/source_entry_selection.h"
#include "host/window_titles.h"
#include "host/help_system.h"
#include "jobs/job_manager.h"
#include "lighttable/light_table_callbacks.h"
#include "lighttable/light_table_shell.h"
#include "lighttable/light_table_window.h"
#include "pipeline/current_source.h"
#include "pipeline/preview_cache_reuse.h"
#include "ui/file_dialogs.h"
#include "ui/host_signature.h"

namespace vq {

namespace {

std::string SourceFilePath() {
  const SourceImageState& source = CurrentSourceImage();
  return source.HasSource() ? source.SourcePath().string() : std::string();
}

bool SourcePreviewCached() {
  const MainWindowSession* const g = RunningMainWindow();
  // The order of the tests matters: g is checked before its preview is used, and the cache is
  // asked for only when the source has a file path.
  return g != nullptr && !SourceFilePath().empty() && PreviewCacheExists(g->preview, false);
}

// The entry of the selected source, when it is one past the first (the first stands for
// no image).
bool ActivateSelectedSource(bool quarterTurn, bool flipHorizontal, bool flipVertical,
                            bool* previewHandled) {
  const PluginStateBlock& state = PluginState();
  // Entry 0 is passed over, and both the count and the array's size bound the search. With a
  // deviceCount of 1 nothing is searched and the result is false, with previewHandled left as the
  // caller set it.
  for (int i = 1; i < state.deviceCount && i < kMaxDeviceEntries; ++i) {
    // A copy, so the activation keeps working with the same values even if the list in the plugin
    // state changes meanwhile.
    const DeviceEntry entry = state.deviceEntries[i];
    if (entry.deviceType != state.selectedDeviceType ||
        entry.deviceIndex != state.selectedDeviceIndex) {
      continue;
    }
    RequestedOrientation orientation;
    orientation.turn = quarterTurn;
    orientation.mirror = flipHorizontal;
    orientation.flip = flipVertical;
    return ActivateDeviceEntry(entry, previewHandled, false, orientation);
  }
  return false;
}

std::uint32_t HostSignatureOfRun() {
  const PluginStateBlock& state = PluginState();
  // Without a host record the signature is 0, so the callers need no null test of their own.
  return state.host != nullptr ? state.host->hostSig : 0;
}

// The main window and the floating windows, without the job manager, which stays beside the
// light table.
std::vector<HWND> WindowsToHide() {
  const OwnWindowHandles h = CurrentOwnWindows();
  std::vector<HWND> windows;
  for (HWND w : ListOwnWindows()) {
    if (w != nullptr && w != h.workroster && w != h.lightTable) windows.push_back(w);
  }
  return windows;
}

}  // namespace

void OpenLightTable(HWND mainWindow) {
  LightTableShell shell;
  shell.preferencesStore = [] { return PluginState().preferencesStore; };
  shell.deviceStore = [] { return PluginState().deviceStore; };
  shell.mainWindow = [] { return PluginState().mainWindow; };
  shell.publishWindow = [](HWND window) { PluginState().lightTableWindow = window; };
  shell.publishedWindow = [] { return PluginState().lightTableWindow; };
  shell.accelerators = [] { return PluginState().mainAccelerators; };
  shell.sourceFilePath = SourceFilePath;
  shell.sourcePreviewCached = SourcePreviewCached;
  shell.openSourceImage = [](const std::string& path) {
    return OpenSourceImage(path, true, PluginState().mainWindow);
  };
  shell.activateSelectedSource = ActivateSelectedSource;
  // The prescan is not run inside this call: the main window's command handler starts it when the
  // posted command arrives, and ignores the command while the window is busy.
  shell.postPrescan = [] { (void)PostDeferredCommand(IDM_MAIN_START_PRESCAN, true); };
  shell.updateOwnWindows = UpdateOwnWindows;
  shell.ownWindows = WindowsToHide;
  shell.reopenJobManager = ReattachWorkroster;
  shell.showJobManager = ShowWorkroster;
  shell.showMovieMenu = [] {
    const HelpLink link = InitHelpLink(HelpType::Movie, "MoviePXB", 0, 0, false);
    // The span only views the local link, which lives until the menu call returns.
    ShowHelpMenuAtCursor(std::span<const HelpLink>(&link, 1));
  };
  shell.opensInPlaceOfMainWindow = [] { return IsHostMXAp(HostSignatureOfRun()); };
  shell.createDropTarget = CreateFileDropTarget;
  shell.dragRecord = DragMultiImageRecord;
  shell.droppedFilePaths = DroppedFilePaths;
  shell.editionName = [] { return std::string(kImageFileEditionName); };
  shell.matchBitmapToDisplay = [](HBITMAP bitmap, ColorProfileRef& profile, HWND window) {
    return TranslateBitmapForDisplay(bitmap, profile, window, HostSignatureOfRun());
  };
  shell.forgetImageFiles = DeleteRecentImageFiles;
  // Installed before the window is made below, so that the window can use these calls from its
  // creation on.
  SetLightTableShell(std::move(shell));

  // The services are read, given one more call and set again, so that the ones already installed
  // stay in place.
  FileDialogServices services = GetFileDialogServices();
  services.albmFlag = [] { return GetAlbmFlag() != 0; };
  SetFileDialogServices(std::move(services));

  (void)mainWindow;
  (void)CreateLightTableWindow(MakeLightTableCallbacks());
}

void CloseLightTable() {
  // The window goes first, while the shell's calls are still installed; emptying the shell earlier
  // would leave the window's closing without them.
  DestroyLightTable();
  SetLightTableShell({});
}

}  // namespace vq
