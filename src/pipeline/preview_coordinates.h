#pragma once
// Frames, measuring points and regions are held in scan units (inches of the source image);
// the preview item shows the whole scan area or a zoomed part of it. These conversions
// between scan units and preview pixels are pure functions of the preview's state, the
// current client size of the preview item and the preview orientation.
#include <array>
#include <cstdint>

#include "core/short_rect.h"
#include "pipeline/orientation.h"

namespace vq {

inline constexpr int kFixedMarkerCount = 4;
inline constexpr std::int16_t kAllMarkers = -1;

// The fixed measuring points: which are set, and their positions in unoriented preview
// pixels and in scan units. Whichever side changed last is converted into the other.
struct PreviewMarkers {
  std::array<std::uint8_t, kFixedMarkerCount> set{};
  std::array<PixelPoint, kFixedMarkerCount> pixel{};
  std::array<PointD, kFixedMarkerCount> scan{};
  bool active = false;  // markers are drawn and follow zoom and resizing
};

// What the preview shows.
struct PreviewView {
  bool previewZoomed = false;   // only `zoomBox` is shown
  RectD zoomBox{};              // scan units
  bool zoomBoxPending = false;  // loaded from the stored preview box; the next prescan takes it
  PointD scanExtent{};          // width and height of the whole scan area, from (0, 0)
  IntRect storedPreviewArea{};  // the preview item as the preview image was built, unoriented
  PreviewMarkers markers;
};

// The view together with the preview item's client size and the preview orientation: all
// that one conversion reads.
struct PreviewSpace {
  const PreviewView* view = nullptr;
  std::int32_t clientWidth = 0;
  std::int32_t clientHeight = 0;
  OrientationSwitches switches{};
};

// The pixel frame of unoriented space: the client rectangle from (0, 0), its extents
// exchanged when the orientation exchanges the axes.
[[nodiscard]] ShortRect UnorientedPreviewFrame(const PreviewSpace& space);

// Scan rectangle to preview pixels. The far edges are the rounded near edges plus the
// separately rounded extent, so a frame's pixel size does not depend on where it lies.
// `orient` gives displayed coordinates (for drawing); `target` replaces the pixel frame.
// Edges beyond the 16-bit range are held at its limits; an empty preview, zoom box or scan
// extent gives an empty rectangle at the origin.
[[nodiscard]] ShortRect MapScanRectToPreview(const PreviewSpace& space, const RectD& scan,
                                             bool orient, const ShortRect* target = nullptr);
// Preview pixels (displayed ones with `unorient`, as they come from the mouse) to scan units,
// unrounded. `zoomOverride` replaces the view's zoom state when given.
[[nodiscard]] RectD MapPreviewRectToScan(const PreviewSpace& space, const ShortRect& pixels,
                                         bool unorient, const ShortRect* target = nullptr,
                                         const bool* zoomOverride = nullptr);
// Scan rectangle to pixels of the preview image as it was built (`storedPreviewArea` moved
// to the origin), unoriented.
[[nodiscard]] ShortRect MapScanRectToPreviewArea(const PreviewView& view, const RectD& scan);

// Index 0 to 3 converts one point, kAllMarkers all four (set or not).
void MapMarkersToScan(const PreviewSpace& space, PreviewMarkers* markers, std::int16_t index);
void MapMarkersToPreview(const PreviewSpace& space, PreviewMarkers* markers, std::int16_t index);

}  // namespace vq
