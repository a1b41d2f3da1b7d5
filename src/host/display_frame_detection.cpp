/*
 * Wraps the locked display bitmap as a FrameImage, without copying its pixels, and hands it to the
 * area search. A bitmap with another row order, depth or row spacing gives an empty result before
 * any search.
 */
#include "host/display_frame_detection.h"

#include "retouch/prescan_frame_fit.h"
#include "ui/dib_layout.h"

namespace vq {

std::vector<Polygon> DetectFramesOnDisplay(const PackedDib& display, double shownWidth,
                                           const FrameSearchOptions& options,
                                           std::span<const IntRect> areas,
                                           const ProgressCallback& progress) {
  // `image.pixels` points into the locked bitmap, so the lock has to last until the search
  // returns. A negative header height marks a top-down bitmap.
  const DibLock lock(display);
  // The detector reads rows from the top down, one after the other.
  if (!lock || lock.Header().height >= 0 || lock.View().bitsPerPixel != 32 ||
      lock.View().stride != static_cast<std::uint32_t>(lock.View().width) * 4) {
    return {};
  }
  const DibView& view = lock.View();
  FrameImage image;
  image.pixels = view.pixels;
  image.width = view.width;
  image.height = view.height;
  image.layout = 2;
  image.resolution = PrescanImageResolution(view.width, shownWidth, 0, 0);
  image.bitsPerPixel = 32;
  image.right = view.width;
  image.bottom = view.height;
  // Stands in as the single area when the caller gives none; the span below points at it, so it
  // must outlive the call.
  const IntRect whole{0, 0, view.width, view.height};
  return LocateFramesInAreas(image, areas.empty() ? std::span<const IntRect>(&whole, 1) : areas,
                             options, false, progress);
}

}  // namespace vq
