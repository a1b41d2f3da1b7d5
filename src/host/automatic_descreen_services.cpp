/*
 * Connects the descreening filters to the running application: it fills a table of callbacks that
 * read the state block, report progress and show the memory alert, and installs that table for the
 * filters. A DescreenGeometryScope puts a prepared frame into the state block for its lifetime and
 * reinstalls the table with a worker pool. Its destructor puts the earlier settings back, clears
 * the saved geometry and installs the table without that pool.
 */
#include "host/automatic_descreen_services.h"

#include <windows.h>

#include <exception>
#include <vector>

#include "core/cpu_feature_flags.h"
#include "core/row_ranges.h"
#include "filters/auto_sharpen.h"
#include "filters/automatic_descreen.h"
#include "filters/classic_descreen.h"
#include "filters/resource_ids.h"
#include "host/final_image.h"
#include "host/plugin_state_block.h"
#include "pipeline/current_source.h"
#include "pipeline/output_size.h"
#include "ui/alerts.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The descreeners report into the progress level that the whole-image scan holds open.
ImageOpProgress ProgressWindowReport() {
  ImageOpProgress progress;
  progress.setText = [](std::int32_t textId) { SetProgressTextId(textId); };
  progress.update = [](std::int32_t position, std::int32_t range) {
    return UpdateProgress(position, range, 0, 0, 0, false);
  };
  return progress;
}

// The geometry saved by the last switch to the descreen geometry; none while the scan that
// switched has ended.
std::optional<SavedDescreenGeometry> SavedGeometry() {
  // Zero in either dimension counts as nothing saved, so 0 by 1200 gives nullopt just as 0 by 0
  // does.
  const SavedDescreenGeometry& saved = PluginState().descreen.saved;
  if (saved.outputWidth == 0 || saved.outputHeight == 0) return std::nullopt;
  return saved;
}

}  // namespace

void InstallAutomaticDescreenServices(RowWorkers* workers) {
  AutomaticDescreenServices services;
  // Hands out the live record, not a copy, so a filter running inside a DescreenGeometryScope sees
  // the frame that the scope stored there.
  services.currentFrame = [] { return &PluginState().settings.currentSettings; };
  services.savedGeometry = SavedGeometry;
  services.lastScreenRuling = [] { return PluginState().descreen.lastScreenRuling; };
  services.setScreenRatio = [](FrameSettings& frame, double ruling) {
    SetScreenRatio(frame, ruling, PluginState().descreen);
  };
  const ImageOpProgress progress = ProgressWindowReport();
  services.classicFilter = [progress](const PlanarRowImage& image, const DoubleMatrix& kernel,
                                      std::int32_t size) {
    return DescreenPlanarRows(image, kernel, size, progress);
  };
  // Caption and text stand as the memory alert of this step has always shown them.
  services.showOutOfMemory = [] {
    (void)ShowAlert(PluginState().moduleInstance, IDS_DESCREEN_MEMORY_CAPTION,
                    IDS_DESCREEN_MEMORY_TEXT, false, nullptr);
  };
  services.describeDescreened = DescribeDescreenedImage;
  services.progress = progress;
  // Read once at installation, so the CPU flags must be set before this call; StartApplication
  // does so.
  services.processorHasSse = CurrentCpuFeatureFlags().sse != 0;
  // A borrowed pointer: the pool must stay alive until the table is replaced or removed.
  services.workers = workers;
  SetAutomaticDescreenServices(std::move(services));
}

void RemoveAutomaticDescreenServices() { SetAutomaticDescreenServices({}); }

DescreenGeometryScope::DescreenGeometryScope(FrameSettings& frame) {
  // With descreening off, prepared_ stays unset, and the destructor then leaves settings and
  // services alone.
  if (frame.descreenSetting == 0) return;
  PluginStateBlock& state = PluginState();
  const SourceImageState& source = CurrentSourceImage();
  // The resolution is computed on a copy, which yields the output size without descreening and
  // leaves the caller's frame untouched.
  FrameSettings unchanged = frame;
  (void)ComputeScanResolution(&unchanged, source.ScanDeviceValues());
  const ResolutionSteps& steps = source.Steps();
  std::vector<std::int16_t> resolutions;
  // Bounded by both the count and the array's capacity; a count of 0 leaves the list empty.
  for (std::int32_t i = 0; i < steps.count && i < kMaxResolutionSteps; ++i) {
    resolutions.push_back(static_cast<std::int16_t>(steps.entries[i]));
  }
  // Copied before the geometry is prepared, so the old settings survive even if the caller passed
  // currentSettings itself as the frame.
  current_ = state.settings.currentSettings;
  PrepareDescreenGeometry(frame, unchanged.outputWidth, unchanged.outputHeight, resolutions,
                          state.descreen);
  state.settings.currentSettings = frame;
  prepared_ = true;
  try {
    workers_ = std::make_unique<RowWorkers>();
  } catch (const std::exception&) {
    // Without workers the descreeners run in the scan's thread.
  }
  InstallAutomaticDescreenServices(workers_.get());
}

DescreenGeometryScope::~DescreenGeometryScope() {
  if (!prepared_) return;
  PluginStateBlock& state = PluginState();
  state.settings.currentSettings = current_;
  state.descreen.saved = SavedDescreenGeometry{};
  // The members are destroyed after this body, so the table drops its pointer to workers_ while
  // the pool still exists.
  InstallAutomaticDescreenServices();
}

}  // namespace vq
