#pragma once
// The sharpening dialog's presets and defaults: named unsharp-mask presets ('USM_' records of
// the preferences store, 14 bytes each), the three fixed grain-and-noise presets, and the
// comparisons with the defaults record that drive Reset and the groups' simple state.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "ui/frame_settings.h"

namespace vq {

inline constexpr FourCC kUsmPresetType = MakeFourCC("USM_");

// One stored preset, native byte order. Oversharpening is not part of it.
struct UsmPresetRecord {
  std::uint8_t kind;          // the filter type it was saved with (1)
  std::int8_t threshold;      // tenths of a percent
  std::int16_t intensity;     // percent
  std::int16_t sharpenUpTo;   // percent
  std::int16_t unused;        // 0
  std::uint8_t shadowSoft;    // 0 or 1
  std::uint8_t matrix;        // UsmMatrixSize
  std::int16_t lightContour;  // percent
  std::int16_t darkContour;   // percent
  friend bool operator==(const UsmPresetRecord&, const UsmPresetRecord&) = default;
};
static_assert(sizeof(UsmPresetRecord) == 14);
static_assert(offsetof(UsmPresetRecord, threshold) == 1 &&
              offsetof(UsmPresetRecord, intensity) == 2 &&
              offsetof(UsmPresetRecord, sharpenUpTo) == 4 &&
              offsetof(UsmPresetRecord, shadowSoft) == 8 &&
              offsetof(UsmPresetRecord, matrix) == 9 &&
              offsetof(UsmPresetRecord, lightContour) == 10 &&
              offsetof(UsmPresetRecord, darkContour) == 12);

// The frame's values as a preset record whose kind is the frame's filter type.
[[nodiscard]] UsmPresetRecord UsmPresetOf(const FrameSettings& frame);
// Copies the preset's seven fields; descreening types become 3, grain types 8, others 1.
void ApplyUsmPreset(const UsmPresetRecord& preset, FrameSettings& frame);

[[nodiscard]] std::vector<std::string> ListUsmPresetNames(ResourceFile store);
// The record of that name when it holds at least a whole preset.
[[nodiscard]] std::optional<UsmPresetRecord> ReadUsmPreset(ResourceFile store,
                                                           const std::string& name);
// The position in `names` of the first preset equal to the frame's values, or -1.
[[nodiscard]] int FindMatchingUsmPreset(ResourceFile store, const FrameSettings& frame,
                                        const std::vector<std::string>& names);

using ConfirmUsmReplace = bool (*)(void* context, const std::string& name);
enum class UsmSaveResult { Saved, Declined, Failed };
// Stores the frame's values (kind 1) under a new id. A preset of exactly that name is
// replaced when `confirm` agrees: the new record is added before the old one goes, so a
// failed write leaves the old preset in place.
[[nodiscard]] UsmSaveResult SaveUsmPreset(ResourceFile store, const FrameSettings& frame,
                                          const std::string& name, ConfirmUsmReplace confirm,
                                          void* context);

// The fixed grain-and-noise presets, from list entry 1; entry 0 is "<Custom>".
struct TolvPreset {
  std::int16_t intensity;
  std::int16_t threshold;
};
inline constexpr std::array<TolvPreset, 3> kTolvPresets{{{50, 15}, {75, 20}, {100, 25}}};
// The list entry matching the frame (0 when none).
[[nodiscard]] int MatchingTolvEntry(const FrameSettings& frame);
// Entry 1..3 sets the pair; other entries change nothing.
void ApplyTolvEntry(int entry, FrameSettings& frame);

// Whether a field that the frame's filter type uses differs from the defaults.
[[nodiscard]] bool SharpenResetEnabled(const FrameSettings& current, const FrameSettings& defaults);
// Reset: the type's fields from the defaults, then the descreening fields to the dialog's
// starting values (ruling 133 lpi).
void ApplySharpenReset(FrameSettings& frame, const FrameSettings& defaults);
// The unsharp-mask group shows only its basic rows while its expert fields equal the defaults.
[[nodiscard]] bool UsmGroupSimple(const FrameSettings& current, const FrameSettings& defaults);
void RestoreUsmExpertDefaults(FrameSettings& frame, const FrameSettings& defaults);

inline constexpr std::int16_t kResetScreenRuling = 133;

}  // namespace vq
