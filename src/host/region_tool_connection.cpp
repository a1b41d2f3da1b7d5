/*
 * Connects the region and dust tools to the current preview, the stores and the options, and
 * supplies the red-eye correction for a frame's temporary image. The callbacks look up the current
 * preview at each call and give a neutral answer when there is none, so they can be installed
 * before a preview exists. The red-eye part works without the preview: it takes the stored region
 * through the pixel grid of the whole source into that of the frame's output.
 */
#include "host/region_tool_connection.h"

#include <algorithm>
#include <string>

#include "host/main_window_frames.h"
#include "host/plugin_state_block.h"
#include "colorcorrect/mask_region.h"
#include "dust/dust_mask_tools.h"
#include "dust/red_eye_pass_source.h"
#include "dust/set_mask_source.h"
#include "pipeline/current_source.h"
#include "pipeline/frame_lifecycle.h"
#include "pipeline/frame_outlines.h"
#include "pipeline/output_size.h"
#include "pipeline/frame_preview.h"
#include "pipeline/orientation.h"
#include "pipeline/preview_coordinates.h"
#include "retouch/dust_set_mask.h"
#include "retouch/mask_overlay.h"
#include "retouch/red_eye_file_pass.h"
#include "retouch/region_tool_host.h"
#include "retouch/region_tracking.h"
#include "retouch/stored_regions.h"

