#include "tone/image_type_presets.h"

#include <array>
#include <cstdint>

namespace vq {
namespace {

// Stored little-endian: contrast, brightness, highlights, shadows.
std::int16_t Amount(const std::array<std::uint8_t, kImageTypePresetBytes>& r, int index) {
  const auto at = static_cast<std::size_t>(index) * 2;
  return static_cast<std::int16_t>(r[at] | (r[at + 1] << 8));
}

}  // namespace

std::optional<ImageTypePreset> ReadImageTypePreset(ResourceFile store, ImageType type) {
  if (!IsImageTypePreset(type)) return std::nullopt;
  const std::int32_t id = ImageTypePresetRecordId(type);
  std::uint32_t size = 0;
  std::array<std::uint8_t, kImageTypePresetBytes> r{};
  if (!GetRecordSize(store, kImageTypePresetRecordType, id, &size) ||
      size != kImageTypePresetBytes ||
      !ReadRecord(store, kImageTypePresetRecordType, id, r.data(), kImageTypePresetBytes)) {
    return std::nullopt;
  }
  ImageTypePreset preset;
  ImageTypePresetValues& v = preset.values;
  v.found = true;
  v.contrast = Amount(r, 0);
  v.brightness = Amount(r, 1);
  v.highlights = Amount(r, 2);
  v.shadows = Amount(r, 3);
  v.applyContrast = r[8] != 0;
  v.applyBrightness = r[9] != 0;
  v.applyHighlights = r[10] != 0;
  v.applyShadows = r[11] != 0;
  preset.preservation = {r[12] != 0, r[13] != 0, r[14] != 0};
  return preset;
}

}  // namespace vq
