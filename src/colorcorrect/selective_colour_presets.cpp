/*
 * Stores, reads, compares and applies colour-correction presets kept as typed records in a
 * resource file. A preset is a marker followed by a matrix of 16-bit values, with one run of
 * kSectorComponents values per colour sector. The span-based functions accept matrices of up to
 * kTwelveSectorEntries values, and the ColourPresetRecord functions handle the fixed twelve-colour
 * form. Whole-matrix presets and single-sector presets live under different record types, and a
 * single-sector record still has the full matrix layout. The rest seeds a store with built-in
 * presets, imports presets from another store, and maps menu commands to a sector and item.
 */
#include "colorcorrect/selective_colour_presets.h"

#include "colorcorrect/resource_ids.h"
#include "core/plain_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq {
namespace {

// Offsets inside one sector's run of values, so their order is part of the stored format.
constexpr int R = 0, G = 1, B = 2, C = 3, M = 4, Y = 5;

struct Value {
  int component;
  int percent;
};

// Components not listed stay zero. For example {C, -5}, {M, -15}, {Y, 25} becomes 0, 0, 0, -5,
// -15, 25. Percentages are narrowed to eight bits, so they must lie within -128 to 127.
constexpr BuiltInColourPreset Preset(int sector, std::int32_t stringId,
                                     std::initializer_list<Value> values) {
  BuiltInColourPreset p{static_cast<std::int8_t>(sector), stringId, {}};
  for (const Value& v : values) p.values[v.component] = static_cast<std::int8_t>(v.percent);
  return p;
}

// Built-in presets exist for the even-numbered sectors only; the odd sectors between them get
// none.
constexpr int kRed = 0, kYellow = 2, kGreen = 4, kCyan = 6, kBlue = 8, kMagenta = 10;

// An entry's position is also the record id it is written under in WriteDefaultColourPresets, so
// inserting or reordering rows changes the ids given to later defaults.
const BuiltInColourPreset kBuiltIn[] = {
    Preset(kRed, IDS_PRESET_RED_STRONGER, {{R, 15}}),
    Preset(kRed, IDS_PRESET_RED_WEAKER, {{R, -15}}),
    Preset(kRed, IDS_PRESET_RED_MAGENTA_PLUS, {{R, -15}, {M, 15}}),
    Preset(kRed, IDS_PRESET_RED_MAGENTA_MINUS, {{R, -15}, {M, -15}}),
    Preset(kRed, IDS_PRESET_RED_BRIGHTER, {{M, -15}}),
    Preset(kRed, IDS_PRESET_RED_WARMER, {{Y, 15}}),
    Preset(kRed, IDS_PRESET_RED_COLDER, {{M, 15}}),
    Preset(kRed, IDS_PRESET_RED_DULLER, {{C, 15}}),
    Preset(kYellow, IDS_PRESET_YELLOW_STRONGER, {{Y, 25}}),
    Preset(kYellow, IDS_PRESET_YELLOW_STRONGER_PLUS, {{C, -5}, {M, -15}, {Y, 25}}),
    Preset(kYellow, IDS_PRESET_YELLOW_WEAKER, {{Y, -15}}),
    Preset(kYellow, IDS_PRESET_YELLOW_BRIGHTER, {{C, -15}, {M, -15}, {Y, 25}}),
    Preset(kYellow, IDS_PRESET_YELLOW_REDDER, {{M, 15}, {Y, 25}}),
    Preset(kYellow, IDS_PRESET_YELLOW_GREENER, {{C, 15}, {Y, 25}}),
    Preset(kGreen, IDS_PRESET_GREEN_STRONGER, {{G, 35}}),
    Preset(kGreen, IDS_PRESET_GREEN_STRONGER_PLUS, {{G, 25}, {M, -35}, {Y, 15}}),
    Preset(kGreen, IDS_PRESET_GREEN_WEAKER, {{G, -25}}),
    Preset(kGreen, IDS_PRESET_GREEN_BRIGHTER, {{M, -35}}),
    Preset(kGreen, IDS_PRESET_GREEN_COLDER, {{C, 25}, {Y, -15}}),
    Preset(kGreen, IDS_PRESET_GREEN_DULLER, {{M, 25}}),
    Preset(kGreen, IDS_PRESET_GREEN_WARMER, {{C, -15}, {Y, 25}}),
    Preset(kCyan, IDS_PRESET_CYAN_STRONGER, {{C, 25}}),
    Preset(kCyan, IDS_PRESET_CYAN_STRONGER_PLUS, {{C, 25}, {Y, -15}}),
    Preset(kCyan, IDS_PRESET_CYAN_WEAKER, {{C, -15}}),
    Preset(kCyan, IDS_PRESET_CYAN_BRIGHTER, {{M, -15}, {Y, -10}}),
    Preset(kCyan, IDS_PRESET_CYAN_GREENER, {{Y, 15}}),
    Preset(kBlue, IDS_PRESET_BLUE_STRONGER, {{B, 25}}),
    Preset(kBlue, IDS_PRESET_BLUE_STRONGER_PLUS, {{B, 25}, {Y, -35}}),
    Preset(kBlue, IDS_PRESET_BLUE_WEAKER, {{B, -25}}),
    Preset(kBlue, IDS_PRESET_BLUE_REDDER, {{M, 25}}),
    Preset(kBlue, IDS_PRESET_BLUE_BRIGHTER, {{Y, -35}}),
    Preset(kBlue, IDS_PRESET_BLUE_SKYBLUE, {{M, -25}, {Y, -25}}),
    Preset(kMagenta, IDS_PRESET_MAGENTA_STRONGER, {{M, 25}}),
    Preset(kMagenta, IDS_PRESET_MAGENTA_STRONGER_PLUS, {{C, -15}, {M, 25}}),
    Preset(kMagenta, IDS_PRESET_MAGENTA_WEAKER, {{M, -15}}),
    Preset(kMagenta, IDS_PRESET_MAGENTA_BRIGHTER, {{C, -15}, {M, 25}, {Y, -15}}),
    Preset(kMagenta, IDS_PRESET_MAGENTA_WARMER, {{Y, 15}}),
    Preset(kMagenta, IDS_PRESET_MAGENTA_DULLER, {{C, 15}}),
};
static_assert(std::size(kBuiltIn) == 38);

// A negative sector would wrap to a huge unsigned offset, so callers check the sector before using
// the result.
std::size_t SectorBase(int sector) { return static_cast<std::size_t>(sector) * kSectorComponents; }

bool ValidSector(int sector) { return sector >= 0 && sector < kTwelveSectors; }

// The largest preset record: the marker and a twelve-colour matrix.
struct PresetBuffer {
  std::int32_t marker = kColourPresetMarker;
  std::int16_t values[kTwelveSectorEntries] = {};
};

// Byte size of a record holding this many values, without the unused tail of PresetBuffer. For 36
// values it is 4 + 36 * 2 = 76.
std::uint32_t PresetSize(std::size_t values) {
  return static_cast<std::uint32_t>(sizeof(std::int32_t) + values * sizeof(std::int16_t));
}

// The result is always true, which lets the copy stand as the last link of the && chains in the
// readers and run only after every check has passed.
bool UnpackPreset(const PresetBuffer& buffer, std::span<std::int16_t> values) {
  std::copy_n(buffer.values, values.size(), values.begin());
  return true;
}

// The sign is tested first because SectorBase converts to unsigned. With six components per sector
// and 36 entries, sector 5 ends at 30 + 6 = 36 and fits, while sector 6 would end at 42 and is
// refused.
bool SectorInside(std::size_t entries, int sector) {
  return sector >= 0 && SectorBase(sector) + kSectorComponents <= entries;
}

const ColourPresetFamily kTwelveFamily{kTwelveColourPresetType, &ColourPresetType, kTwelveSectors,
                                       IDS_SECTOR_NAME_FIRST, 0};

}  // namespace

