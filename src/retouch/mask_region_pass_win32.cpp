/*
 * Locks the bitmap, cuts the rectangle to it, and lets a feathered mask built from the named
 * region correct the pixels in place. The mask must exist and have its rows allocated before any
 * are processed.
 */
#include "retouch/mask_region_pass.h"

#include "retouch/feathered_selection_mask.h"
#include "retouch/region_record.h"

namespace vq {

bool ApplyMaskRegionToDibRect(const PackedDib& dib, DibRect rect, std::string_view regionName,
                              int detection, int darkness) {
  const DibLock lock(dib);
  if (!lock) return false;
  const DibView& view = lock.View();
  rect = ClipDibRect(rect, view);
  // Nothing left to correct counts as success, unlike a failed lock.
  if (rect.left >= rect.right || rect.top >= rect.bottom) return true;
  // Regions drawn on the preview are fitted to the whole display image.
  const MaskPlacement placement{{rect.left, rect.top, rect.right, rect.bottom},
                                {0, 0, view.width, view.height}};
  const auto mask = CreateFeatheredSelectionMask(regionName, kRedEyeRecordType, placement,
                                                 RedEyeParameters(detection, darkness));
  MaskRowLayout layout;
  // Rows are a full bitmap line apart, however narrow the rectangle is.
  layout.rowBytes = static_cast<std::int32_t>(view.stride);
  layout.width = rect.right - rect.left;
  layout.pixelStride = view.PixelBytes();
  layout.blueFirst = true;
  if (!mask || !mask->AllocateRows(layout)) return false;
  std::int32_t done = 0;
  // Starts at the rectangle's first pixel; the count in done is not passed on.
  return mask->ProcessRows8(view.Row(rect.top) + std::size_t(rect.left) * view.PixelBytes(),
                            rect.top, rect.bottom - rect.top, &done);
}

}  // namespace vq
