#pragma once
// The IPTC data of an image, from and to the places that keep it: the current image's
// settings store, the preset file and the image file itself.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/status.h"

namespace vq {

enum IptcSource : std::uint32_t {
  kIptcFromDeviceStore = 1,
  kIptcFromSideFile = 2,  // the settings store of a recently opened image
  kIptcFromPresetFile = 4,
  kIptcFromThumbnailCache = 8,  // the image file's own block
  kIptcFromAnySource = 255,
};

// The block from the first allowed source that has one; empty when none has.
[[nodiscard]] std::vector<std::uint8_t> ReadIptcData(const std::string& path,
                                                     std::uint32_t sources);
// As ReadIptcData, also telling which source gave it (0 for none).
[[nodiscard]] std::vector<std::uint8_t> ReadIptcData(const std::string& path, std::uint32_t sources,
                                                     IptcSource& source);

// Where WriteIptcData stores besides the preset file.
enum class IptcWriteTarget : std::int32_t { PresetOnly = 0, DeviceStore = 1, SideFile = 2 };
// Stores the block for the image: into the target, and always into the preset file. The
// first failure is returned; what was stored before it stays.
[[nodiscard]] Status WriteIptcData(const std::string& path, std::span<const std::uint8_t> stream,
                                   IptcWriteTarget target);

// The current image's store and frame, when `path` is the current source exactly.
[[nodiscard]] std::vector<std::uint8_t> ReadIptcFromDeviceStore(const std::string& path);
[[nodiscard]] Status WriteIptcToDeviceStore(const std::string& path,
                                            std::span<const std::uint8_t> stream);

// When an image becomes the current source: a single frame without IPTC data of its own
// takes the image's remembered data, or the file's own, as a new record of the store.
void AdoptSourceIptcData();

}  // namespace vq
