#include "pipeline/source_device.h"

#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_store.h"

namespace vq {

void DeleteAllEntryPreviewCaches(std::span<const std::string> entryNames, bool previews,
                                 bool zooms) {
  StoreDevice& device = PreviewEnv().device;
  const std::string current = device.deviceName;
  for (const std::string& name : entryNames) {
    device.deviceName = name;
    DeletePreviewCacheFiles(previews, zooms);
  }
  device.deviceName = current;
}

bool ToggleBrowserAndLeaveZoom(const BrowserToggle& windows) {
  if (!windows.lightTableVisible || !windows.hideLightTable || !windows.showLightTable)
    return false;
  const bool done =
      windows.lightTableVisible() ? windows.hideLightTable() : windows.showLightTable();
  PreviewEnvironment& env = PreviewEnv();
  if (done && env.zoomed) {
    DeleteCurrentZoomFile();
    if (windows.showOverviewUnzoomed) windows.showOverviewUnzoomed();
    env.zoomed = false;
  }
  return done;
}

}  // namespace vq
