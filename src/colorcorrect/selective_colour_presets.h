#pragma once
// The twelve-colour correction's lasting editing state and its presets: named whole
// corrections ('P0cm') and named value sets for one colour ('PaCM' .. 'PlCM'), both as
// 148-byte records in the preferences store, with the built-in per-colour presets.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "colorcorrect/sector_engines.h"
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"

namespace vq {

using TwelveColourMatrix = std::array<std::int16_t, kTwelveSectorEntries>;

struct SelectiveColourState {
  std::int32_t selectedSector = 0;
  std::array<std::uint8_t, kTwelveSectors> sectorSelection{1};
  std::int32_t wheelFullScale = 50;  // percent at the wheel's rim: 200, 100, 50, 25 or 10
  bool linkComponents = false;
};
void InitSelectiveColourState(SelectiveColourState* state);

inline constexpr std::int32_t kColourPresetMarker = 1000;

struct ColourPresetRecord {
  std::int32_t marker = kColourPresetMarker;
  std::int16_t matrix[kTwelveSectorEntries] = {};
};
static_assert(sizeof(ColourPresetRecord) == 148);

inline constexpr FourCC kTwelveColourPresetType = MakeFourCC("P0cm");
// 'PaCM' for sector 0 .. 'PlCM' for sector 11.
[[nodiscard]] FourCC ColourPresetType(int sector);

// One built-in per-colour preset: record id = its position, name from a string id.
struct BuiltInColourPreset {
  std::int8_t sector;
  std::int32_t nameStringId;
  std::int8_t values[kSectorComponents];  // percent, R, G, B, C, M, Y
};

// What sets the presets of the twelve-colour and the six-colour page apart: the record
// types, the number of sectors and the proposed names of per-colour presets.
struct ColourPresetFamily {
  FourCC wholeType;
  FourCC (*sectorType)(int sector);
  int sectors;
  std::int32_t sectorNameFirst;     // string id of sector 0's proposed name
  std::uint16_t lowestDeletableId;  // per-colour presets below it are built in and stay
  [[nodiscard]] std::size_t Entries() const {
    return static_cast<std::size_t>(sectors) * kSectorComponents;
  }
};
[[nodiscard]] const ColourPresetFamily& TwelveColourPresets();

// A preset's values read into `values`: false unless the record exists and holds the marker
// and exactly as many values.
[[nodiscard]] bool ReadPresetValues(ResourceFile store, FourCC type, std::int32_t id,
                                    std::span<std::int16_t> values);
[[nodiscard]] bool ReadIndPresetValues(ResourceFile store, FourCC type, std::int32_t index,
                                       std::span<std::int16_t> values);
[[nodiscard]] bool ReadNamedPresetValues(ResourceFile store, FourCC type, const char* name,
                                         std::span<std::int16_t> values);
// Writes a preset record: the marker and the values, or only one sector's (zeros elsewhere).
[[nodiscard]] Status WritePresetValues(ResourceFile store, FourCC type, std::int32_t id,
                                       std::span<const std::int16_t> values, const char* name);
[[nodiscard]] Status WriteSectorPresetValues(ResourceFile store, FourCC type, std::int32_t id,
                                             std::span<const std::int16_t> values, int sector,
                                             const char* name);
// Whether the sector's six values agree; copies them from one matrix into another.
[[nodiscard]] bool SectorValuesEqual(std::span<const std::int16_t> a,
                                     std::span<const std::int16_t> b, int sector);
void CopySectorValues(std::span<const std::int16_t> from, int sector, std::span<std::int16_t> to);

// Loads a string-table text; false when it does not load.
using StringLoader = std::function<bool(std::int32_t stringId, std::string* text)>;

// Writes the built-in presets of every type that has no record at all, decided for all
// types before anything is written. Returns the number written.
std::int32_t WriteDefaultColourPresets(ResourceFile store, const StringLoader& loadString);

// Reads a preset record; false unless the record exists and is exactly one record long.
[[nodiscard]] bool ReadColourPreset(ResourceFile store, FourCC type, std::int32_t id,
                                    ColourPresetRecord* record);
[[nodiscard]] bool ReadNamedColourPreset(ResourceFile store, FourCC type, const char* name,
                                         ColourPresetRecord* record);

// The record of a whole correction, and of one colour (zeros outside the sector).
[[nodiscard]] ColourPresetRecord MakeTwelveColourPreset(const TwelveColourMatrix& matrix);
[[nodiscard]] ColourPresetRecord MakeColourPreset(const TwelveColourMatrix& matrix, int sector);
// Copies the whole matrix, or only the sector's six values, into `matrix`.
void ApplyTwelveColourPreset(const ColourPresetRecord& record, TwelveColourMatrix* matrix);
void ApplyColourPreset(const ColourPresetRecord& record, int sector, TwelveColourMatrix* matrix);
[[nodiscard]] bool PresetMatchesSector(const ColourPresetRecord& record, int sector,
                                       const TwelveColourMatrix& matrix);

// The 0-based index of the first name whose 'P0cm' record equals the matrix; none when no
// readable record matches.
[[nodiscard]] std::optional<std::size_t> FindMatchingPreset(ResourceFile store,
                                                            const std::vector<std::string>& names,
                                                            const TwelveColourMatrix& matrix);
// The same for the whole corrections of `type` with as many values as `matrix`.
[[nodiscard]] std::optional<std::size_t> FindMatchingPreset(ResourceFile store, FourCC type,
                                                            const std::vector<std::string>& names,
                                                            std::span<const std::int16_t> matrix);

// The proposed name of a new whole-correction preset: the prefix and the id.
[[nodiscard]] std::string ProposedPresetName(const std::string& prefix, std::int32_t id);

// Commands of the per-colour preset menu: 10000 + 1000 x sector + n, where n is the 1-based
// record position, 998 "Delete..." and 999 "Save...".
inline constexpr std::int32_t kColourPresetCommandFirst = 10000;
inline constexpr std::int32_t kColourPresetCommandLast = 21999;
inline constexpr std::int32_t kColourPresetDelete = 998;
inline constexpr std::int32_t kColourPresetSave = 999;
struct ColourPresetCommand {
  int sector;
  std::int32_t item;
};
[[nodiscard]] std::int32_t MakeColourPresetCommand(int sector, std::int32_t item);
[[nodiscard]] std::optional<ColourPresetCommand> DecodeColourPresetCommand(std::int32_t command);

// Imports the whole-correction presets of `source` under fresh ids; a name that `shownNames`
// already holds (ignoring case) gets the new id appended. Then copies every per-colour
// record. Returns the number of whole-correction presets imported.
std::int32_t ImportColourPresetRecords(ResourceFile source, ResourceFile destination,
                                       const std::vector<std::string>& shownNames,
                                       const ColourPresetFamily& family = TwelveColourPresets());

}  // namespace vq
