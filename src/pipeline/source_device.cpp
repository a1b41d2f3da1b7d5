/*
 * Both operations act through the shared preview environment: one points the store device at each
 * name in turn, the other drops the zoom once the windows have switched.
 */
#include "pipeline/source_device.h"

#include "pipeline/preview_cache_reuse.h"
#include "pipeline/preview_store.h"

namespace vq {

void DeleteAllEntryPreviewCaches(PreviewContext& preview, std::span<const std::string> entryNames,
                                 bool previews, bool zooms) {
  StoreDevice& device = preview.env.device;
  // A copy is needed because the loop overwrites this field, through which the deletion learns
  // whose files to remove.
  const std::string current = device.deviceName;
  for (const std::string& name : entryNames) {
    device.deviceName = name;
    DeletePreviewCacheFiles(preview, previews, zooms);
  }
  device.deviceName = current;
}

bool ToggleBrowserAndLeaveZoom(PreviewContext& preview, const BrowserToggle& windows) {
  if (!windows.lightTableVisible || !windows.hideLightTable || !windows.showLightTable)
    return false;
  const bool done =
      windows.lightTableVisible() ? windows.hideLightTable() : windows.showLightTable();
  PreviewEnvironment& env = preview.env;
  // A refused switch leaves the zoom and its files alone.
  if (done && env.zoomed) {
    DeleteCurrentZoomFile(preview);
    if (windows.showOverviewUnzoomed) windows.showOverviewUnzoomed();
    env.zoomed = false;
  }
  return done;
}

}  // namespace vq
