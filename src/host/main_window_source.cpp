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
#include "host/source_entry_selection.h"
#include "host/zoom_menu.h"
#include "pipeline/preview_store.h"
#include "raw/navigator_panel.h"

namespace vq {

namespace {

// The window and the scan-control window follow the new source; its preview comes later.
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

}  // namespace

void ShowOpenedSource(HWND window) {
  FitToOpenedSource(window);
  (void)PrescanIntoPreview(window);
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
    // No new picture is read: a guided run goes on at the frame.
    if (GuidedWorkflowPalette* guide = CurrentGuidedWorkflowPalette()) {
      guide->GoToStep(static_cast<int>(WorkflowStep::DrawFrame));
    }
    return false;
  }
  StartFramesOfSource();
  FitToOpenedSource(window);
  // The prescan runs from the main window's queue, once the windows have their new sizes.
  if (!PostDeferredCommand(IDM_MAIN_START_PRESCAN, true)) {
    (void)PrescanIntoPreview(window);
  }
  return true;
}

}  // namespace vq
