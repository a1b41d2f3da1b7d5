// The state-block values the scan-control window reads, kept apart from the window's own
// files: the block's host record and the pipeline's output description both name an image
// mode type, and one file cannot see both.
#include "host/scan_window_options.h"

#include <algorithm>

#include "host/plugin_state_block.h"
#include "ui/host_signature.h"

namespace vq {
namespace {

std::string CountedText(const std::uint8_t* counted, std::size_t capacity) {
  const std::size_t length = std::min<std::size_t>(counted[0], capacity - 1);
  return std::string(reinterpret_cast<const char*>(counted + 1), length);
}

}  // namespace

OptionsRecord& ScanOptions() { return PluginState().settings.options; }

OutputColourMode ScanOutputMode() { return OutputModeOf(ScanOptions()); }

void SetScanOutputMode(OutputColourMode mode) { SetOutputMode(ScanOptions(), mode); }

bool ScanHostIsOwnApplication() {
  const AcquireRecord* host = PluginState().host;
  return host != nullptr && IsOwnHostApplication(host->hostSig);
}

bool ScanHostIsPPUB() {
  const AcquireRecord* host = PluginState().host;
  return host != nullptr && IsHostPPUB(host->hostSig);
}

bool ScanTransparencyMode() { return PluginState().transparencyMode != 0; }

ResourceFile ScanPreferencesStore() { return PluginState().preferencesStore; }

HACCEL ScanAccelerators() { return PluginState().mainAccelerators; }

std::vector<std::string> ScanSourceNames(int* active) {
  const PluginStateBlock& state = PluginState();
  std::vector<std::string> names;
  *active = -1;
  const int count = std::clamp<int>(state.deviceCount, 0, kMaxDeviceEntries);
  for (int i = 0; i < count; ++i) {
    const DeviceEntry& entry = state.deviceEntries[i];
    const std::string maker = CountedText(entry.makerName, sizeof entry.makerName);
    const std::string model = CountedText(entry.modelName, sizeof entry.modelName);
    names.push_back(maker.empty() ? model : maker + " " + model);
    if (entry.deviceType == state.selectedDeviceType &&
        entry.deviceIndex == state.selectedDeviceIndex) {
      *active = i;
    }
  }
  return names;
}

}  // namespace vq
