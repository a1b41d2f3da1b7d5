#include "host/region_tool_connection.h"

#include <algorithm>

#include "host/main_window_frames.h"
#include "host/plugin_state_block.h"
#include "dust/set_mask_source.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/frame_preview.h"
#include "pipeline/orientation.h"
#include "pipeline/preview_coordinates.h"
#include "retouch/dust_set_mask.h"
#include "retouch/region_tool_host.h"

namespace vq {
namespace {

PixelRect ToPixelRect(const RegionRect& r) { return {r.left, r.top, r.right, r.bottom}; }
RegionRect ToRegion(const PixelRect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::int16_t Clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

// The item rectangle taken to scan units as the unzoomed preview shows them and back as
// the zoomed one does.
RegionRect MapItemRectToZoom(const FramePreview& preview, const RegionRect& r) {
  const PreviewSpace space = CurrentPreviewSpace(preview);
  const ShortRect pixels{Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
  const bool unzoomed = false;
  const RectD scan = MapPreviewRectToScan(space, pixels, false, nullptr, &unzoomed);
  const ShortRect zoomed = MapScanRectToPreview(space, scan, false);
  return {zoomed.left, zoomed.top, zoomed.right, zoomed.bottom};
}

}  // namespace

void ConnectRegionTools() {
  RegionToolHost host;
  host.deviceStore = [] { return PluginState().deviceStore; };
  host.preferencesStore = [] { return PluginState().preferencesStore; };
  host.orientRect = [](const RegionRect& rect, const RegionRect& bounds, bool inverse) {
    const FramePreview* preview = CurrentFramePreview();
    if (preview == nullptr) return rect;
    const PixelRect r = ToPixelRect(rect), b = ToPixelRect(bounds);
    return ToRegion(inverse ? UnorientRect(r, b, preview->orientation)
                            : OrientRect(r, b, preview->orientation));
  };
  host.swapsAxes = [] {
    const FramePreview* preview = CurrentFramePreview();
    return preview != nullptr && preview->orientation.exchange;
  };
  host.mapItemRectToZoom = [](const RegionRect& rect) {
    const FramePreview* preview = CurrentFramePreview();
    if (preview == nullptr || preview->view == nullptr || !preview->view->previewZoomed) {
      return rect;
    }
    return MapItemRectToZoom(*preview, rect);
  };
  host.dustDialogOpen = [] {
    const FramePreview* preview = CurrentFramePreview();
    return preview != nullptr && preview->dustDialogOpen;
  };
  host.softMaskSize = [] { return PluginState().settings.options.General_Size_SoftMask; };
  host.marchingPhase = [] {
    const FramePreview* preview = CurrentFramePreview();
    return preview != nullptr ? static_cast<int>(preview->marchingPhase) : 0;
  };
  host.repaintPreview = [] {
    FramePreview* preview = CurrentFramePreview();
    if (preview == nullptr) return;
    if (preview->calls.paintPreviewBackground) preview->calls.paintPreviewBackground();
    if (!preview->dustDialogOpen) ToggleFrameOutline(*preview);
  };
  SetRegionToolHost(std::move(host));
  SetDustSetMaskSource(DustMaskForSet);
}

}  // namespace vq
