#pragma once
// The source device's operations that reach beyond the current image: the preview caches of
// every listed image, and the switch between the light table and the main window.
#include <functional>
#include <span>
#include <string>

namespace vq {

struct PreviewContext;

// Deletes the preview caches (`previews`) and zoom caches (`zooms`) of every listed image
// source, given by the device names their caches are named after; the current device's name
// is back in use afterwards.
void DeleteAllEntryPreviewCaches(PreviewContext& preview, std::span<const std::string> entryNames,
                                 bool previews, bool zooms);

// What the switch between the light table and the main window needs of the windows above.
struct BrowserToggle {
  std::function<bool()> lightTableVisible;
  std::function<bool()> hideLightTable;  // false while it must stay (an import runs)
  std::function<bool()> showLightTable;
  // The zoom is left: the overview is recomputed and drawn whole, and the zoom button shows
  // its normal state.
  std::function<void()> showOverviewUnzoomed;
};

// Hides the light table when it is visible, else shows it. When that worked and the preview
// was zoomed, the zoom's files go and the whole picture is shown again. The result is the
// light table's answer; without a light table nothing changes and the result is false.
[[nodiscard]] bool ToggleBrowserAndLeaveZoom(PreviewContext& preview, const BrowserToggle& windows);

}  // namespace vq
