#include "host/automatic_descreen_services.h"

#include <windows.h>

#include "core/cpu_feature_flags.h"
#include "filters/automatic_descreen.h"
#include "filters/classic_descreen.h"
#include "filters/resource_ids.h"
#include "host/plugin_state_block.h"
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

}  // namespace

void InstallAutomaticDescreenServices() {
  AutomaticDescreenServices services;
  services.currentFrame = [] { return &PluginState().settings.currentSettings; };
  // The saved descreen geometry, the last screen ruling and the screen ratio belong to the
  // descreen geometry's set-up; while the run has none, the descreening reports a failure.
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
  services.progress = progress;
  services.processorHasSse = CurrentCpuFeatureFlags().sse != 0;
  SetAutomaticDescreenServices(std::move(services));
}

void RemoveAutomaticDescreenServices() { SetAutomaticDescreenServices({}); }

}  // namespace vq
