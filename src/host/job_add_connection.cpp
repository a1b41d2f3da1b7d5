#include "host/job_add_connection.h"

#include "host/data_objects.h"
#include "host/frame_contexts.h"
#include "host/main_window_preview.h"
#include "host/main_window_state.h"
#include "host/own_windows.h"
#include "host/plugin_state_block.h"
#include "host/image_type_names.h"
#include "host/scan_window_options.h"
#include "host/scan_window_view.h"
#include "jobs/job_add_host.h"
#include "lighttable/light_table_window.h"
#include "pipeline/frame_init.h"
#include "pipeline/settings_sets.h"

namespace vq {
namespace {

// Settings from outside are brought into the range of the current picture.
FrameSanitizeContext CurrentSanitizeContext() {
  const FrameInitContext context = CurrentFrameInitContext();
  FrameSanitizeContext sanitize;
  sanitize.sourceWidth = context.sourceWidth;
  sanitize.sourceHeight = context.sourceHeight;
  sanitize.descratchDefaults = context.descratchDefaults;
  return sanitize;
}

}  // namespace

void ConnectJobAdding() {
  JobAddHost host;
  host.preferencesStore = [] { return PluginState().preferencesStore; };
  host.defaultSettings = [] {
    FrameSettings frame{};
    InitFrameSettings(&frame, false, CurrentFrameInitContext());
    return frame;
  };
  host.loadNamedSetting = [](std::int32_t id, FrameSettings& settings) {
    return LoadNamedSetting(PluginState().preferencesStore, id, &settings, false,
                            CurrentSanitizeContext());
  };
  host.imageTypeNames = [] { return ImageTypeListNames(ScanPreferencesStore()); };
  host.negative = [] { return PluginState().settings.options.Internal_Negative != 0; };
  host.currentFrames = [] {
    std::vector<FrameSettings> frames;
    MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr || PreviewZoomed() || LightTableVisible()) return frames;
    for (const FrameSettings& frame : g->frames) frames.push_back(frame);
    return frames;
  };
  host.restoreFrames = [](const std::vector<FrameSettings>& frames) {
    MainWindowSession* const g = RunningMainWindow();
    if (g == nullptr || frames.empty()) return;
    g->frames.FreeFrameList();
    for (const FrameSettings& frame : frames) g->frames.AppendFrameCopy(frame);
    PluginState().settings.currentSettings = frames.front();
    RefreshScanWindow();
  };
  host.enableOwnWindows = [](bool enable) { EnableOwnWindows(enable); };
  host.droppedPaths = [](IDataObject* data) { return DroppedFilePaths(data); };
  host.droppedFilesPass = [](IDataObject* data) { return QueryDroppedFiles(data, nullptr); };
  host.droppedSettings = [](IDataObject* data) {
    return DroppedFrameSettings(data, CurrentSanitizeContext());
  };
  host.lightTableWindow = [] { return PluginState().lightTableWindow; };
  // The source is always an image file: it keeps its own resolution, has frames to find and
  // may be a negative, and its dust is removed in software; it has no exposure or focus
  // hardware and is read in one pass.
  host.deviceOffers = [] {
    JobDeviceOffers offers;
    offers.automaticExposure = false;
    offers.focus = false;
    offers.multipleScans = false;
    return offers;
  };
  SetJobAddHost(std::move(host));
}

}  // namespace vq
