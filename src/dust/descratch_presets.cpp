/*
 * Keeps dust-removal parameter sets as named records in a resource file and finds them again by
 * name or by content. Reading goes from the name to the id, then to the size and the bytes, and
 * the search for a match reads each candidate that way. Saving looks for an old record of the
 * name, adds the new one and deletes the old one last.
 */
#include "dust/descratch_presets.h"

namespace vq {

bool ReadDustPreset(ResourceFile store, FourCC type, const std::string& name,
                    DescratchParams* set) {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  if (!FindRecordByName(store, type, name.c_str(), &id)) return false;
  if (!GetRecordSize(store, type, id, &size) || size != sizeof(DescratchParams)) return false;
  // Read into a local first, so `*set` keeps its old value when the read fails.
  DescratchParams read{};
  if (!ReadRecord(store, type, id, &read, sizeof read)) return false;
  SanitizeDescratchParams(&read);
  *set = read;
  return true;
}

std::optional<std::size_t> FindMatchingDustPreset(ResourceFile store, FourCC type,
                                                  const std::vector<std::string>& names,
                                                  const DescratchParams& set, bool infraredMode) {
  for (std::size_t i = 0; i < names.size(); ++i) {
    DescratchParams preset{};
    // A name whose record is missing or has the wrong size is passed over and does not end the
    // search.
    if (ReadDustPreset(store, type, names[i], &preset) &&
        SameDescratchParams(preset, set, false, infraredMode)) {
      return i;
    }
  }
  return std::nullopt;
}

std::string ProposedDustPresetName(const std::string& prefix, std::int32_t id) {
  return (prefix.empty() ? std::string("_") : prefix) + std::to_string(id);
}

std::int32_t NextDustPresetId(ResourceFile store, FourCC type) {
  return UniqueRecordIdFrom(store, type, kFirstDustPresetId);
}

DustPresetSaveResult SaveDustPreset(ResourceFile store, FourCC type, const DescratchParams& set,
                                    const std::string& name, ConfirmDustPresetReplace confirm,
                                    void* context) {
  std::vector<RecordSummary> records;
  if (!ListRecords(store, type, &records)) return DustPresetSaveResult::Failed;
  std::optional<std::int32_t> replaced;
  for (const RecordSummary& r : records) {
    // Records below id 128 are never replaced, even under the same name.
    if (r.id < kFirstDustPresetId || name != r.name) continue;
    if (confirm != nullptr && !confirm(context, name)) return DustPresetSaveResult::Declined;
    replaced = r.id;
    break;
  }
  // The old record still exists at this point, so the new id differs from its id.
  const std::int32_t id = NextDustPresetId(store, type);
  if (!AddRecord(store, type, id, &set, sizeof set, name.c_str()).IsOk()) {
    return DustPresetSaveResult::Failed;
  }
  if (replaced && !DeleteRecord(store, type, *replaced).IsOk()) {
    return DustPresetSaveResult::Failed;  // both are kept; the user may delete the old one
  }
  return DustPresetSaveResult::Saved;
}

}  // namespace vq
