#pragma once
// Named option presets: records 'SOpt' of the preferences store, each an 8-byte head and a
// whole OptionsRecord, named as the user named them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "prefs/options_record.h"

namespace vq {

inline constexpr FourCC kOptionPresetRecordType = MakeFourCC("SOpt");
inline constexpr std::int32_t kFirstOptionPresetId = 128;
inline constexpr std::int32_t kOptionPresetVersion = 18;

struct OptionPresetRecord {
  std::int32_t version;
  std::int32_t deviceKind;  // low 16 bits of the image source's kind, sign extended; 0 for none
  OptionsRecord options;
};
static_assert(sizeof(OptionPresetRecord) == 5856);
static_assert(offsetof(OptionPresetRecord, options) == 8);
static_assert(std::is_trivially_copyable_v<OptionPresetRecord>);

// The record reduced to the fields that decide whether a preset matches the live options:
// everything except the options that presets may differ in, and zero for unnamed bytes.
[[nodiscard]] OptionsRecord PresetMatchKey(const OptionsRecord& record);

struct OptionPresetEntry {
  std::int32_t id;
  std::string name;
};
// Every preset in store order.
[[nodiscard]] std::vector<OptionPresetEntry> ListOptionPresets(ResourceFile store);
// The id of the first preset equal to `live` by PresetMatchKey, or 0.
[[nodiscard]] std::int32_t MatchingOptionPreset(ResourceFile store, const OptionsRecord& live);

// Stores `live` with its monitor mode replaced by `monitorMode` as a new preset named
// `name` (at most 63 characters); an older preset of that name from the first id on is
// replaced. The new id, or 0 when it could not be stored.
[[nodiscard]] std::int32_t SaveOptionPreset(ResourceFile store, const std::string& name,
                                            const OptionsRecord& live,
                                            MonitorColourMode monitorMode, std::int32_t deviceKind);
// True when a preset of the name exists from the first id on.
[[nodiscard]] bool OptionPresetNameTaken(ResourceFile store, const std::string& name);

// Reads preset `id` over `live`. The stored record is outside input: its texts are
// terminated, its values limited and its run-time bytes ignored. The live monitor mode
// stays; the stored one goes to `monitorMode`. False when the preset cannot be read, and
// `live` is unchanged.
[[nodiscard]] bool LoadOptionPreset(ResourceFile store, std::int32_t id, OptionsRecord& live,
                                    MonitorColourMode& monitorMode);

// The name proposed for a new preset: `prefix` and the next free id.
[[nodiscard]] std::string ProposedPresetName(ResourceFile store, const std::string& prefix);

}  // namespace vq
