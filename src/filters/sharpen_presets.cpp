/*
 * Moves sharpening settings between a frame record, the named presets in a resource store and the
 * fixed grain-and-noise pairs. UsmPresetOf turns a frame into a record, which saving writes and
 * matching compares with each stored one; ApplyUsmPreset goes the other way. Three predicates say
 * which field groups a filter type uses, and both the Reset check and Reset itself go by them.
 * Nothing is kept between calls: each store function looks its records up again.
 */
#include "filters/sharpen_presets.h"

#include <cstring>

namespace vq {
namespace {

// The combined types answer true to two of these three tests: DescreenAndSharpen also to
// UsesDescreen, AdaptiveFilterVariant also to UsesTolv. Callers therefore test the groups one by
// one instead of switching on the type.
bool UsesUsm(FilterType t) {
  return t == FilterType::UnsharpMask || t == FilterType::DescreenAndSharpen ||
         t == FilterType::AdaptiveFilterVariant;
}
bool UsesDescreen(FilterType t) {
  return t == FilterType::Descreen || t == FilterType::DescreenAndSharpen;
}
bool UsesTolv(FilterType t) {
  return t == FilterType::AdaptiveFilter || t == FilterType::AdaptiveFilterVariant;
}

// These are the same four fields that RestoreUsmExpertDefaults copies. A field added to one of the
// two must go into the other, or restoring would not bring the group back to its simple state.
bool ExpertFieldsDiffer(const FrameSettings& a, const FrameSettings& b) {
  return a.usmSharpenUpTo != b.usmSharpenUpTo || a.usmLightContour != b.usmLightContour ||
         a.usmDarkContour != b.usmDarkContour || a.usmShadowSoft != b.usmShadowSoft;
}

}  // namespace

UsmPresetRecord UsmPresetOf(const FrameSettings& frame) {
  // The braces zero the record, which gives the unused field a fixed value for both the stored
  // bytes and the comparison.
  UsmPresetRecord r{};
  r.kind = static_cast<std::uint8_t>(frame.filterType);
  r.threshold = frame.usmThreshold;
  r.intensity = frame.usmIntensity;
  r.sharpenUpTo = frame.usmSharpenUpTo;
  r.shadowSoft = frame.usmShadowSoft;
  r.matrix = static_cast<std::uint8_t>(frame.usmMatrixSize);
  r.lightContour = frame.usmLightContour;
  r.darkContour = frame.usmDarkContour;
  return r;
}

void ApplyUsmPreset(const UsmPresetRecord& preset, FrameSettings& frame) {
  // The new type follows from the frame's own type and not from preset.kind, so a frame that was
  // descreening goes on descreening and gains sharpening. Both tests must run before the type is
  // overwritten.
  if (UsesDescreen(frame.filterType)) {
    frame.filterType = FilterType::DescreenAndSharpen;
  } else if (UsesTolv(frame.filterType)) {
    frame.filterType = FilterType::AdaptiveFilterVariant;
  } else {
    frame.filterType = FilterType::UnsharpMask;
  }
  frame.usmThreshold = preset.threshold;
  frame.usmIntensity = preset.intensity;
  frame.usmSharpenUpTo = preset.sharpenUpTo;
  frame.usmShadowSoft = preset.shadowSoft;
  frame.usmMatrixSize = static_cast<UsmMatrixSize>(preset.matrix);
  frame.usmLightContour = preset.lightContour;
  frame.usmDarkContour = preset.darkContour;
}

std::vector<std::string> ListUsmPresetNames(ResourceFile store) {
  std::vector<RecordSummary> records;
  std::vector<std::string> names;
  // A failed listing gives an empty list, the same result as a store without presets.
  if (!ListRecords(store, kUsmPresetType, &records)) return names;
  for (const RecordSummary& r : records) names.emplace_back(r.name);
  return names;
}

std::optional<UsmPresetRecord> ReadUsmPreset(ResourceFile store, const std::string& name) {
  std::int32_t id = 0;
  std::uint32_t size = 0;
  // The id must be found before the size can be asked for. A longer record is accepted: of 20
  // bytes, the first 14 become the preset.
  if (!FindRecordByName(store, kUsmPresetType, name.c_str(), &id) ||
      !GetRecordSize(store, kUsmPresetType, id, &size) || size < sizeof(UsmPresetRecord)) {
    return std::nullopt;
  }
  // The buffer takes the record's full size because the read below asks for all of it, not only
  // for the preset part.
  std::vector<std::uint8_t> data(size);
  if (!ReadRecord(store, kUsmPresetType, id, data.data(), size)) return std::nullopt;
  UsmPresetRecord r{};
  std::memcpy(&r, data.data(), sizeof r);
  return r;
}

int FindMatchingUsmPreset(ResourceFile store, const FrameSettings& frame,
                          const std::vector<std::string>& names) {
  const UsmPresetRecord current = UsmPresetOf(frame);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // A name that cannot be read is passed over but still counts as a position, so the result
    // remains an index into the caller's list.
    const std::optional<UsmPresetRecord> stored = ReadUsmPreset(store, names[i]);
    if (stored && *stored == current) return static_cast<int>(i);
  }
  return -1;
}

