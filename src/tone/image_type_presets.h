#pragma once
// The user's image-type presets: each a stored parameter set of four tone amounts, which of
// them to apply, and which colour cast to keep, read for the automatic tone adjustment.
#include <optional>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "tone/auto_tone.h"
#include "ui/image_type.h"

namespace vq {

inline constexpr FourCC kImageTypePresetRecordType = MakeFourCC("MOTI");
inline constexpr std::uint32_t kImageTypePresetBytes = 16;
// Preset types follow the built-in ones; their records are numbered from 128.
[[nodiscard]] constexpr std::int32_t ImageTypePresetRecordId(ImageType type) {
  return static_cast<std::int32_t>(type) + 116;
}

struct ImageTypePreset {
  ImageTypePresetValues values;
  CastPreservation preservation;
};

// The preset of a preset type; none for the built-in types and for a record that is missing
// or not whole (its type then behaves as "user defined...").
[[nodiscard]] std::optional<ImageTypePreset> ReadImageTypePreset(ResourceFile store,
                                                                 ImageType type);

}  // namespace vq
