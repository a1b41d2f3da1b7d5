#pragma once
// The six-colour correction's presets: named whole corrections ('P0CM') and named value
// sets for one of the sectors red, green, blue, cyan, magenta and yellow ('P1CM' .. 'P6CM'),
// both as 76-byte records in the preferences store, with the 72 built-in per-colour presets
// that every start puts back.
#include <array>
#include <cstdint>
#include <span>

#include "colorcorrect/sector_engines.h"
#include "colorcorrect/selective_colour_presets.h"
#include "core/four_cc.h"
#include "core/resource_file.h"

namespace vq {

using SixColourMatrix = std::array<std::int16_t, kSixSectorEntries>;

struct SectorPresetRecord {
  std::int32_t marker = kColourPresetMarker;
  std::int16_t matrix[kSixSectorEntries] = {};
};
static_assert(sizeof(SectorPresetRecord) == 76);
static_assert(offsetof(SectorPresetRecord, matrix) == 4);

inline constexpr FourCC kSixColourPresetType = MakeFourCC("P0CM");
// 'P1CM' for red .. 'P6CM' for yellow.
[[nodiscard]] FourCC SectorPresetType(int sector);
[[nodiscard]] const ColourPresetFamily& SixColourPresets();

// One built-in per-sector preset: record id = its position, name from a string id.
struct BuiltInSectorPreset {
  std::int8_t sector;  // R, G, B, C, M, Y
  std::int32_t nameStringId;
  std::int8_t values[kSectorComponents];
};

// Puts the built-in presets back into the store; one whose name does not load is skipped,
// and one that the store already holds unchanged is left alone so the store is not
// rewritten at every start. Returns the number written.
std::int32_t WriteDefaultSectorPresets(ResourceFile store, const StringLoader& loadString);

}  // namespace vq
