/*
 * Keeps 72 fixed single-sector adjustments in a constant table and brings a record store into line
 * with it. WriteDefaultSectorPresets walks the table once: it loads a preset's name, expands the
 * six percentages into a full matrix record, compares that with the stored one and writes only on
 * a difference. A preset's place in the table is its record id, so the order of the rows is part
 * of what stores hold. The family description lets the preset functions shared with the
 * twelve-colour page work on six sectors.
 */
#include "colorcorrect/six_colour_presets.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "colorcorrect/resource_ids.h"

namespace vq {
namespace {

// Positions within a sector's six values. The sector numbers below follow the same colour order,
// but the two sets index different things and are kept apart by the k prefix.
constexpr int R = 0, G = 1, B = 2, C = 3, M = 4, Y = 5;
constexpr int kR = 0, kG = 1, kB = 2, kC = 3, kM = 4, kY = 5;

struct Value {
  int component;
  int percent;
};

// `name` counts from the first built-in preset name, which the twelve-colour presets share.
constexpr BuiltInSectorPreset Preset(int sector, int name, std::initializer_list<Value> values) {
  // Components the list leaves out stay 0 through the empty braces. A percentage has to fit a
  // signed byte (-128 to 127), or the cast below would change it.
  BuiltInSectorPreset p{static_cast<std::int8_t>(sector), IDS_PRESET_RED_STRONGER + name, {}};
  for (const Value& v : values) p.values[v.component] = static_cast<std::int8_t>(v.percent);
  return p;
}

// The row's position in the whole table, not within its sector, becomes the record id: with twelve
// rows per sector the first kG row gets id 12. Inserting or moving a row shifts the ids of those
// after it. The second argument only picks the name, so 29 can stand before 28 among the kM rows.
const BuiltInSectorPreset kBuiltIn[] = {
    Preset(kR, 0, {{R, 15}}),
    Preset(kR, 1, {{R, -15}}),
    Preset(kR, 2, {{R, -15}, {M, 15}}),
    Preset(kR, 3, {{R, -15}, {M, -15}}),
    Preset(kR, 4, {{R, -25}, {C, -42}}),
    Preset(kR, 5, {{Y, 15}}),
    Preset(kR, 6, {{M, 15}}),
    Preset(kR, 7, {{C, 15}}),
    Preset(kR, 38, {{R, -47}, {C, -94}}),
    Preset(kR, 39, {{R, -15}, {M, 40}}),
    Preset(kR, 40, {{R, 15}, {C, -14}}),
    Preset(kR, 41, {{R, 23}, {C, -22}, {M, 4}}),
    Preset(kG, 8, {{G, 35}}),
    Preset(kG, 9, {{G, 25}, {M, -35}, {Y, 15}}),
    Preset(kG, 10, {{G, -25}}),
    Preset(kG, 11, {{M, -35}}),
    Preset(kG, 12, {{C, 25}, {Y, -15}}),
    Preset(kG, 13, {{M, 25}}),
    Preset(kG, 14, {{C, -15}, {Y, 25}}),
    Preset(kG, 42, {{C, -37}, {Y, 39}}),
    Preset(kG, 43, {{M, -86}, {Y, 32}}),
    Preset(kG, 44, {{C, 48}, {Y, -32}}),
    Preset(kG, 45, {{M, 44}}),
    Preset(kG, 46, {{G, 46}, {M, -36}, {Y, 20}}),
    Preset(kB, 15, {{B, 25}}),
    Preset(kB, 16, {{B, 25}, {Y, -35}}),
    Preset(kB, 17, {{B, -25}}),
    Preset(kB, 18, {{M, 25}}),
    Preset(kB, 19, {{Y, -35}}),
    Preset(kB, 20, {{M, -25}, {Y, -25}}),
    Preset(kB, 47, {{R, -40}, {C, 44}}),
    Preset(kB, 48, {{C, -18}, {M, 45}}),
    Preset(kB, 49, {{C, 23}, {M, -33}, {Y, -43}}),
    Preset(kB, 50, {{R, -20}, {C, 23}}),
    Preset(kB, 51, {{B, -34}, {Y, -67}}),
    Preset(kB, 52, {{R, -8}, {B, 38}, {Y, -41}}),
    Preset(kC, 21, {{C, 25}}),
    Preset(kC, 22, {{C, 25}, {Y, -15}}),
    Preset(kC, 23, {{C, -15}}),
    Preset(kC, 24, {{M, -15}, {Y, -10}}),
    Preset(kC, 25, {{Y, 15}}),
    Preset(kC, 53, {{R, -21}, {C, 72}, {M, -15}, {Y, -10}}),
    Preset(kC, 54, {{R, -22}, {B, 41}, {C, -42}, {M, 1}}),
    Preset(kC, 55, {{R, 18}, {C, -15}}),
    Preset(kC, 56, {{B, -31}, {Y, 39}}),
    Preset(kC, 57, {{Y, 38}}),
    Preset(kC, 58, {{R, -19}, {C, 25}, {Y, -15}}),
    Preset(kC, 59, {{B, 21}, {C, -42}, {M, 1}}),
    Preset(kM, 26, {{M, 25}}),
    Preset(kM, 27, {{C, -15}, {M, 25}}),
    Preset(kM, 29, {{M, -15}}),
    Preset(kM, 28, {{C, -15}, {M, 25}, {Y, -15}}),
    Preset(kM, 30, {{Y, 15}}),
    Preset(kM, 31, {{C, 15}}),
    Preset(kM, 60, {{G, -22}, {C, -15}, {M, 25}}),
    Preset(kM, 61, {{M, -32}, {Y, 45}}),
    Preset(kM, 62, {{Y, 38}}),
    Preset(kM, 63, {{G, 17}, {M, -23}}),
    Preset(kM, 64, {{G, -40}, {C, -15}, {M, -3}, {Y, -15}}),
    Preset(kM, 65, {{R, -25}, {C, 37}}),
    Preset(kY, 32, {{Y, 25}}),
    Preset(kY, 33, {{C, -5}, {M, -15}, {Y, 25}}),
    Preset(kY, 34, {{Y, -15}}),
    Preset(kY, 35, {{C, -15}, {M, -15}, {Y, 25}}),
    Preset(kY, 36, {{M, 15}, {Y, 25}}),
    Preset(kY, 37, {{C, 15}, {Y, 25}}),
    Preset(kY, 66, {{C, 29}, {Y, 25}}),
    Preset(kY, 67, {{R, 50}, {C, -12}}),
    Preset(kY, 68, {{Y, -38}}),
    Preset(kY, 69, {{B, -25}, {C, -15}, {M, -15}, {Y, 16}}),
    Preset(kY, 70, {{M, 37}, {Y, 25}}),
    Preset(kY, 71, {{B, -9}, {C, -5}, {M, -15}, {Y, 25}}),
};
static_assert(std::size(kBuiltIn) == 72);

const ColourPresetFamily kSixFamily{kSixColourPresetType, &SectorPresetType, kSixSectors,
                                    IDS_SIX_SECTOR_NAME_FIRST, kFirstRecordId};

// Starts from the default marker and an all-zero matrix and fills only the sector's six entries:
// {C, 25} for sector 3 lands in entry 3 * 6 + 3 = 21.
SectorPresetRecord RecordOf(const BuiltInSectorPreset& preset) {
  SectorPresetRecord record;
  const std::size_t base = static_cast<std::size_t>(preset.sector) * kSectorComponents;
  for (std::size_t c = 0; c < kSectorComponents; ++c) record.matrix[base + c] = preset.values[c];
  return record;
}

// Whether the store holds the record as given: same size, bytes and name.
bool HoldsUnchanged(ResourceFile store, FourCC type, std::int32_t id,
                    const SectorPresetRecord& record, const std::string& name) {
  // The size is tested before the read because `stored` has room for exactly one record. Comparing
  // raw bytes works since the 4-byte marker and 36 two-byte entries fill all 76 bytes without
  // padding.
  std::uint32_t size = 0;
  SectorPresetRecord stored;
  char storedName[kRecordNameFieldBytes] = {};
  return GetRecordSize(store, type, id, &size) && size == sizeof stored &&
         ReadRecord(store, type, id, &stored, sizeof stored) &&
         std::memcmp(&stored, &record, sizeof stored) == 0 &&
         GetRecordName(store, type, id, storedName) && name == storedName;
}

}  // namespace

// The digit is computed, so sector 3 gives 'P4CM'. The sector is not checked here; callers must
// pass 0 to 5.
FourCC SectorPresetType(int sector) {
  const char text[5] = {'P', static_cast<char>('1' + sector), 'C', 'M', '\0'};
  return MakeFourCC(text);
}

const ColourPresetFamily& SixColourPresets() { return kSixFamily; }

std::int32_t WriteDefaultSectorPresets(ResourceFile store, const StringLoader& loadString) {
  std::int32_t written = 0;
  for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
    std::string name;
    // A preset skipped here still uses up its index, so the later ones keep their ids.
    if (!loadString(kBuiltIn[i].nameStringId, &name)) continue;
    // Cut before the comparison, so that the text compared is the same one handed to AddRecord.
    name.resize(std::min<std::size_t>(name.size(), kRecordNameCapacity));
    const FourCC type = SectorPresetType(kBuiltIn[i].sector);
    const auto id = static_cast<std::int32_t>(i);
    const SectorPresetRecord record = RecordOf(kBuiltIn[i]);
    // A record whose values or name were altered under a built-in id does not match and is written
    // again.
    if (HoldsUnchanged(store, type, id, record, name)) continue;
    if (AddRecord(store, type, id, &record, sizeof record, name.c_str())) ++written;
  }
  return written;
}

}  // namespace vq
