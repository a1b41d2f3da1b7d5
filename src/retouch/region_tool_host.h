#pragma once
// What the stored regions and their tools need of the running application: the two record
// stores and the preview's geometry. Installed by the shell while the main window runs;
// unset members count as absent (no store, no orientation, no zoom).
#include <functional>
#include <optional>
#include <string_view>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "retouch/region_record.h"

namespace vq {

struct RegionToolHost {
  std::function<ResourceFile()> deviceStore;
  std::function<ResourceFile()> preferencesStore;
  // The rectangle mapped through the preview orientation inside `bounds`, which is in the
  // image's own orientation (the inverse maps shown pixels back into it); whether the
  // orientation exchanges the axes.
  std::function<IntRect(const IntRect& rect, const IntRect& bounds, bool inverse)> orientRect;
  std::function<bool()> swapsAxes;
  // A rectangle of the preview item as the zoomed preview shows it; null while not zoomed.
  std::function<IntRect(const IntRect& rect)> mapItemRectToZoom;
  std::function<bool()> dustDialogOpen;  // regions then stay in preview coordinates
  std::function<double()> softMaskSize;  // the feathered edge, a fraction of the width
  std::function<double()> previewScaleX;
  std::function<int()> marchingPhase;  // 0..7
  // The preview item is painted anew with the frame outline (after a region was drawn).
  std::function<void()> repaintPreview;
};

void SetRegionToolHost(RegionToolHost host);
[[nodiscard]] const RegionToolHost& RegionToolHostOf();

// Red-eye regions live in the store of the image source, every other type in the
// preferences store; a null store while that store is not open.
[[nodiscard]] ResourceFile RegionStoreFor(FourCC type);

// The region turned by the preview orientation relative to `rect`, given in the image's own
// orientation (or, `inverse`, back from the shown orientation with `rect` as shown); the
// rectangle's extents are exchanged on return when the orientation exchanges the axes.
[[nodiscard]] Region OrientRegion(const Region& region, IntRect* rect, bool inverse);

// The record operations on the store of the type.
[[nodiscard]] std::int32_t FindRegionRecordId(FourCC type, std::string_view name);
[[nodiscard]] std::optional<StoredRegion> LoadRegionRecord(std::int32_t id, std::string_view name,
                                                           FourCC type);
Status StoreRegionRecord(const Region& region, std::int32_t id, std::string_view name,
                         const IntRect& reference, FourCC type);
bool DeleteRegionRecord(std::string_view name, FourCC type);

}  // namespace vq
