#include "retouch/stored_mask_environment.h"

#include <algorithm>

#include "retouch/region_mask.h"
#include "retouch/region_tool_host.h"

namespace vq {
namespace {

std::int16_t Clamp16(std::int32_t v) {
  return static_cast<std::int16_t>(std::clamp(v, -32768, 32767));
}

}  // namespace

StoredMaskEnvironment& StoredMasks() {
  static StoredMaskEnvironment masks;
  return masks;
}

std::unique_ptr<MaskRegion> StoredMaskEnvironment::LoadRegionRecord(std::string_view name,
                                                                    FourCC recordType,
                                                                    ShortRect* drawnIn) {
  std::optional<StoredRegion> stored = vq::LoadRegionRecord(0, name, recordType);
  if (!stored) return nullptr;
  const IntRect& r = stored->reference;
  *drawnIn = {Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
  return std::make_unique<RegionMask>(
      std::move(stored->region), [](const IntRect& rect, const IntRect& bounds) {
        const RegionToolHost& host = RegionToolHostOf();
        return host.orientRect ? host.orientRect(rect, bounds, false) : rect;
      });
}

ShortRect StoredMaskEnvironment::MapTargetRect(const ShortRect& target) {
  const RegionToolHost& host = RegionToolHostOf();
  if (!host.mapItemRectToZoom) return target;
  const IntRect r = host.mapItemRectToZoom(ToRegionRect(target));
  return {Clamp16(r.top), Clamp16(r.left), Clamp16(r.bottom), Clamp16(r.right)};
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
