#pragma once
// The image type of a frame (a stored byte): it tells the automatic tone adjustment which
// contrast and shadows to set and which colour cast to keep. The built-in types come first;
// from kFirstImageTypePreset on a type is one of the user's stored presets.
#include <cstdint>

namespace vq {

enum class ImageType : std::uint8_t {
  Standard = 0,
  Landscape = 1,
  SkinTones = 2,
  GoldTones = 3,
  Technic = 4,
  Evening = 5,
  Snow = 6,
  Night = 7,
  HsCast = 8,
  HighlightCast = 9,
  ShadowCast = 10,
  UserDefined = 11,  // the entry that defines a new preset; it has no parameters of its own
};

inline constexpr ImageType kFirstImageTypePreset = ImageType{12};

[[nodiscard]] constexpr bool IsImageTypePreset(ImageType type) {
  return type >= kFirstImageTypePreset;
}

}  // namespace vq
