#pragma once
// Questions about the image source's resolutions and a frame's image type.
#include <cstdint>
#include <span>

namespace vq {

// 1-based position of the first resolution of the list that is at least `value`; one
// past the last position when `value` exceeds them all.
[[nodiscard]] int DeviceResolutionIndex(double value, std::span<const double> resolutions);

// Image types with flags of their own; stored types above this carry their flags.
inline constexpr std::int16_t kLastBuiltInImageType = 11;

struct ImageTypeFlags {
  bool castRemoval = false;
  bool second = false;
  bool third = false;
};
// `noCastRemoval` is the option that turns the automatic cast removal off; Shift inverts
// it. `storedFlags` are the first three bytes of a stored image type's flag word.
[[nodiscard]] ImageTypeFlags GetImageTypeFlags(std::int16_t imageType, bool noCastRemoval,
                                               bool shiftDown, const std::uint8_t* storedFlags);

}  // namespace vq
