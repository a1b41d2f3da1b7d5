#pragma once
// What the stored regions and their tools need of the running application: the two record
// stores. Installed by the shell while the main window runs; unset members count as absent.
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
};

void SetRegionToolHost(RegionToolHost host);
[[nodiscard]] const RegionToolHost& RegionToolHostOf();

// Red-eye regions live in the store of the image source, every other type in the
// preferences store; a null store while that store is not open.
[[nodiscard]] ResourceFile RegionStoreFor(FourCC type);

// The record operations on the store of the type.
[[nodiscard]] std::int32_t FindRegionRecordId(FourCC type, std::string_view name);
[[nodiscard]] std::optional<StoredRegion> LoadRegionRecord(std::int32_t id, std::string_view name,
                                                           FourCC type);
Status StoreRegionRecord(const Region& region, std::int32_t id, std::string_view name,
                         const RegionRect& reference, FourCC type);
bool DeleteRegionRecord(std::string_view name, FourCC type);

}  // namespace vq
