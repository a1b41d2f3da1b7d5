#include "host/source_activation.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include "colorcorrect/current_correction.h"
#include "core/app_folders.h"
#include "core/resource_file.h"
#include "host/application_options.h"
#include "host/basic_mode_commands.h"
#include "host/companion_bridge.h"
#include "host/main_window_layout.h"
#include "host/main_window_preview.h"
#include "host/main_window_picture_settings.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/run_state_reset.h"
#include "host/scan_window.h"
#include "host/scan_window_state.h"
#include "host/scan_window_view.h"
#include "host/settings_stores.h"
#include "host/source_entry_selection.h"
#include "host/tool_palette.h"
#include "host/zoom_menu.h"
#include "lighttable/light_table_window.h"
#include "pipeline/current_source.h"
#include "pipeline/settings_sets.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"

namespace vq {
namespace {

// An entry index that stands for the current source file.
constexpr std::int16_t kCurrentSourceIndex = -1;

struct SourceIds {
  std::int16_t type;
  std::int16_t index;
};

SourceIds CurrentSourceIds() {
  const PluginStateBlock& state = PluginState();
  return {state.selectedDeviceType, state.selectedDeviceIndex};
}

void MakeCurrent(const SourceIds& ids) {
  PluginStateBlock& state = PluginState();
  state.selectedDeviceType = ids.type;
  state.selectedDeviceIndex = ids.index;
}

// The source's stored frames and settings go: its device store file is deleted.
void DeleteSelectedDeviceStore() {
  std::string folder;
  const DeviceEntry* entry = SelectedDeviceEntry();
  if (entry == nullptr || !GetPrefsFolder(folder, FolderBase::ApplicationData)) return;
  const std::string name = DeviceStoreFileName(*entry);
  if (!name.empty()) (void)std::remove((folder + name).c_str());
}

void TakeOrientation(FrameSettings* frame, const RequestedOrientation& request) {
  const ViewOrientation view = OrientationFor(request);
  frame->flipVertical = view.flip ? 1 : 0;
  frame->flipHorizontal = view.mirror ? 1 : 0;
  frame->quarterTurns = view.quarterTurns;
}

// Fits the window and the scan-control window to the source that was just made current;
// its preview comes later.
void FitToOpenedSource(HWND window) {
  // A new picture is shown whole.
  if (PreviewContext* const preview = RunningPreview()) preview->env.zoomed = false;
  CloseNavigatorPanel();
  ShowPictureSettingsForSource(window);
  KeepPaletteUncovered(window);
  FitMainWindowToImage(window, true);
  // The Frame page offers what the new source has (16-bit modes for a deep image).
  if (const HWND framePage = ScanWindowFramePage()) {
    InitFrameTabCombos(framePage);
  }
  RefreshScanWindow();
  SetMainWindowTitle();
  if (MainWindowSession* g = RunningMainWindow()) g->previewScale = CurrentPreviewScale(window);
  ResetZoomMenuCache();
  RebuildZoomMenu();
}

// Every window shows the new source; its preview is read now unless the start-prescan
// command was posted for a newly chosen image.
bool RefreshForNewSource(HWND main) {
  if (MainWindowSession* g = RunningMainWindow()) g->scanSession.source = &CurrentSourceImage();
  ResetScanWindowButtons();
  if (main == nullptr) {
    SetMainWindowTitle();
    RefreshScanWindow();
    return false;
  }
  LayoutToolPalette(main);
  RefreshToolPaletteIcons(main);
  FitToOpenedSource(main);
  const bool posted = PostDeferredCommand(IDM_MAIN_START_PRESCAN, false);
  if (!posted) (void)PrescanIntoPreview(main);
  InvalidateRect(main, nullptr, FALSE);
  return posted;
}

// The entry becomes the source in use: the device's value ranges start afresh and the
// entry's image is opened.
bool InitSourceDeviceEntry(const DeviceEntry& entry, HWND owner) {
  CurrentSourceImage().ResetDeviceValueRanges();
  return SelectSourceImageEntry(entry, owner);
}

// What the old image left in the tools goes; the device is set up for the new one.
void ResetToolsOfOldImage() {
  ClearFixedMeasuringPoints();
  SourceImageState& source = CurrentSourceImage();
  source.InitSourceDevice();
  (void)source.SetFileDeviceCapabilities();
  source.InitSourceDeviceInfo();
  RestartColourCorrection();
  if (PreviewContext* const preview = RunningPreview()) FreePreviewImages(*preview);
}

}  // namespace

bool ActivateDeviceEntry(const DeviceEntry& entry, bool* prescanPosted, bool resetStore,
                         const RequestedOrientation& orientation) {
  PluginStateBlock& state = PluginState();
  MainWindowSession* const g = RunningMainWindow();
  if (g == nullptr) return false;
  if (prescanPosted != nullptr) *prescanPosted = false;
  const FrameSettings previousFrame =
      g->frames.Empty() ? state.settings.currentSettings : g->frames.Head();
  CloseBasicDialog();

  StoreCurrentFrames();
  if (!SaveRunApplicationOptions()) TellUnsavedSettings();
  SavePreviewOrientation();
  SaveZoomedPreviewBox();
  CloseDeviceStore();
  const SourceIds previous = CurrentSourceIds();
  const HWND main = state.mainWindow;
  if (!InitSourceDeviceEntry(entry, main)) {
    MakeCurrent(previous);
    (void)OpenDeviceStore();
    return false;
  }

  ResetToolsOfOldImage();
  if (resetStore) DeleteSelectedDeviceStore();
  (void)OpenDeviceStore();
  // The new source's store learns whether its image was opened from an album.
  SetAlbmFlag(TakePendingAlbumMark());
  // Frame sets that older versions kept in this source's store belong to the preferences.
  (void)MoveOldFrameSetRecords(state.deviceStore, state.preferencesStore);
  // Frames made new for the image stand as its own description says; stored ones as the
  // user left them.
  const bool newFrames = CountRecords(state.deviceStore, CurrentFrameRecordType()) == 0;
  const bool keepSettings = state.settings.options.General_Keep_Setting != 0;
  ResetScanState(keepSettings ? &previousFrame : nullptr);
  // The caller's orientation, else for new frames the one the file's EXIF data asks for.
  const RequestedOrientation wanted =
      orientation.Any() || !newFrames ? orientation
                                      : OrientationOfExif(CurrentSourceImage().ExifOrientation());
  if (wanted.Any() && !g->frames.Empty()) TakeOrientation(&g->frames.Head(), wanted);
  // The new source is shown as its current frame was left.
  if (!g->frames.Empty()) PreviewTakesFrameOrientation(g->frames.Head());

  const bool posted = RefreshForNewSource(main);
  if (prescanPosted != nullptr) *prescanPosted = posted;
  if (BasicModeOn() && ScanWindowHandle() != nullptr) {
    ShowWindow(ScanWindowHandle(), SW_HIDE);
    OpenBasicDialogGuarded();
  }
  return true;
}

bool OpenRequestedImage(const std::string& path, int selector) {
  const PluginStateBlock& state = PluginState();
  if (selector < 0 || selector >= state.deviceCount || selector >= kMaxDeviceEntries) return false;
  if (!OpenSourceImage(path, false, state.mainWindow)) return false;
  DeviceEntry entry = state.deviceEntries[selector];
  // The entry stands for the file just opened, not for what it lists.
  entry.deviceIndex = kCurrentSourceIndex;
  return ActivateDeviceEntry(entry, nullptr, false);
}

void ActivateListedSource(int position) {
  const PluginStateBlock& state = PluginState();
  if (position < 0 || position >= state.deviceCount || position >= kMaxDeviceEntries) return;
  const DeviceEntry entry = state.deviceEntries[position];  // the selection may rebuild the list
  if (entry.deviceType == state.selectedDeviceType &&
      entry.deviceIndex == state.selectedDeviceIndex)
    return;
  (void)ActivateDeviceEntry(entry, nullptr, false);
}

}  // namespace vq
