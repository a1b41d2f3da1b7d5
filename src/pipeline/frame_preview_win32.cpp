/*
 * Supplies the preview item's current geometry and moves rectangles in and out of a frame's
 * settings. The mapping functions build a new PreviewSpace from the window on each call, so a
 * resized item takes effect without any notification. DisplayedArea and FramePreviewMapping ask
 * for oriented pixels, the ones seen on screen.
 */
#include "pipeline/frame_preview.h"

#include "pipeline/oriented_short_rects.h"

namespace vq {

PreviewSpace CurrentPreviewSpace(const FramePreview& preview) {
  RECT client{};
  // Without a window the rectangle stays zeroed, so the space has width and height 0.
  if (preview.previewItem) GetClientRect(preview.previewItem, &client);
  return {preview.view, client.right - client.left, client.bottom - client.top,
          preview.orientation};
}

IntRect ClientRectOf(const FramePreview& preview) {
  RECT client{};
  if (preview.previewItem) GetClientRect(preview.previewItem, &client);
  return {client.left, client.top, client.right, client.bottom};
}

IntRect UnorientedClientRect(const FramePreview& preview) {
  return ToIntRect(UnorientedPreviewFrame(CurrentPreviewSpace(preview)));
}

RectD AreaOf(const FrameSettings& frame) {
  return {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight};
}

// Writes the area alone: unrotatedRect and areaCopy keep their old values until RecomputeFrameArea
// brings them in line with it.
void SetArea(FrameSettings* frame, const RectD& area) {
  frame->areaLeft = area.x;
  frame->areaTop = area.y;
  frame->areaWidth = area.width;
  frame->areaHeight = area.height;
}

RectD UnrotatedOf(const FrameSettings& frame) {
  return {frame.unrotatedRect[0], frame.unrotatedRect[1], frame.unrotatedRect[2],
          frame.unrotatedRect[3]};
}

void SetUnrotated(FrameSettings* frame, const RectD& rect) {
  frame->unrotatedRect[0] = rect.x;
  frame->unrotatedRect[1] = rect.y;
  frame->unrotatedRect[2] = rect.width;
  frame->unrotatedRect[3] = rect.height;
}

void SetAreaCopy(FrameSettings* frame, const RectD& rect) {
  frame->areaCopy[0] = rect.x;
  frame->areaCopy[1] = rect.y;
  frame->areaCopy[2] = rect.width;
  frame->areaCopy[3] = rect.height;
}

IntRect DisplayedArea(const FramePreview& preview, const FrameSettings& frame) {
  return ToIntRect(MapScanRectToPreview(CurrentPreviewSpace(preview), AreaOf(frame), true));
}

ShortRect FramePreviewMapping::ScanToPreview(const RectD& scan) const {
  return MapScanRectToPreview(CurrentPreviewSpace(preview_), scan, true);
}

// Takes displayed pixels, so the orientation must match ScanToPreview's for a rectangle to map
// back to its own place.
RectD FramePreviewMapping::PreviewToScan(const ShortRect& pixels) const {
  return MapPreviewRectToScan(CurrentPreviewSpace(preview_), pixels, true);
}

}  // namespace vq
