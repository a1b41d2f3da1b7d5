/*
 * Maps a frame's rectangles from scan units to preview pixels, shrinks them by the inset and
 * returns the box, the turned outline and the negative flag.
 */
#include "pipeline/frame_measured_region.h"

namespace vq {
namespace {

IntRect BoxOf(const ShortRect& r) { return {r.left, r.top, r.right, r.bottom}; }

RectD AreaOfFrame(const FrameSettings& f) {
  return {f.areaLeft, f.areaTop, f.areaWidth, f.areaHeight};
}

RectD UnturnedOfFrame(const FrameSettings& f) {
  const RectD unturned{f.unrotatedRect[0], f.unrotatedRect[1], f.unrotatedRect[2],
                       f.unrotatedRect[3]};
  // A side of zero or less, or NaN, means there is no usable unturned rectangle.
  return unturned.width > 0.0 && unturned.height > 0.0 ? unturned : AreaOfFrame(f);
}

}  // namespace

MeasuredRegion FrameRegionOnPreview(const PreviewView& view, const FrameSettings& frame,
                                    int imageWidth, int imageHeight, int insetPercent) {
  const IntRect bounds{0, 0, imageWidth, imageHeight};
  MeasuredRegion region;
  const IntRect area =
      InsetPixelBox(BoxOf(MapScanRectToPreviewArea(view, AreaOfFrame(frame))), insetPercent);
  region.rect = IntersectPixelBoxes(area, bounds);
  const IntRect unturned =
      InsetPixelBox(BoxOf(MapScanRectToPreviewArea(view, UnturnedOfFrame(frame))), insetPercent);
  // Turned from the unclipped rectangle: clipping it to the image first would shift its centre and
  // change its shape.
  region.outline = RotatedOutline(unturned, frame.rotationAngle);
  region.negative = frame.invert != 0;
  return region;
}

}  // namespace vq
