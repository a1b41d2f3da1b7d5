/*
 * Loads a stored mask region, scales it from its reference rectangle to the image before turning,
 * turns it with the image and hands its rectangles to DustMask.
 */
#include "retouch/dust_set_mask.h"

#include <vector>

#include "retouch/region_tool_host.h"

namespace vq {

DustMask DustMaskForSet(std::string_view maskName, int width, int height) {
  std::optional<StoredRegion> stored = LoadRegionRecord(0, maskName, kMaskRecordType);
  if (!stored) return DustMask{};
  const RegionToolHost& host = RegionToolHostOf();
  // An unset swapsAxes counts as no exchange.
  const bool exchanged = host.swapsAxes && host.swapsAxes();
  // The image in its own orientation, then turned as the temporary image is.
  IntRect image{0, 0, exchanged ? height : width, exchanged ? width : height};
  Region region = std::move(stored->region);
  MapRegionBetweenRects(&region, stored->reference, image);
  region = OrientRegion(region, &image, false);
  std::vector<MaskRect> rects;
  // MaskRect takes top before left and bottom before right.
  for (const IntRect& r : region.Rects()) rects.push_back({r.top, r.left, r.bottom, r.right});
  return DustMask::FromRegion(std::move(rects));
}

}  // namespace vq