const ColourPresetFamily& TwelveColourPresets() { return kTwelveFamily; }

// Succeeds only if the stored size matches the requested number of values exactly, so a preset
// made for a different number of sectors is refused rather than partly read. On failure the
// caller's values are left untouched, because the data passes through a local buffer first.
bool ReadPresetValues(ResourceFile store, FourCC type, std::int32_t id,
                      std::span<std::int16_t> values) {
  PresetBuffer buffer;
  std::uint32_t size = 0;
  const std::uint32_t wanted = PresetSize(values.size());
  // The capacity test has to come before the read, since it is what guarantees that the wanted
  // bytes fit in the buffer.
  return values.size() <= kTwelveSectorEntries && GetRecordSize(store, type, id, &size) &&
         size == wanted && ReadRecord(store, type, id, &buffer, wanted) &&
         UnpackPreset(buffer, values);
}

// Same checks and guarantees as ReadPresetValues, but the record is addressed by its index within
// the type instead of by its id.
bool ReadIndPresetValues(ResourceFile store, FourCC type, std::int32_t index,
                         std::span<std::int16_t> values) {
  PresetBuffer buffer;
  std::uint32_t size = 0;
  const std::uint32_t wanted = PresetSize(values.size());
  return values.size() <= kTwelveSectorEntries && GetIndRecordSize(store, type, index, &size) &&
         size == wanted && ReadIndRecord(store, type, index, &buffer, wanted) &&
         UnpackPreset(buffer, values);
}

