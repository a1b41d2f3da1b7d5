/*
 * Supplies the job manager with what it needs from the application: a lasting session, the window
 * that owns it, device names, accelerators and the defaults of a new job. The answers are worked
 * out when asked for, from the plugin state, the options and the running preview, so they follow
 * later changes. In the other direction, windowChanged records the manager's window in the plugin
 * state.
 */
#include "host/job_manager_connection.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <system_error>

#include "host/device_entry.h"
#include "host/main_window_state.h"
#include "host/main_window_title.h"
#include "host/scan_window_options.h"
#include "host/scan_window_state.h"
#include "host/drop_targets.h"
#include "host/output_colour_model.h"
#include "host/output_location.h"
#include "host/plugin_state_block.h"
#include "host/settings_stores.h"
#include "jobs/job_manager.h"
#include "jobs/job_manager_host.h"
#include "jobs/job_output_choice.h"
#include "pipeline/chain_services.h"
#include "pipeline/processing_run.h"
#include "ui/units.h"

namespace vq {
namespace {

// The job manager's state lives as long as the module, so that the job and the numbering
// of new jobs carry over from one run to the next.
JobManagerSession& ModuleJobManager() {
  // Constructed at the first call and at a fixed address from then on, so the pointer put into the
  // host stays valid after ConnectJobManager returns, and connecting again hands over the same
  // session.
  static JobManagerSession session;
  return session;
}

std::array<std::uint8_t, 64> Counted(const std::uint8_t (&field)[kDeviceNameFieldBytes]) {
  std::array<std::uint8_t, 64> name{};
  // Copies no more than 64 bytes and no more than the field holds; a shorter field leaves zeros
  // behind it, a longer one is cut.
  std::copy_n(field, std::min<std::size_t>(name.size(), kDeviceNameFieldBytes), name.begin());
  return name;
}

}  // namespace

void ConnectJobManager() {
  JobManagerHost host;
  host.session = &ModuleJobManager();
  host.owner = [] {
    const PluginStateBlock& state = PluginState();
    // The light table is the owner only while it is visible; when it is hidden or not made, the
    // main window is.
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
    // The save-to-file location, else the current folder.
    std::string location = ReadOutputLocation(PluginState().preferencesStore).value_or("");
    std::error_code error;
    // This form of current_path reports through error instead of throwing; if it fails, the
    // location stays empty and is passed on like that.
    if (location.empty()) location = std::filesystem::current_path(error).string();
    const std::int32_t format = PluginState().settings.options.SaveFile_FileFormat;
    // The option is a plain number, so its range is checked before the cast; a value below Tiff or
    // above Pdf gives Tiff.
    const bool known = format >= static_cast<std::int32_t>(OutputFormat::Tiff) &&
                       format <= static_cast<std::int32_t>(OutputFormat::Pdf);
    return DefaultJobOutput(known ? static_cast<OutputFormat>(format) : OutputFormat::Tiff,
                            location);
  };
  host.createDropTarget = CreateJobDropTarget;
  host.mainAccelerators = [] { return PluginState().mainAccelerators; };
  host.toolAccelerators = [] { return PluginState().toolAccelerators; };
  host.rowUnits = [] {
    const OptionsRecord& options = ScanOptions();
    return JobRowUnits{static_cast<MeasureUnit>(ClampUnitIndex(options.General_Measure_Units)),
                       ResolutionUnitOf(options)};
  };
  host.thumbnailCorrection = [] {
    FrameAreaCorrection correction;
    const PreviewContext* preview = RunningPreview();
    // Without a preview that has both a source and options, tone keeps its default; the grey
    // conversion below is set either way.
    if (preview != nullptr && preview->env.source != nullptr && preview->env.options != nullptr) {
      correction.tone = ContextForSource(*preview->env.source, *preview->env.options,
                                         preview->env.mode.transparency, true)
                            .tone;
    }
    correction.grey = ChainGreyFromRgb8;
    return correction;
  };
  host.printerProfileIsRgb = PrinterProfileIsRgb;
  host.confirmFieldEdits = ConfirmFieldEdits;
  host.rebuildTitles = SetMainWindowTitle;
  SetJobManagerHost(std::move(host));
}

}  // namespace vq
