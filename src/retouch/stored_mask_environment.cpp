/*
 * Answers the mask engines' questions by forwarding them to the installed region host. Each host
 * hook is optional, and a missing one gives a neutral answer: the rectangle unchanged, size 0,
 * scale 1 or false. The host is asked afresh on each call, so nothing here goes stale.
 */
#include "retouch/stored_mask_environment.h"

#include <algorithm>

#include "retouch/region_mask.h"
#include "retouch/region_tool_host.h"

namespace vq {
namespace {}  // namespace

StoredMaskEnvironment& StoredMasks() {
  // Built on the first call, which avoids any dependence on static initialisation order.
  static StoredMaskEnvironment masks;
  return masks;
}

std::unique_ptr<MaskRegion> StoredMaskEnvironment::LoadRegionRecord(std::string_view name,
                                                                    FourCC recordType,
                                                                    ShortRect* drawnIn) {
  // The vq:: qualifier reaches the free function; without it the name would find this member. When
  // no record is found, drawnIn is left unwritten.
  std::optional<StoredRegion> stored = vq::LoadRegionRecord(0, name, recordType);
  if (!stored) return nullptr;
  const IntRect& r = stored->reference;
  *drawnIn = ToShortRect(r);
  return std::make_unique<RegionMask>(
      std::move(stored->region), [](const IntRect& rect, const IntRect& bounds) {
        // The host is looked up when the region is turned, not when it is loaded, so a later
        // change of hook takes effect.
        const RegionToolHost& host = RegionToolHostOf();
        return host.orientRect ? host.orientRect(rect, bounds, false) : rect;
      });
}

ShortRect StoredMaskEnvironment::MapTargetRect(const ShortRect& target) {
  const RegionToolHost& host = RegionToolHostOf();
  if (!host.mapItemRectToZoom) return target;
  const IntRect r = host.mapItemRectToZoom(ToIntRect(target));
  return ToShortRect(r);
}

bool StoredMaskEnvironment::LeavesRegionsUnshifted() const {
  const RegionToolHost& host = RegionToolHostOf();
  return host.dustDialogOpen && host.dustDialogOpen();
}

double StoredMaskEnvironment::SoftMaskSize() const {
  const RegionToolHost& host = RegionToolHostOf();
  return host.softMaskSize ? host.softMaskSize() : 0.0;
}

double StoredMaskEnvironment::PreviewScaleX() const {
  const RegionToolHost& host = RegionToolHostOf();
  return host.previewScaleX ? host.previewScaleX() : 1.0;
}

bool StoredMaskEnvironment::PreviewSwapsAxes() const {
  const RegionToolHost& host = RegionToolHostOf();
  return host.swapsAxes && host.swapsAxes();
}

}  // namespace vq