bool ReadNamedPresetValues(ResourceFile store, FourCC type, const char* name,
                           std::span<std::int16_t> values) {
  std::int32_t id = 0;
  return FindRecordByName(store, type, name, &id) && ReadPresetValues(store, type, id, values);
}

// The buffer supplies the marker by default, and only the used part is stored, so ReadPresetValues
// with a span of the same length accepts the record.
Status WritePresetValues(ResourceFile store, FourCC type, std::int32_t id,
                         std::span<const std::int16_t> values, const char* name) {
  if (values.size() > kTwelveSectorEntries) return Status(StatusCode::Failed);
  PresetBuffer buffer;
  std::copy(values.begin(), values.end(), buffer.values);
  return AddRecord(store, type, id, &buffer, PresetSize(values.size()), name);
}

// Stores a matrix of the full length in which everything outside the chosen sector is zero. The
// range is checked here because CopySectorValues does nothing for a bad sector, which would
// otherwise store an all-zero preset.
Status WriteSectorPresetValues(ResourceFile store, FourCC type, std::int32_t id,
                               std::span<const std::int16_t> values, int sector, const char* name) {
  if (values.size() > kTwelveSectorEntries || !SectorInside(values.size(), sector)) {
    return Status(StatusCode::Failed);
  }
  std::array<std::int16_t, kTwelveSectorEntries> only{};
  CopySectorValues(values, sector, std::span(only).first(values.size()));
  return WritePresetValues(store, type, id, std::span(only).first(values.size()), name);
}

// The two matrices may differ in length as long as both contain the sector; if either does not,
// they count as unequal.
bool SectorValuesEqual(std::span<const std::int16_t> a, std::span<const std::int16_t> b,
                       int sector) {
  if (!SectorInside(a.size(), sector) || !SectorInside(b.size(), sector)) return false;
  return std::equal(a.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)),
                    a.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector) + kSectorComponents),
                    b.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)));
}

// Other sectors in the destination keep their values, and a sector outside either span leaves
// everything unchanged.
void CopySectorValues(std::span<const std::int16_t> from, int sector, std::span<std::int16_t> to) {
  if (!SectorInside(from.size(), sector) || !SectorInside(to.size(), sector)) return;
  std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)), kSectorComponents,
              to.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)));
}

void InitSelectiveColourState(SelectiveColourState* state) { *state = SelectiveColourState{}; }