namespace vq {
namespace {

// The item rectangle taken to scan units as the unzoomed preview shows them and back as
// the zoomed one does.
IntRect MapItemRectToZoom(const FramePreview& preview, const IntRect& r) {
  // Both mappings use the same preview space and differ only in the zoom: the first is told to
  // ignore it, the second follows the preview's current state.
  const PreviewSpace space = CurrentPreviewSpace(preview);
  const ShortRect pixels = ToShortRect(r);
  // Passed by address as an override of the zoom state; false makes the first mapping read the
  // rectangle as unzoomed.
  const bool unzoomed = false;
  const RectD scan = MapPreviewRectToScan(space, pixels, false, nullptr, &unzoomed);
  const ShortRect zoomed = MapScanRectToPreview(space, scan, false);
  return {zoomed.left, zoomed.top, zoomed.right, zoomed.bottom};
}

bool CorrectRedEyeOnTempImage(const FrameSettings& frame, TempImageInfo& image) {
  const TempImageRedEye eye = FrameRedEyeOnTempImage(frame);
  // Only the raw handle is lent to the file description; the temporary image keeps ownership.
  const PlanarImageFile file{image.file.Get(), image.width, image.height, image.rowBytes,
                             image.bits};
  return ApplyRedEyeToPlanarFile(file, eye.region, eye.feather, eye.parameters);
}

// 2 is the polygon and 3 the brush; every other number, 0 and 1 included, gives the lasso.
MaskTool ToolOf(int tool) {
  return tool == 2 ? MaskTool::Polygon : tool == 3 ? MaskTool::Brush : MaskTool::Lasso;
}

// The dust dialog's masks are the retouching tools' 'MASK' records.
DustMaskTools MakeDustMaskTools() {
  // None of these lambdas captures anything; the window, item and reference rectangle come in with
  // each call.
  DustMaskTools tools;
  tools.track = [](const DustMaskPlace& place, int tool, std::string* name) {
    MaskTracking tracking;
    tracking.owner = place.owner;
    tracking.promptParent = place.owner;
    tracking.tool = ToolOf(tool);
    tracking.item = place.item;
    // Points into the caller's place, which has to stay alive while the selection is tracked.
    tracking.reference = &place.reference;
    tracking.type = kMaskRecordType;
    TrackMaskSelection(tracking, name);
  };
  tools.drag = [](const DustMaskPlace& place, std::string_view name) {
    DragStoredRegion(place.owner, name, place.item, &place.reference, kMaskRecordType);
  };
  tools.invert = [](std::string_view name) { InvertStoredRegion(name, kMaskRecordType); };
  tools.drawOutline = [](const DustMaskPlace& place, std::string_view name, HDC dc) {
    (void)DrawStoredRegion(place.owner, name, dc, kMaskRecordType,
                           RegionPlace{place.item, &place.reference});
  };
  tools.setCursor = [](int tool, bool plainAllowed, bool add) {
    return SetMaskToolCursor(plainAllowed, ToolOf(tool), add);
  };
  tools.keepForUndo = [](std::string_view name) {
    CopyMaskToUndo(PluginState().preferencesStore, std::string(name));
  };
  tools.exchangeWithUndo = [](std::string_view current, std::string_view restored) {
    ExchangeMasks(PluginState().preferencesStore, std::string(current), std::string(restored));
  };
  tools.shadeOutside = [](std::string_view name, const RECT& reference, std::uint8_t* red,
                          const RECT& rect, std::ptrdiff_t stride) {
    // The caller's rectangles are used as they come, with the zoom flag off whatever the preview
    // shows, and the pixels are three bytes each.
    return DrawMaskRegion(name, {reference.left, reference.top, reference.right, reference.bottom},
                          false, red, {rect.left, rect.top, rect.right, rect.bottom},
                          static_cast<int>(stride), 3, -1);
  };
  return tools;
}

}  // namespace

void ConnectRegionTools() {
  RegionToolHost host;
  host.deviceStore = [] { return PluginState().deviceStore; };
  host.preferencesStore = [] { return PluginState().preferencesStore; };
  host.orientRect = [](const IntRect& rect, const IntRect& bounds, bool inverse) {
    const FramePreview* preview = CurrentFramePreview();
    // Without a preview there is no orientation to apply, so the rectangle goes back unchanged.
    if (preview == nullptr) return rect;
    return inverse ? UnorientRect(rect, bounds, preview->orientation)
                   : OrientRect(rect, bounds, preview->orientation);
  };
  host.swapsAxes = [] {
    const FramePreview* preview = CurrentFramePreview();
    return preview != nullptr && preview->orientation.exchange;
  };
  host.mapItemRectToZoom = [](const IntRect& rect) {
    const FramePreview* preview = CurrentFramePreview();
    // An unzoomed preview needs no mapping; only a zoomed one with a view goes through the two
    // conversions.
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
    // The background is painted first and the outline toggled afterwards, so that it lands on the
    // fresh picture. While the dust dialog is open the outline is left out.
    if (preview->calls.paintPreviewBackground) preview->calls.paintPreviewBackground();
    if (!preview->dustDialogOpen) ToggleFrameOutline(*preview);
  };
  SetRegionToolHost(std::move(host));
  SetDustSetMaskSource(DustMaskForSet);
  SetDustMaskTools(MakeDustMaskTools());
  SetRedEyePassSource(CorrectRedEyeOnTempImage);
}

// The frame's red-eye region on its temporary image: the region, drawn on the preview of the
// whole source, fitted to the whole source at the frame's output resolution, taken to the
// frame's part of it and turned as the frame is output.
TempImageRedEye FrameRedEyeOnTempImage(const FrameSettings& frame) {
  const SourceImageState& source = CurrentSourceImage();
  // Sizes are worked out on copies, so the caller's frame keeps its values.
  FrameSettings placed = frame;
  (void)ComputeScanResolution(&placed, source.ScanDeviceValues());
  // The same frame stretched over the whole source. Resolution and scales stay the frame's own, so
  // its pixels and those of the placed copy are of one size and a plain offset leads from one to
  // the other.
  FrameSettings whole = frame;
  whole.areaLeft = 0;
  whole.areaTop = 0;
  whole.areaWidth = source.ScanExtent().x;
  whole.areaHeight = source.ScanExtent().y;
  (void)ComputeScanResolution(&whole, source.ScanDeviceValues());
  const IntRect full{0, 0, whole.outputWidth, whole.outputHeight};
  const IntRect area{0, 0, placed.outputWidth, placed.outputHeight};
  Region region = Region::FromRect(area);  // no stored region: the colour test alone decides
  // The record is looked up by the region's name. When none is found, the frame-sized region above
  // is already in the frame's pixels and skips the mapping and the offset.
  if (std::optional<StoredRegion> stored =
          LoadRegionRecord(0, RegionNameOf(frame.regionName), kRedEyeRecordType)) {
    region = std::move(stored->region);
    // From the rectangle the region was drawn against to the whole source in output pixels. With a
    // reference 400 wide from 0 and a full width of 2000, x = 100 becomes 500.
    MapRegionBetweenRects(&region, stored->reference, full);
    // Moves the origin to the frame's corner: with a left offset of 300, that 500 becomes 200.
    // Parts of the region outside the frame can end up negative or beyond its size.
    region.Offset(-placed.pixelOffsetLeft, -placed.pixelOffsetTop);
  }
  const OrientationSwitches turn =
      OrientationSwitchesOf(frame.flipHorizontal != 0, frame.flipVertical != 0, frame.quarterTurns);
  // Turning comes last, because the area and the offset are both measured before the frame is
  // flipped or turned.
  region = region.MappedRects([&](const IntRect& r) { return OrientRect(r, area, turn); });
  // The option is a share of the width, held within 0 to 1 here; softMaskSize above hands it on as
  // stored.
  const double soft = std::clamp(PluginState().settings.options.General_Size_SoftMask, 0.0, 1.0);
  // The feather is measured on the whole source and not on the frame, so cropping does not change
  // it. The fraction is cut off: 1999 pixels at 0.25 give 499.
  return {std::move(region), static_cast<std::int32_t>(full.Width() * soft),
          RedEyeParameters(frame.maskParameterA, frame.maskParameterB)};
}

}  // namespace vq
