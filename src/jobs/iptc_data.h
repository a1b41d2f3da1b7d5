#pragma once
// The stored IPTC block of an image, from the sources its flags allow.
#include <cstdint>
#include <string>
#include <vector>

namespace vq {

enum IptcSource : std::uint32_t {
  kIptcFromDeviceStore = 1,
  kIptcFromSideFile = 2,
  kIptcFromPresetFile = 4,
  kIptcFromThumbnailCache = 8,
  kIptcFromAnySource = 255,
};

// The block from the first allowed source that has one; empty when none has.
[[nodiscard]] std::vector<std::uint8_t> ReadIptcData(const std::string& path,
                                                     std::uint32_t sources);

}  // namespace vq