// The sector picks the second letter: sector 0 gives "PaCM" and sector 11 gives "PlCM".
FourCC ColourPresetType(int sector) {
  const char text[5] = {'P', static_cast<char>('a' + sector), 'C', 'M', '\0'};
  return MakeFourCC(text);
}

// Seeds each sector type that has no records yet and returns how many presets were added. A single
// existing record of a type is enough to hold back all defaults for that sector, so a partly
// edited set is not refilled.
std::int32_t WriteDefaultColourPresets(ResourceFile store, const StringLoader& loadString) {
  std::array<bool, std::size(kBuiltIn)> wanted{};
  // All decisions are made before the first write. Counting inside the write loop would find the
  // sector's first new preset and skip the rest of them.
  for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
    wanted[i] = CountRecords(store, ColourPresetType(kBuiltIn[i].sector)) == 0;
  }
  std::int32_t written = 0;
  for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
    std::string name;
    // A preset whose name cannot be loaded is skipped, and the others are still written.
    if (!wanted[i] || !loadString(kBuiltIn[i].nameStringId, &name)) continue;
    ColourPresetRecord record;
    for (int c = 0; c < kSectorComponents; ++c) {
      record.matrix[SectorBase(kBuiltIn[i].sector) + static_cast<std::size_t>(c)] =
          kBuiltIn[i].values[c];
    }
    if (AddRecord(store, ColourPresetType(kBuiltIn[i].sector), static_cast<std::int32_t>(i),
                  &record, sizeof record, name.c_str())) {
      ++written;
    }
  }
  return written;
}

// The size must equal the whole structure before anything is read, because ReadRecord fills the
// caller's record directly.
bool ReadColourPreset(ResourceFile store, FourCC type, std::int32_t id,
                      ColourPresetRecord* record) {
  std::uint32_t size = 0;
  return GetRecordSize(store, type, id, &size) && size == sizeof *record &&
         ReadRecord(store, type, id, record, sizeof *record);
}

bool ReadNamedColourPreset(ResourceFile store, FourCC type, const char* name,
                           ColourPresetRecord* record) {
  std::int32_t id = 0;
  return FindRecordByName(store, type, name, &id) && ReadColourPreset(store, type, id, record);
}

ColourPresetRecord MakeTwelveColourPreset(const TwelveColourMatrix& matrix) {
  ColourPresetRecord record;
  std::copy(matrix.begin(), matrix.end(), record.matrix);
  return record;
}

// Only the chosen sector is copied from the matrix. An invalid sector yields a default-constructed
// record.
ColourPresetRecord MakeColourPreset(const TwelveColourMatrix& matrix, int sector) {
  ColourPresetRecord record;
  if (!ValidSector(sector)) return record;
  std::copy_n(matrix.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)), kSectorComponents,
              record.matrix + SectorBase(sector));
  return record;
}

void ApplyTwelveColourPreset(const ColourPresetRecord& record, TwelveColourMatrix* matrix) {
  std::copy(std::begin(record.matrix), std::end(record.matrix), matrix->begin());
}

// Changes one sector of the matrix and leaves the others alone, unlike ApplyTwelveColourPreset,
// which overwrites them all.
void ApplyColourPreset(const ColourPresetRecord& record, int sector, TwelveColourMatrix* matrix) {
  if (!ValidSector(sector)) return;
  std::copy_n(record.matrix + SectorBase(sector), kSectorComponents,
              matrix->begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)));
}

// Compares the one sector only, so differences elsewhere in the record do not matter. An invalid
// sector never matches.
bool PresetMatchesSector(const ColourPresetRecord& record, int sector,
                         const TwelveColourMatrix& matrix) {
  return ValidSector(sector) &&
         std::equal(record.matrix + SectorBase(sector),
                    record.matrix + SectorBase(sector) + kSectorComponents,
                    matrix.begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)));
}

std::optional<std::size_t> FindMatchingPreset(ResourceFile store,
                                              const std::vector<std::string>& names,
                                              const TwelveColourMatrix& matrix) {
  return FindMatchingPreset(store, kTwelveColourPresetType, names, matrix);
}

