#include "colorcorrect/selective_colour_presets.h"

#include "colorcorrect/resource_ids.h"
#include "core/plain_text.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace vq {
namespace {

constexpr int R = 0, G = 1, B = 2, C = 3, M = 4, Y = 5;

struct Value {
  int component;
  int percent;
};

constexpr BuiltInColourPreset Preset(int sector, std::int32_t stringId,
                                     std::initializer_list<Value> values) {
  BuiltInColourPreset p{static_cast<std::int8_t>(sector), stringId, {}};
  for (const Value& v : values) p.values[v.component] = static_cast<std::int8_t>(v.percent);
  return p;
}

constexpr int kRed = 0, kYellow = 2, kGreen = 4, kCyan = 6, kBlue = 8, kMagenta = 10;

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

std::size_t SectorBase(int sector) { return static_cast<std::size_t>(sector) * kSectorComponents; }

bool ValidSector(int sector) { return sector >= 0 && sector < kTwelveSectors; }

}  // namespace

void InitSelectiveColourState(SelectiveColourState* state) { *state = SelectiveColourState{}; }

FourCC ColourPresetType(int sector) {
  const char text[5] = {'P', static_cast<char>('a' + sector), 'C', 'M', '\0'};
  return MakeFourCC(text);
}

std::span<const BuiltInColourPreset> BuiltInColourPresets() { return kBuiltIn; }

std::int32_t WriteDefaultColourPresets(ResourceFile store, const StringLoader& loadString) {
  std::array<bool, std::size(kBuiltIn)> wanted{};
  for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
    wanted[i] = CountRecords(store, ColourPresetType(kBuiltIn[i].sector)) == 0;
  }
  std::int32_t written = 0;
  for (std::size_t i = 0; i < std::size(kBuiltIn); ++i) {
    std::string name;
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

bool ReadColourPreset(ResourceFile store, FourCC type, std::int32_t id,
                      ColourPresetRecord* record) {
  std::uint32_t size = 0;
  return GetRecordSize(store, type, id, &size) && size == sizeof *record &&
         ReadRecord(store, type, id, record, sizeof *record);
}

bool ReadIndColourPreset(ResourceFile store, FourCC type, std::int32_t index,
                         ColourPresetRecord* record) {
  std::uint32_t size = 0;
  return GetIndRecordSize(store, type, index, &size) && size == sizeof *record &&
         ReadIndRecord(store, type, index, record, sizeof *record);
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

void ApplyColourPreset(const ColourPresetRecord& record, int sector, TwelveColourMatrix* matrix) {
  if (!ValidSector(sector)) return;
  std::copy_n(record.matrix + SectorBase(sector), kSectorComponents,
              matrix->begin() + static_cast<std::ptrdiff_t>(SectorBase(sector)));
}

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
  for (std::size_t i = 0; i < names.size(); ++i) {
    ColourPresetRecord record;
    if (ReadNamedColourPreset(store, kTwelveColourPresetType, names[i].c_str(), &record) &&
        std::equal(matrix.begin(), matrix.end(), record.matrix)) {
      return i;
    }
  }
  return std::nullopt;
}

std::string ProposedPresetName(const std::string& prefix, std::int32_t id) {
  return (prefix.empty() ? std::string("_") : prefix) + std::to_string(id);
}

std::int32_t MakeColourPresetCommand(int sector, std::int32_t item) {
  return kColourPresetCommandFirst + 1000 * sector + item;
}

std::optional<ColourPresetCommand> DecodeColourPresetCommand(std::int32_t command) {
  if (command < kColourPresetCommandFirst || command > kColourPresetCommandLast) {
    return std::nullopt;
  }
  const std::int32_t offset = command - kColourPresetCommandFirst;
  return ColourPresetCommand{offset / 1000, offset % 1000};
}

std::int32_t ImportColourPresetRecords(ResourceFile source, ResourceFile destination,
                                       const std::vector<std::string>& shownNames) {
  std::vector<RecordSummary> records;
  std::int32_t imported = 0;
  if (ListRecords(source, kTwelveColourPresetType, &records)) {
    for (const RecordSummary& summary : records) {
      ColourPresetRecord record;
      if (!ReadColourPreset(source, kTwelveColourPresetType, summary.id, &record)) continue;
      const std::int32_t id = UniqueRecordId(destination, kTwelveColourPresetType);
      std::string name(summary.name, strnlen(summary.name, kRecordNameCapacity));
      const bool shown =
          std::any_of(shownNames.begin(), shownNames.end(),
                      [&](const std::string& s) { return EqualIgnoringCase(s, name.c_str()); });
      if (shown) name += std::to_string(id);
      if (AddRecord(destination, kTwelveColourPresetType, id, &record, sizeof record,
                    name.c_str())) {
        ++imported;
      }
    }
  }
  for (int sector = 0; sector < kTwelveSectors; ++sector) {
    const char text[5] = {'P', static_cast<char>('a' + sector), 'C', 'M', '\0'};
    CopyRecordsOfType(source, destination, text);
  }
  return imported;
}

}  // namespace vq
