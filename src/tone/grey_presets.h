#pragma once
// Grey-conversion presets: 'GrL2' records from id 129 on, each a whole settings record.

#include <cstdint>
#include <string>
#include <vector>

#include "core/resource_file.h"
#include "tone/grey_settings.h"

namespace vq {

inline constexpr std::int32_t kGreyPresetIdFloor = 128;  // new ids lie above it

// The presets a combo lists: 'GrL2' records with an id of at least 1 and exactly the record's
// size, sorted by name.
[[nodiscard]] std::vector<std::string> ListGreyPresetNames(ResourceFile store);

// Reads the named preset; false unless the record has exactly the settings' size.
[[nodiscard]] bool ReadGreyPreset(ResourceFile store, const std::string& name,
                                  GreyLightnessDefaults* preset);

// The index in `names` of the first preset equal to the settings in their mode, or -1.
[[nodiscard]] int FindMatchingGreyPreset(ResourceFile store, const GreyLightnessDefaults& settings,
                                         const std::vector<std::string>& names);

// The id a new preset gets and its default name (`prefix` followed by the id).
[[nodiscard]] std::int32_t NextGreyPresetId(ResourceFile store);
[[nodiscard]] std::string DefaultGreyPresetName(const std::string& prefix, std::int32_t id);

// Asked when a preset above id 127 has the same name (case-sensitive); false keeps it.
using ConfirmReplaceFn = bool (*)(void* context, const std::string& name);

enum class GreyPresetSaveResult { Saved, Declined, Failed };

// Stores the settings under `name` with a new id, replacing a same-named preset when the
// confirmation agrees. The run-time handle fields are written as zero.
[[nodiscard]] GreyPresetSaveResult SaveGreyPresetRecord(ResourceFile store,
                                                        const GreyLightnessDefaults& settings,
                                                        const std::string& name,
                                                        ConfirmReplaceFn confirm, void* context);

}  // namespace vq
