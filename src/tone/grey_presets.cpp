/*
 * Keeps presets as named records in the preference store, each a byte image of the whole settings
 * structure. Reading, listing and saving all go by the record's exact size, and the run-time
 * handles are zeroed on the way in and on the way out. Callers address presets by name; ids matter
 * only when a record is added or replaced.
 */
#include "tone/grey_presets.h"

#include <algorithm>

#include "prefs/application_defaults.h"

namespace vq {
namespace {

constexpr std::uint32_t kPresetSize = sizeof(GreyLightnessDefaults);

std::vector<RecordSummary> GreyRecords(ResourceFile store) {
  std::vector<RecordSummary> records;
  // A failed listing counts as an empty store, even if some entries had already been filled in.
  if (!ListRecords(store, kGreyLightnessRecordType, &records)) records.clear();
  return records;
}

}  // namespace

std::vector<std::string> ListGreyPresetNames(ResourceFile store) {
  std::vector<std::string> names;
  for (const RecordSummary& r : GreyRecords(store)) {
    if (r.id >= 1 && r.dataSize == kPresetSize) names.emplace_back(r.name);
  }
  // The order is by character code, so "Zebra" comes before "apple".
  std::sort(names.begin(), names.end());
  return names;
}

bool ReadGreyPreset(ResourceFile store, const std::string& name, GreyLightnessDefaults* preset) {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  // The size is checked before the read, because the record is copied straight into a structure of
  // fixed size.
  if (!FindRecordByName(store, kGreyLightnessRecordType, name.c_str(), &id) ||
      !GetRecordSize(store, kGreyLightnessRecordType, id, &size) || size != kPresetSize) {
    return false;
  }
  // Reading into a local leaves the caller's preset untouched on failure.
  GreyLightnessDefaults read{};
  if (!ReadRecord(store, kGreyLightnessRecordType, id, &read, kPresetSize)) return false;
  read.runHandleA = 0;
  read.runHandleB = 0;
  *preset = read;
  return true;
}

int FindMatchingGreyPreset(ResourceFile store, const GreyLightnessDefaults& settings,
                           const std::vector<std::string>& names) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    GreyLightnessDefaults preset{};
    // Unreadable names are passed over but still counted, so the result remains an index into
    // `names`.
    if (ReadGreyPreset(store, names[i], &preset) && GreyPresetMatches(settings, preset)) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

std::int32_t NextGreyPresetId(ResourceFile store) {
  return UniqueRecordIdFrom(store, kGreyLightnessRecordType, kGreyPresetIdFloor);
}

std::string DefaultGreyPresetName(const std::string& prefix, std::int32_t id) {
  return prefix + std::to_string(id);
}

GreyPresetSaveResult SaveGreyPresetRecord(ResourceFile store, const GreyLightnessDefaults& settings,
                                          const std::string& name, ConfirmReplaceFn confirm,
                                          void* context) {
  // Taken while a preset about to be replaced still holds its own id, so the replacement is stored
  // under a new one.
  const std::int32_t id = NextGreyPresetId(store);
  for (const RecordSummary& r : GreyRecords(store)) {
    // Same-named records below the floor neither prompt nor get deleted.
    if (r.id < kGreyPresetIdFloor || name != r.name) continue;
    // Without a callback the old preset is replaced unasked.
    if (confirm != nullptr && !confirm(context, name)) return GreyPresetSaveResult::Declined;
    if (!DeleteRecord(store, kGreyLightnessRecordType, r.id)) return GreyPresetSaveResult::Failed;
    break;
  }
  GreyLightnessDefaults stored = settings;
  stored.runHandleA = 0;
  stored.runHandleB = 0;
  return AddRecord(store, kGreyLightnessRecordType, id, &stored, kPresetSize, name.c_str()).IsOk()
             ? GreyPresetSaveResult::Saved
             : GreyPresetSaveResult::Failed;
}

}  // namespace vq
