#pragma once
// The stored form of one image source: the entry of the source list that the preferences
// store remembers between acquisitions, and the name its device store takes from it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vq {

inline constexpr int kDeviceNameFieldBytes = 64;  // a counted string of at most 63 characters
inline constexpr int kMaxDeviceEntries = 7;       // the image-file source and six recent images
inline constexpr std::int32_t kImageFileSourceKind = 3;
// An index that asks the source layer for its default source.
inline constexpr std::int16_t kDefaultSourceIndex = -2;
inline constexpr std::string_view kImageFileSourceMaker = "Quibo  ";
inline constexpr int kImageFileModelWidth = 16;  // the model text is left-aligned in it

struct DeviceEntry {
  std::int16_t deviceType;
  std::int16_t deviceIndex;
  std::int32_t kind;
  std::uint8_t reserved8;
  std::uint8_t makerName[kDeviceNameFieldBytes];  // counted
  std::uint8_t modelName[kDeviceNameFieldBytes];  // counted
  std::uint8_t padding[3];
};
static_assert(sizeof(DeviceEntry) == 140);
static_assert(std::is_trivially_copyable_v<DeviceEntry>);
static_assert(offsetof(DeviceEntry, deviceIndex) == 2 && offsetof(DeviceEntry, kind) == 4 &&
              offsetof(DeviceEntry, makerName) == 9 && offsetof(DeviceEntry, modelName) == 73 &&
              offsetof(DeviceEntry, padding) == 137);

// Stores `text` as a counted string, cut to 63 characters.
void SetDeviceName(std::uint8_t (&field)[kDeviceNameFieldBytes], std::string_view text);
[[nodiscard]] std::string DeviceNameText(const std::uint8_t (&field)[kDeviceNameFieldBytes]);

// The image-file source, first in every source list; `openImageText` is the model text.
[[nodiscard]] DeviceEntry ImageFileDeviceEntry(std::string_view openImageText);

// Same type, index, maker and model.
[[nodiscard]] bool SameDeviceEntry(const DeviceEntry& a, const DeviceEntry& b);

// The entry's display name: maker and model without their trailing blanks, one blank apart.
[[nodiscard]] std::string DeviceDisplayName(const DeviceEntry& entry);

}  // namespace vq
