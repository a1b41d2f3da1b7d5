// The state-block values the scan-control window reads, kept apart from the window's own
// files: the block's host record and the pipeline's output description both name an image
// mode type, and one file cannot see both.
#include "host/scan_window_options.h"

#include "host/plugin_state_block.h"
#include "ui/host_signature.h"

namespace vq {

OptionsRecord& ScanOptions() { return PluginState().settings.options; }

bool ScanHostIsOwnApplication() {
  const AcquireRecord* host = PluginState().host;
  return host != nullptr && IsOwnHostApplication(host->hostSig);
}

bool ScanTransparencyMode() { return PluginState().transparencyMode != 0; }

}  // namespace vq
