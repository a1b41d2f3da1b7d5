#pragma once
// The photo sizes offered as built-in templates: one picture of a fixed size in
// millimetres, in a portrait and a landscape folder. The names are string-table texts;
// the first portrait name has two blanks before "cm", and saved templates carry it so.
#include <cstdint>
#include <span>
#include <string_view>

namespace vq {

struct PhotoSizeTemplate {
  std::string_view name;
  std::uint16_t nameId;  // string-table id of the name
  std::int32_t widthMm, heightMm;
};

inline constexpr std::string_view kPortraitPhotoSizeFolder = "Generate Photo Sizes/Portrait";
inline constexpr std::string_view kLandscapePhotoSizeFolder = "Generate Photo Sizes/Landscape";

[[nodiscard]] std::span<const PhotoSizeTemplate> PortraitPhotoSizes();
[[nodiscard]] std::span<const PhotoSizeTemplate> LandscapePhotoSizes();

}  // namespace vq
