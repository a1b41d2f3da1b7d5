#pragma once
// Named dust-removal presets: single parameter sets kept in the preferences store, 'Dscr' for
// the software method and 'iWPX' for the infrared one, from id 128 on.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "dust/descratch_params.h"

namespace vq {

inline constexpr FourCC kSoftwareDustPresetType = MakeFourCC("Dscr");
inline constexpr FourCC kInfraredDustPresetType = MakeFourCC("iWPX");
inline constexpr std::int32_t kFirstDustPresetId = 128;

[[nodiscard]] constexpr FourCC DustPresetType(bool infraredMode) {
  return infraredMode ? kInfraredDustPresetType : kSoftwareDustPresetType;
}

// Reads the preset of that name; false unless it exists and is exactly one set long. What is
// read is brought into range before it is used.
[[nodiscard]] bool ReadDustPreset(ResourceFile store, FourCC type, const std::string& name,
                                  DescratchParams* set);

// The index in `names` of the first preset that does the same work as `set` (mask names not
// compared), or none.
[[nodiscard]] std::optional<std::size_t> FindMatchingDustPreset(
    ResourceFile store, FourCC type, const std::vector<std::string>& names,
    const DescratchParams& set, bool infraredMode);

// The name offered for a new preset: the prefix (a single "_" when it is missing) and the id.
[[nodiscard]] std::string ProposedDustPresetName(const std::string& prefix, std::int32_t id);
// The id a new preset gets.
[[nodiscard]] std::int32_t NextDustPresetId(ResourceFile store, FourCC type);

// Asked when a preset from id 128 on already has the name; false keeps it and saves nothing.
using ConfirmDustPresetReplace = bool (*)(void* context, const std::string& name);

enum class DustPresetSaveResult { Saved, Declined, Failed };

// Stores `set` under `name` with a new id. A preset of the same name is replaced when the
// confirmation agrees, and only once the new record is stored, so a failed write keeps it.
[[nodiscard]] DustPresetSaveResult SaveDustPreset(ResourceFile store, FourCC type,
                                                  const DescratchParams& set,
                                                  const std::string& name,
                                                  ConfirmDustPresetReplace confirm, void* context);

}  // namespace vq
