#pragma once
// The development settings of the current frame kept in a settings store between runs:
// the engine's parameters, the frame's own picture values and the camera they were made for.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "raw/picture_frame_values.h"
#include "raw/raw_develop_settings.h"

namespace vq {

inline constexpr FourCC kDevelopSettingsRecordType = MakeFourCC("DCam");
inline constexpr std::int32_t kDevelopSettingsRecordId = 128;
inline constexpr std::uint16_t kDevelopSettingsRecordVersion = 1;

struct DevelopSettingsRecord {
  std::uint16_t version;
  std::uint16_t reserved1;
  RawDevelopSettings settings;
  std::int8_t exposure;
  std::uint8_t luminanceSmoothing;
  std::int16_t secondExposure;
  std::int8_t saturation;
  std::int8_t colourNoise;
  std::uint8_t reserved2[2];
  char make[48];  // zero-terminated
  char model[48];
};
static_assert(sizeof(DevelopSettingsRecord) == 188);
static_assert(offsetof(DevelopSettingsRecord, settings) == 4);
static_assert(offsetof(DevelopSettingsRecord, exposure) == 84);
static_assert(offsetof(DevelopSettingsRecord, secondExposure) == 86);
static_assert(offsetof(DevelopSettingsRecord, make) == 92);
static_assert(offsetof(DevelopSettingsRecord, model) == 140);

// Replaces the store's record with the session engine's settings and the frame's values.
[[nodiscard]] bool StoreDevelopSettingsRecord(ResourceFile store, const PictureFrameValues& frame);

// Looks in the run's store, then in the preferences, for a record; gives its settings to the
// session engine and answers the frame's values. A white balance picked on another camera
// falls back to as shot. None when neither store has a usable record.
[[nodiscard]] std::optional<PictureFrameValues> FindDevelopSettingsRecord(ResourceFile run,
                                                                          ResourceFile preferences);

}  // namespace vq