// Returns the position in names of the first preset whose values all equal the matrix. Names that
// cannot be found, or whose record has another size, are passed over.
std::optional<std::size_t> FindMatchingPreset(ResourceFile store, FourCC type,
                                              const std::vector<std::string>& names,
                                              std::span<const std::int16_t> matrix) {
  std::array<std::int16_t, kTwelveSectorEntries> values{};
  if (matrix.size() > values.size()) return std::nullopt;
  const std::span<std::int16_t> read = std::span(values).first(matrix.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (ReadNamedPresetValues(store, type, names[i].c_str(), read) &&
        std::equal(matrix.begin(), matrix.end(), read.begin())) {
      return i;
    }
  }
  return std::nullopt;
}

// Prefix "Warm" with id 12 gives "Warm12", and an empty prefix gives "_12".
std::string ProposedPresetName(const std::string& prefix, std::int32_t id) {
  return (prefix.empty() ? std::string("_") : prefix) + std::to_string(id);
}

// Each sector owns a block of 1000 commands, so item must stay within 0 to 999 or it would decode
// as another sector. Sector 3, item 25 becomes the first command plus 3025.
std::int32_t MakeColourPresetCommand(int sector, std::int32_t item) {
  return kColourPresetCommandFirst + 1000 * sector + item;
}

std::optional<ColourPresetCommand> DecodeColourPresetCommand(std::int32_t command) {
  if (command < kColourPresetCommandFirst || command > kColourPresetCommandLast) {
    return std::nullopt;
  }
  // The range check above keeps the offset from being negative, so division and remainder recover
  // both parts: 3025 gives sector 3, item 25.
  const std::int32_t offset = command - kColourPresetCommandFirst;
  return ColourPresetCommand{offset / 1000, offset % 1000};
}

// Whole-matrix presets are read, checked and rewritten one by one, while the single-sector types
// are copied in bulk. The returned count covers only the whole-matrix presets.
std::int32_t ImportColourPresetRecords(ResourceFile source, ResourceFile destination,
                                       const std::vector<std::string>& shownNames,
                                       const ColourPresetFamily& family) {
  std::vector<RecordSummary> records;
  std::int32_t imported = 0;
  std::array<std::int16_t, kTwelveSectorEntries> buffer{};
  // The family must not need more than kTwelveSectorEntries values, as first() requires the count
  // to fit the array.
  const std::span<std::int16_t> values = std::span(buffer).first(family.Entries());
  if (ListRecords(source, family.wholeType, &records)) {
    for (const RecordSummary& summary : records) {
      if (!ReadPresetValues(source, family.wholeType, summary.id, values)) continue;
      // Requested anew for each record, since the preceding write may have taken the last id.
      const std::int32_t id = UniqueRecordId(destination, family.wholeType);
      // The length is bounded by the field's capacity, so a name that fills it without a
      // terminator is still read correctly.
      std::string name(summary.name, strnlen(summary.name, kRecordNameCapacity));
      const bool shown =
          std::any_of(shownNames.begin(), shownNames.end(),
                      [&](const std::string& s) { return EqualIgnoringCase(s, name.c_str()); });
      // A name already shown, ignoring case, gets the new id appended: "Sunset" with id 130
      // becomes "Sunset130".
      if (shown) name += std::to_string(id);
      if (WritePresetValues(destination, family.wholeType, id, values, name.c_str())) ++imported;
    }
  }
  // Runs even when listing the whole-matrix records failed, so the sector presets do not depend on
  // that step.
  for (int sector = 0; sector < family.sectors; ++sector) {
    const FourCC type = family.sectorType(sector);
    // Turns the code back into text, taking the lowest byte as the first character.
    const char text[5] = {static_cast<char>(type), static_cast<char>(type >> 8),
                          static_cast<char>(type >> 16), static_cast<char>(type >> 24), '\0'};
    CopyRecordsOfType(source, destination, text);
  }
  return imported;
}

}  // namespace vq
