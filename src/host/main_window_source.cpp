#include "host/main_window_source.h"

#include "host/main_window_layout.h"
#include "host/main_window_picture_settings.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/plugin_state_block.h"
#include "host/scan_window.h"
#include "host/source_entry_selection.h"
#include "host/zoom_menu.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"

namespace vq {

void ShowOpenedSource(HWND window) {
  // A new picture is shown whole.
  PreviewEnv().zoomed = false;
  CloseNavigatorPanel();
  ShowPictureSettingsForSource(window);
  KeepPaletteUncovered(window);
  FitMainWindowToImage(window, true);
  (void)PrescanIntoPreview(window);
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
  const DeviceEntry entry = state.deviceEntries[position];
  const std::int16_t previous = state.selectedDeviceIndex;
  if (!SelectSourceImageEntry(entry, window) || SameImageKept()) {
    if (PluginState().selectedDeviceIndex != previous) {
      SetMainWindowTitle();
    }
    return false;
  }
  PreviewEnv().zoomed = false;
  StartFramesOfSource();
  ShowOpenedSource(window);
  return true;
}

}  // namespace vq
