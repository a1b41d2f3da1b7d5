#include "host/main_window_source.h"

#include "host/guided_workflow_palette.h"
#include "host/main_window_layout.h"
#include "host/main_window_picture_settings.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/scan_window.h"
#include "host/scan_window_state.h"
#include "host/settings_stores.h"
#include "host/source_activation.h"
#include "host/source_entry_selection.h"
#include "host/zoom_menu.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"

namespace vq {

void FitToOpenedSource(HWND window) {
  // A new picture is shown whole.
  PreviewEnv().zoomed = false;
  CloseNavigatorPanel();
  ShowPictureSettingsForSource(window);
  KeepPaletteUncovered(window);
  FitMainWindowToImage(window, true);
  // The Frame page offers what the new source has (16-bit modes for a deep image).
  if (const HWND framePage = ScanWindowState().framePage) {
    InitFrameTabCombos(framePage);
  }
  RefreshScanWindow();
  SetMainWindowTitle();
  MainWindowState().previewScale = CurrentPreviewScale(window);
  ResetZoomMenuCache();
  RebuildZoomMenu();
}

bool ActivateListedSource(HWND window, int position) {
  const PluginStateBlock& state = PluginState();
  if (position < 0 || position >= state.deviceCount || position >= kMaxDeviceEntries) {
    return false;
  }
  const DeviceEntry entry = state.deviceEntries[position];  // the selection may rebuild the list
  if (!ActivateDeviceEntry(entry, nullptr, false) || SameImageKept()) {
    SetMainWindowTitle();
    // No new picture is read: a guided run goes on at the frame.
    if (GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette()) {
      guide->GoToStep(static_cast<int>(WorkflowStep::DrawFrame));
    }
    return false;
  }
  (void)window;
  return true;
}

bool OpenDroppedImage(HWND window, const std::filesystem::path& file) {
  if (!OpenSourceImage(file, true, window)) {
    return false;
  }
  // The file is listed now and its entry is the selected device: activating that entry
  // stores the old source's frames, switches to the new source's device store and loads its
  // frames, as opening from the light table does.
  const DeviceEntry* entry = SelectedDeviceEntry();
  if (entry == nullptr || PluginState().selectedDeviceIndex < 1) {
    return false;
  }
  const DeviceEntry chosen = *entry;
  return ActivateDeviceEntry(chosen, nullptr, false);
}

}  // namespace vq