UsmSaveResult SaveUsmPreset(ResourceFile store, const FrameSettings& frame, const std::string& name,
                            ConfirmUsmReplace confirm, void* context) {
  std::int32_t oldId = 0;
  const bool exists = FindRecordByName(store, kUsmPresetType, name.c_str(), &oldId);
  // The question comes before anything is written, so declining leaves the store as it was.
  // Without a callback an existing name is never replaced.
  if (exists && (confirm == nullptr || !confirm(context, name))) return UsmSaveResult::Declined;
  UsmPresetRecord record = UsmPresetOf(frame);
  // The kind is fixed whatever type the frame has, so equal values saved from a descreening frame
  // and from a plain one give equal records.
  record.kind = static_cast<std::uint8_t>(FilterType::UnsharpMask);
  const std::int32_t id = UniqueRecordId(store, kUsmPresetType);
  if (!AddRecord(store, kUsmPresetType, id, &record, sizeof record, name.c_str()).IsOk()) {
    return UsmSaveResult::Failed;
  }
  // Two records carry the name by now, so the old one is deleted by the id looked up before the
  // add; a new lookup by name could find either.
  if (exists && !DeleteRecord(store, kUsmPresetType, oldId).IsOk()) return UsmSaveResult::Failed;
  return UsmSaveResult::Saved;
}

// Both values must match. An intensity of 75 with a threshold of 20 sits at index 1 and gives
// entry 2, while 75 with 25 gives 0.
int MatchingTolvEntry(const FrameSettings& frame) {
  for (std::size_t i = 0; i < kTolvPresets.size(); ++i) {
    if (frame.adaptiveFilterIntensity == kTolvPresets[i].intensity &&
        frame.adaptiveFilterThreshold == kTolvPresets[i].threshold) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

void ApplyTolvEntry(int entry, FrameSettings& frame) {
  if (entry < 1 || entry > static_cast<int>(kTolvPresets.size())) return;
  // Entries count from 1 and the array from 0: entry 3 reads index 2 and sets 100 and 25. The
  // frame's third adaptive value is left alone.
  frame.adaptiveFilterIntensity = kTolvPresets[entry - 1].intensity;
  frame.adaptiveFilterThreshold = kTolvPresets[entry - 1].threshold;
}

bool SharpenResetEnabled(const FrameSettings& c, const FrameSettings& d) {
  // Each group the type uses can only add a difference, so a combined type is checked in both its
  // groups, and a type in none of them gives false.
  bool differs = false;
  if (UsesUsm(c.filterType)) {
    differs = differs || c.usmIntensity != d.usmIntensity || c.usmThreshold != d.usmThreshold ||
              c.usmOversharpen != d.usmOversharpen || ExpertFieldsDiffer(c, d) ||
              c.usmMatrixSize != d.usmMatrixSize;
  }
  if (UsesDescreen(c.filterType)) differs = differs || c.inputScreen != d.inputScreen;
  if (UsesTolv(c.filterType)) {
    differs = differs || c.adaptiveFilterIntensity != d.adaptiveFilterIntensity ||
              c.adaptiveFilterThreshold != d.adaptiveFilterThreshold ||
              c.adaptiveFilterThird != d.adaptiveFilterThird;
  }
  return differs;
}

void ApplySharpenReset(FrameSettings& frame, const FrameSettings& d) {
  // The filter type itself survives Reset and selects the groups. Values of a group that the type
  // does not use stay as they are.
  if (UsesUsm(frame.filterType)) {
    frame.usmIntensity = d.usmIntensity;
    frame.usmThreshold = d.usmThreshold;
    frame.usmOversharpen = d.usmOversharpen;
    RestoreUsmExpertDefaults(frame, d);
    frame.usmMatrixSize = d.usmMatrixSize;
  }
  if (UsesTolv(frame.filterType)) {
    frame.adaptiveFilterIntensity = d.adaptiveFilterIntensity;
    frame.adaptiveFilterThreshold = d.adaptiveFilterThreshold;
    frame.adaptiveFilterThird = d.adaptiveFilterThird;
  }
  // From here on the values are set for every filter type and come from constants, not from the
  // defaults record.
  frame.autoDescreenAdaptation = frame.autoDescreenSensitivity = 50.0f;
  frame.retainEdges = frame.retainText = 0;
  frame.inputScreen = kResetScreenRuling;
}

bool UsmGroupSimple(const FrameSettings& current, const FrameSettings& defaults) {
  return !ExpertFieldsDiffer(current, defaults);
}

void RestoreUsmExpertDefaults(FrameSettings& frame, const FrameSettings& d) {
  frame.usmSharpenUpTo = d.usmSharpenUpTo;
  frame.usmLightContour = d.usmLightContour;
  frame.usmDarkContour = d.usmDarkContour;
  frame.usmShadowSoft = d.usmShadowSoft;
}

}  // namespace vq
