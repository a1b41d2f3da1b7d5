/*
 * Darkens the pixels of a rectangle that a stored mask does not cover. DrawMaskRegion looks the
 * mask up by name, fits it to the target and hands its region to ShadeOutsideRegion, which walks
 * the rectangle row by row against the region's spans. Pixels are written only after the lookup
 * has succeeded.
 */
#include "retouch/mask_overlay.h"

#include <algorithm>
#include <vector>

#include "retouch/region_record.h"
#include "retouch/stored_mask_environment.h"

namespace vq {
namespace {

void Darken(std::uint8_t* pixel, int channelOffset) {
  for (int c = 0; c < 3; ++c) {
    std::uint8_t& v = pixel[c * channelOffset];
    // The subtraction runs in int, so 30 stops at 0 instead of wrapping round; 200 becomes 160.
    v = static_cast<std::uint8_t>(std::max(0, v - kOutsideShade));
  }
}

}  // namespace

void ShadeOutsideRegion(std::uint8_t* pixels, const MaskRegion& region, const IntRect& rect,
                        int rowStride, int pixelStride, int channelOffset) {
  std::vector<RegionSpan> spans;
  for (std::int32_t y = rect.top; y < rect.bottom; ++y) {
    std::uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y - rect.top) * rowStride;
    region.RowSpans(y, &spans);
    // The index only moves forward along a row, which relies on spans ordered from left to right.
    // For a span from 10 to 20, columns 10 to 19 stay and 20 is darkened.
    std::size_t s = 0;
    for (std::int32_t x = rect.left; x < rect.right; ++x) {
      while (s < spans.size() && spans[s].right <= x) ++s;
      if (s < spans.size() && spans[s].left <= x) continue;
      Darken(row + static_cast<std::ptrdiff_t>(x - rect.left) * pixelStride, channelOffset);
    }
  }
}

bool DrawMaskRegion(std::string_view maskName, const IntRect& target, bool zoomed,
                    std::uint8_t* pixels, const IntRect& rect, int rowStride, int pixelStride,
                    int channelOffset) {
  if (maskName.empty() || pixels == nullptr) return false;
  // The record takes 16-bit coordinates; larger values stop at the limits instead of wrapping.
  auto s = [](std::int32_t v) { return static_cast<std::int16_t>(std::clamp(v, -32768, 32767)); };
  const ShortRect area{s(target.top), s(target.left), s(target.bottom), s(target.right)};
  MaskEnvironment& masks = StoredMasks();
  MaskRegionRecord record;
  if (PrepareMaskRegion(&record, maskName, area, zoomed, kMaskRecordType, &masks) != 0) {
    return false;
  }
  if (!record.region) return false;
  // This changes the region in place, so it must come before the shading.
  if (masks.LeavesRegionsUnshifted()) record.region->OrientToPreview(area);
  ShadeOutsideRegion(pixels, *record.region, rect, rowStride, pixelStride, channelOffset);
  return true;
}

}  // namespace vq
