#pragma once
// Questions about the image source's resolutions and a frame's image type.
#include <cstdint>
#include <span>

#include "ui/image_type.h"

namespace vq {

// 1-based position of the first resolution of the list that is at least `value`; one
// past the last position when `value` exceeds them all.
[[nodiscard]] int DeviceResolutionIndex(double value, std::span<const double> resolutions);

struct ImageTypeFlags {
  bool castRemoval = false;
  bool second = false;
  bool third = false;
};
// `noCastRemoval` is the option that turns the automatic cast removal off; Shift inverts
// it. `storedFlags` are the first three bytes of a preset's flag word, which a preset type
// takes in place of the built-in types' flags.
[[nodiscard]] ImageTypeFlags GetImageTypeFlags(ImageType imageType, bool noCastRemoval,
                                               bool shiftDown, const std::uint8_t* storedFlags);

}  // namespace vq
