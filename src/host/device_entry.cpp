/*
 * Builds, compares and prints the fixed-size source entries. Names go in through SetDeviceName and
 * come out through DeviceNameText, which share one layout: a length byte, then up to 63
 * characters. Both limit the length, so neither writing nor reading leaves the field.
 */
#include "host/device_entry.h"

#include <algorithm>
#include <cstring>

#include "core/counted_string.h"
#include "core/plain_text.h"

namespace vq {
namespace {}  // namespace

void SetDeviceName(std::uint8_t (&field)[kDeviceNameFieldBytes], std::string_view text) {
  const std::size_t length = std::min<std::size_t>(text.size(), kDeviceNameFieldBytes - 1);
  // Clearing first leaves zeros after the text, so no bytes of a longer earlier name stay in the
  // field.
  std::memset(field, 0, sizeof field);
  field[0] = static_cast<std::uint8_t>(length);
  std::memcpy(field + 1, text.data(), length);
}

std::string DeviceNameText(const std::uint8_t (&field)[kDeviceNameFieldBytes]) {
  // The length byte can hold up to 255, so a damaged one is cut to 63.
  const std::size_t length = std::min<std::size_t>(field[0], kDeviceNameFieldBytes - 1);
  return std::string(reinterpret_cast<const char*>(field + 1), length);
}

DeviceEntry ImageFileDeviceEntry(std::string_view openImageText) {
  DeviceEntry entry{};
  entry.kind = kImageFileSourceKind;
  SetDeviceName(entry.makerName, kImageFileSourceMaker);
  std::string model(openImageText);
  // Short text is padded with blanks to 16; longer text stays whole here and is cut at 63 by
  // SetDeviceName.
  if (model.size() < kImageFileModelWidth) {
    model.resize(kImageFileModelWidth, ' ');
  }
  SetDeviceName(entry.modelName, model);
  return entry;
}

// `kind` takes no part in the comparison.
bool SameDeviceEntry(const DeviceEntry& a, const DeviceEntry& b) {
  return a.deviceType == b.deviceType && a.deviceIndex == b.deviceIndex &&
         CompareCounted(a.makerName, b.makerName) == 0 &&
         CompareCounted(a.modelName, b.modelName) == 0;
}

std::string DeviceDisplayName(const DeviceEntry& entry) {
  const std::string maker = DeviceNameText(entry.makerName);
  const std::string model = DeviceNameText(entry.modelName);
  std::string name(WithoutTrailingBlanks(maker));
  const std::string_view modelPart = WithoutTrailingBlanks(model);
  // The blank goes in only between two non-empty parts, so a missing maker or model leaves no
  // stray blank.
  if (!name.empty() && !modelPart.empty()) {
    name += ' ';
  }
  name += modelPart;
  return name;
}

}  // namespace vq
