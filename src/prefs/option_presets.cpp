/*
 * Stores, finds and loads whole option records under user-given names. Matching does not compare
 * raw records: both sides are first reduced to a key with the ignored options and unnamed bytes
 * zeroed, and the keys are compared byte by byte. Saving and loading treat two parts specially,
 * the run state, which belongs to the running program, and the monitor mode, which travels beside
 * the record as its own argument.
 */
#include "prefs/option_presets.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "prefs/option_table.h"

namespace vq {
namespace {

// Options that a preset may differ in and still match.
constexpr std::string_view kUnmatchedKeys[] = {
    "General_Keep_Setting",
    "General_Append_ImageNo_Batch",
    "Auto_No_ColourCase_Remove",
    "Auto_Highlight_Offset",
    "Auto_Shadow_Offset",
    "Auto_Lamp_Off_Active",
    "Auto_Lamp_Off_Min",
    "Special_AF_Prescan_Off",
    "Special_Detect_Orientation",
    "Special_Landscape_BatchID",
    "Special_Portrait_BatchID",
    "Special_Use_Fastvue",
    "Special_isNotFirstLaunch",
    "Special_iWPX_IR_GammaPositive",
    "Special_iWPX_IR_GammaNegative",
    "Special_preferredProfileKind_mismatch",
    "Special_preferredProfileKind_missing",
    "Special_preferredProfile_path",
    "Special_cmPolicies_askMissing",
    "Special_cmPolicies_askMismatch",
    "SaveFile_From_Album",
    "SaveFile_To_Album",
    "SaveFile_Batch_Saved",
    "SaveFile_ToFile_Saved",
    "SaveFile_Do_Padding",
    "SaveFile_Ignore_Frame_Names",
    "CMS_Last_Calib_Reflective",
    "CMS_Last_Calib_Transperancy",
    "CMS_Scanner_Calib_For_Quibo",
    "CMS_Profile_Kodachrome",
    "Internal_saveOptRsrcId",
    "Internal_RedEye_Mask_Mode",
    "Internal_Show_CM6ETs",
    "Internal_FilmStripOffset",
    "Internal_Kodachrome",
    "Internal_IsInVVXQDMode",
    "Internal_holderType",
    "Internal_frameColor",
    "Internal_findFrameInset",
};

// The size in bytes of a whole field, arrays included: an I16 field with 4 entries gives 8. A text
// counts one byte per entry.
std::size_t FieldBytes(const OptionField& field) {
  switch (field.type) {
    case FieldType::U8:
    case FieldType::I8:
    case FieldType::Text:
      return field.entries;
    case FieldType::U16:
    case FieldType::I16:
      return 2u * field.entries;
    case FieldType::U32:
    case FieldType::I32:
    case FieldType::F32:
      return 4u * field.entries;
    case FieldType::F64:
      return 8u * field.entries;
  }
  // Reached only with a type outside the enumeration; 0 makes the caller copy nothing.
  return 0;
}

bool ReadPreset(ResourceFile store, std::int32_t id, OptionPresetRecord& preset) {
  std::uint32_t size = 0;
  // A record shorter than the structure is refused, since reading it would leave the tail
  // unfilled; a longer one passes the test.
  if (!GetRecordSize(store, kOptionPresetRecordType, id, &size) || size < sizeof preset)
    return false;
  return ReadRecord(store, kOptionPresetRecordType, id, &preset, sizeof preset);
}

}  // namespace

OptionsRecord PresetMatchKey(const OptionsRecord& record) {
  OptionsRecord key;
  // Clears padding too, which memcmp would otherwise compare with whatever bytes happened to be
  // there.
  std::memset(&key, 0, sizeof key);
  const auto* from = reinterpret_cast<const unsigned char*>(&record);
  auto* to = reinterpret_cast<unsigned char*>(&key);
  for (const OptionDescriptor& option : OptionTable()) {
    // Skipped options stay zero in both keys and so cannot differ. Internal_saveOptRsrcId has to
    // be among them, because loading sets it to the preset's id, which need not be the value
    // stored inside the preset.
    const std::string_view name(option.field.key);
    if (std::find(std::begin(kUnmatchedKeys), std::end(kUnmatchedKeys), name) !=
        std::end(kUnmatchedKeys))
      continue;
    std::memcpy(to + option.field.offset, from + option.field.offset, FieldBytes(option.field));
  }
  return key;
}

std::vector<OptionPresetEntry> ListOptionPresets(ResourceFile store) {
  std::vector<OptionPresetEntry> presets;
  std::vector<RecordSummary> records;
  if (!ListRecords(store, kOptionPresetRecordType, &records)) return presets;
  for (const RecordSummary& r : records) presets.push_back({r.id, r.name});
  return presets;
}

std::int32_t MatchingOptionPreset(ResourceFile store, const OptionsRecord& live) {
  const auto liveKey = std::make_unique<OptionsRecord>(PresetMatchKey(live));
  auto preset = std::make_unique<OptionPresetRecord>();
  for (const OptionPresetEntry& entry : ListOptionPresets(store)) {
    // An unreadable preset is passed over and the search goes on with the next.
    if (!ReadPreset(store, entry.id, *preset)) continue;
    const OptionsRecord key = PresetMatchKey(preset->options);
    if (std::memcmp(&key, liveKey.get(), sizeof key) == 0) return entry.id;
  }
  return 0;
}

bool OptionPresetNameTaken(ResourceFile store, const std::string& name) {
  for (const OptionPresetEntry& entry : ListOptionPresets(store))
    if (entry.id >= kFirstOptionPresetId && entry.name == name) return true;
  return false;
}

std::int32_t SaveOptionPreset(ResourceFile store, const std::string& name,
                              const OptionsRecord& live, MonitorColourMode monitorMode,
                              std::int32_t deviceKind) {
  if (store.IsNull() || name.empty()) return 0;
  // Cut before the comparison below, so that an older preset is found by the name as it will be
  // stored.
  const std::string stored = name.substr(0, kRecordNameCapacity);
  // The loop runs over a copied list, so deleting records does not disturb it. Presets with ids
  // below 128 are kept even when the name is the same.
  for (const OptionPresetEntry& entry : ListOptionPresets(store))
    if (entry.id >= kFirstOptionPresetId && entry.name == stored)
      (void)DeleteRecord(store, kOptionPresetRecordType, entry.id);
  auto preset = std::make_unique<OptionPresetRecord>();
  preset->version = kOptionPresetVersion;
  // Keeps the low 16 bits and extends their sign: 0x18001 becomes 0x8001, stored as -32767.
  preset->deviceKind = static_cast<std::int16_t>(deviceKind & 0xFFFF);
  preset->options = live;
  SetMonitorMode(preset->options, monitorMode);
  // Run state means nothing in a later session, so it is stored as zeros.
  std::memset(preset->options.processRunState, 0, sizeof preset->options.processRunState);
  // The search is given 127, one below the first preset id.
  const std::int32_t id =
      UniqueRecordIdFrom(store, kOptionPresetRecordType, kFirstOptionPresetId - 1);
  if (!AddRecord(store, kOptionPresetRecordType, id, preset.get(), sizeof *preset, stored.c_str()))
    return 0;
  return id;
}

// All work is done on a separate record and live is assigned last, so a failed read changes
// nothing.
bool LoadOptionPreset(ResourceFile store, std::int32_t id, OptionsRecord& live,
                      MonitorColourMode& monitorMode) {
  auto preset = std::make_unique<OptionPresetRecord>();
  if (!ReadPreset(store, id, *preset)) return false;
  OptionsRecord& loaded = preset->options;
  // Limiting comes first, so that the monitor mode below is taken from limited values and the live
  // run state, copied in afterwards, is not altered by it.
  LimitAllOptions(loaded);
  std::memcpy(loaded.processRunState, live.processRunState, sizeof loaded.processRunState);
  // The stored mode must be read out before the next line overwrites it with the live one.
  monitorMode = MonitorModeOf(loaded);
  SetMonitorMode(loaded, MonitorModeOf(live));
  // Records which preset the live options came from.
  loaded.Internal_saveOptRsrcId = id;
  live = loaded;
  return true;
}

// With the prefix "Preset " and 128 as the free id this gives "Preset 128". Nothing is reserved:
// SaveOptionPreset searches for an id again when it stores.
std::string ProposedPresetName(ResourceFile store, const std::string& prefix) {
  return prefix + std::to_string(
                      UniqueRecordIdFrom(store, kOptionPresetRecordType, kFirstOptionPresetId - 1));
}

}  // namespace vq
