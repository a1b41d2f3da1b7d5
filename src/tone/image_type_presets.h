#pragma once
// The parameter sets of the image types: the built-in ones and the user's stored presets,
// each four tone amounts, which of them to apply, and which colour cast to keep. They are
// read for the automatic tone adjustment and edited by the image-type dialog.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"
#include "tone/auto_tone.h"
#include "ui/frame_settings.h"
#include "ui/image_type.h"

namespace vq {

inline constexpr FourCC kImageTypePresetRecordType = MakeFourCC("MOTI");
inline constexpr std::uint32_t kImageTypePresetBytes = 16;
inline constexpr std::int32_t kFirstImageTypePresetId = 128;
inline constexpr std::int32_t kLastImageTypePresetId = 255;
// Preset types follow the built-in ones; their records are numbered from 128.
[[nodiscard]] constexpr std::int32_t ImageTypePresetRecordId(ImageType type) {
  return static_cast<std::int32_t>(type) + 116;
}
[[nodiscard]] constexpr ImageType ImageTypeOfPresetRecord(std::int32_t id) {
  return static_cast<ImageType>(id - 116);
}

struct ImageTypePreset {
  ImageTypePresetValues values;
  CastPreservation preservation;
};

// The preset of a preset type; none for the built-in types and for a record that is missing
// or not whole (its type then behaves as "user defined...").
[[nodiscard]] std::optional<ImageTypePreset> ReadImageTypePreset(ResourceFile store,
                                                                 ImageType type);
// The parameter set of any type: the built-in ones' own, a preset's stored one; none for
// "user defined..." and for a preset that cannot be read.
[[nodiscard]] std::optional<ImageTypePreset> ImageTypeParameters(ResourceFile store,
                                                                 ImageType type);

// Equal when every apply flag is equal, every applied amount is equal and the three cast
// flags are equal.
[[nodiscard]] bool SameImageTypeParameters(const ImageTypePreset& a, const ImageTypePreset& b);

// Whether every applied amount equals the frame's in each channel of [first, last].
[[nodiscard]] bool ImageTypeMatchesFrame(const ImageTypePreset& preset, const FrameSettings& frame,
                                         int firstChannel, int lastChannel);

// The names of the stored presets, from the first id up to the first one missing.
[[nodiscard]] std::vector<std::string> ImageTypePresetNames(ResourceFile store);

// The first type among `candidates` (in order) whose parameters equal `preset`; "user
// defined..." when none does.
[[nodiscard]] ImageType MatchingImageType(ResourceFile store, const ImageTypePreset& preset,
                                          bool builtInsAvailable);

// Saving a preset under a name. A preset of the same name is overwritten in place (after
// `confirmReplace` agrees), so that the ids of the others stay; otherwise it takes the next
// id. Full: all ids are used and nothing was stored.
enum class ImageTypeSaveResult { Saved, Declined, Full, Failed };
using ConfirmReplaceImageType = bool (*)(void* context);
[[nodiscard]] ImageTypeSaveResult SaveImageTypePreset(ResourceFile store, const std::string& name,
                                                      const ImageTypePreset& preset,
                                                      ConfirmReplaceImageType confirmReplace,
                                                      void* context);
// The next id a new preset would take; none when all are used.
[[nodiscard]] std::optional<std::int32_t> NextImageTypePresetId(ResourceFile store);
// Removes a preset; the ones after it move down one id, names and all, so the ids stay
// without gaps.
[[nodiscard]] Status RemoveImageTypePreset(ResourceFile store, ImageType type);

// The image-type dialog's trackbars run from 0 to 100 for each amount.
enum class ImageTypeAmount { Contrast, Brightness, Highlights, Shadows };
[[nodiscard]] std::int16_t AmountOfTrackPosition(ImageTypeAmount amount, int position);
[[nodiscard]] int TrackPositionOfAmount(ImageTypeAmount amount, std::int16_t value);
// The limits of a typed amount.
[[nodiscard]] std::int16_t ClampImageTypeAmount(ImageTypeAmount amount, int value);

}  // namespace vq
