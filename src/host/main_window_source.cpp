#include "host/main_window_source.h"

#include "host/guided_workflow_palette.h"
#include "host/main_window_title.h"
#include "host/plugin_state_block.h"
#include "host/resource_ids.h"
#include "host/settings_stores.h"
#include "host/source_activation.h"
#include "host/source_entry_selection.h"

namespace vq {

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
