/*
 * Keeps the single installed host and answers from it which store a record type uses and how a
 * region turns with the preview. The record functions without a store argument look the store up
 * anew on each call, then pass on to their namesakes.
 */
#include "retouch/region_tool_host.h"

#include <utility>

namespace vq {
namespace {

// Built empty on first use, so callers before installation find unset members.
RegionToolHost& Installed() {
  static RegionToolHost host;
  return host;
}

}  // namespace

// Replaces the host as a whole: members unset in the new one are cleared.
void SetRegionToolHost(RegionToolHost host) { Installed() = std::move(host); }

const RegionToolHost& RegionToolHostOf() { return Installed(); }

ResourceFile RegionStoreFor(FourCC type) {
  const RegionToolHost& host = Installed();
  const auto& store = type == kRedEyeRecordType ? host.deviceStore : host.preferencesStore;
  return store ? store() : ResourceFile{};
}

Region OrientRegion(const Region& region, IntRect* rect, bool inverse) {
  const RegionToolHost& host = Installed();
  if (!host.orientRect) return region;
  IntRect exchanged = *rect;
  // The left top corner stays: (0, 0, 300, 200) becomes (0, 0, 200, 300), and the inverse call
  // turns it back.
  if (host.swapsAxes && host.swapsAxes()) {
    exchanged.right = rect->left + rect->Height();
    exchanged.bottom = rect->top + rect->Width();
  }
  // The mapping is given the rectangle in the image's own orientation either way.
  const IntRect unturned = inverse ? exchanged : *rect;
  Region turned =
      region.MappedRects([&](const IntRect& r) { return host.orientRect(r, unturned, inverse); });
  *rect = exchanged;
  return turned;
}

std::int32_t FindRegionRecordId(FourCC type, std::string_view name) {
  return FindRegionRecordId(RegionStoreFor(type), type, name);
}

std::optional<StoredRegion> LoadRegionRecord(std::int32_t id, std::string_view name, FourCC type) {
  return LoadRegionRecord(RegionStoreFor(type), id, name, type);
}

Status StoreRegionRecord(const Region& region, std::int32_t id, std::string_view name,
                         const IntRect& reference, FourCC type) {
  return StoreRegionRecord(RegionStoreFor(type), region, id, name, reference, type);
}

bool DeleteRegionRecord(std::string_view name, FourCC type) {
  return DeleteRegionRecord(RegionStoreFor(type), name, type);
}

}  // namespace vq
