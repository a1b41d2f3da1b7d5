#pragma once
// The source list of the image-file source: "Open image..." first, then the recent images
// whose files still exist, at most six.
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "host/device_entry.h"
#include "pipeline/recent_images.h"

namespace vq {

// The entry of recent image `index` (its position, 1 to 6) named by its record.
[[nodiscard]] DeviceEntry RecentImageDeviceEntry(std::int16_t index, std::string_view name);

// Fills `entries` and returns their number. Recent images whose files are gone are dropped
// from the store (with their files) first.
[[nodiscard]] int BuildSourceDeviceList(std::span<DeviceEntry> entries, RecentImages& recent,
                                        std::string_view openImageText,
                                        const std::function<bool(const std::string&)>& fileExists);

}  // namespace vq
