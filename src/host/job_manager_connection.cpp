#include "host/job_manager_connection.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "host/device_entry.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "jobs/job_manager.h"
#include "jobs/job_manager_host.h"

namespace vq {
namespace {

constexpr const char* kDefaultBaseName = "Batch Pict";

// The job manager's state lives as long as the module, so that the job and the numbering
// of new jobs carry over from one run to the next.
JobManagerSession& ModuleJobManager() {
  static JobManagerSession session;
  return session;
}

std::array<std::uint8_t, 64> Counted(const std::uint8_t (&field)[kDeviceNameFieldBytes]) {
  std::array<std::uint8_t, 64> name{};
  std::copy_n(field, std::min<std::size_t>(name.size(), kDeviceNameFieldBytes), name.begin());
  return name;
}

// The save-to-file location, else the current folder; a folder gets the default base name.
std::string DefaultJobOutputLocation() {
  std::string location = ReadOutputLocation(PluginState().preferencesStore).value_or("");
  std::error_code error;
  if (location.empty()) location = std::filesystem::current_path(error).string();
  if (std::filesystem::is_directory(location, error)) {
    if (location.back() != '\\' && location.back() != '/') location += '\\';
    location += kDefaultBaseName;
  }
  return location;
}

}  // namespace

void ConnectJobManager() {
  JobManagerHost host;
  host.session = &ModuleJobManager();
  host.owner = [] {
    const PluginStateBlock& state = PluginState();
    if (state.lightTableWindow != nullptr && IsWindowVisible(state.lightTableWindow)) {
      return state.lightTableWindow;
    }
    return state.mainWindow;
  };
  host.windowChanged = [](HWND window) { PluginState().workrosterWindow = window; };
  host.deviceName = [] {
    const DeviceEntry* device = SelectedDeviceEntry();
    return device != nullptr ? Counted(device->makerName) : std::array<std::uint8_t, 64>{};
  };
  host.secondDeviceName = [] {
    const DeviceEntry* device = SelectedDeviceEntry();
    return device != nullptr ? Counted(device->modelName) : std::array<std::uint8_t, 64>{};
  };
  host.newJobOutput = [] {
    JobDescription description;
    description.outputLocation = DefaultJobOutputLocation();
    const std::int32_t format = PluginState().settings.options.SaveFile_FileFormat;
    description.outputFormat = format >= static_cast<std::int32_t>(OutputFormat::Tiff) &&
                                       format <= static_cast<std::int32_t>(OutputFormat::Pdf)
                                   ? static_cast<OutputFormat>(format)
                                   : OutputFormat::Tiff;
    return description;
  };
  host.mainAccelerators = [] { return PluginState().mainAccelerators; };
  host.toolAccelerators = [] { return PluginState().toolAccelerators; };
  SetJobManagerHost(std::move(host));
}

}  // namespace vq
