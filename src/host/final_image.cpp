#include "host/final_image.h"

#include <windows.h>

#include "host/band_delivery.h"
#include "host/platform_data.h"
#include "host/plugin_entry.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "ui/batch_notice.h"

namespace vq {
namespace {

// The last image of a batch has gone to the host when no frame count is left.
void NoticeBatchEnd() {
  PluginStateBlock& state = PluginState();
  OpenPreferencesStore();
  if (!OpenDeviceStore() && !ReadFrameCount(state.deviceStore)) {
    NotifyBatchFinished(HostWindowOf(state.host), state.preferencesStore, state.deviceStore);
  }
  CloseDeviceStore();
  ClosePreferencesStore();
}

}  // namespace

void AcquireFinish() {
  PluginStateBlock& state = PluginState();
  AcquireRecord& host = *state.host;
  const OptionsRecord& options = state.settings.options;
  (void)AllocBandBuffers(false);
  if (host.acquireAgain == 0 && options.SaveFile_Batch != 0) {
    NoticeBatchEnd();
  }
  // The host opens the plug-in again after this image when the user wants it so.
  if (host.acquireAgain == 0) {
    host.acquireAgain = options.General_Reopen_QZ;
  }
  ClearPrepareSeen();
}

void AcquireFinalize() {
  if (PluginState().host->acquireAgain == 0) {
    return;
  }
  if (!OpenDeviceStore()) {
    DeleteFirstFrameCount(PluginState().deviceStore);
  }
  CloseDeviceStore();
}

}  // namespace vq
