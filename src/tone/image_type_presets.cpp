/*
 * Turns parameter sets into 16-byte records and back, compares them with each other and with a
 * frame, and keeps the user's presets in a resource file. The presets occupy ids from 128 upwards
 * without gaps, and the number of names found in that run gives both their count and the next free
 * id. Saving and matching depend on this run, and removing restores it by moving later records
 * down. Nothing is cached: each call reads the store again. The last functions convert between
 * amounts and trackbar positions.
 */
#include "tone/image_type_presets.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "core/byte_order.h"

namespace vq {
namespace {

using PresetRecord = std::array<std::uint8_t, kImageTypePresetBytes>;

// The record: four amounts stored little-endian, then one byte for each switch.
enum class PresetAmount : std::size_t { Contrast, Brightness, Highlights, Shadows };
// The four amounts take two bytes each, 0 to 7, so the switches start at 8 and end at 14. These
// numbers are the stored layout: reordering the names would misread presets already saved.
enum PresetSwitch : std::size_t {
  kApplyContrastByte = 8,
  kApplyBrightnessByte,
  kApplyHighlightsByte,
  kApplyShadowsByte,
  kKeepCastByte,
  kKeepHighlightCastByte,
  kKeepShadowCastByte,
};
static_assert(kKeepShadowCastByte < kImageTypePresetBytes);

std::int16_t Amount(const PresetRecord& r, PresetAmount amount) {
  // Two bytes for each amount: Highlights, number 2, lies at bytes 4 and 5.
  const auto at = static_cast<std::size_t>(amount) * 2;
  return static_cast<std::int16_t>(ReadLe16(r.data() + at));
}

void PutAmount(PresetRecord& r, PresetAmount amount, std::int16_t value) {
  const auto at = static_cast<std::size_t>(amount) * 2;
  // Negative amounts go through the unsigned type unchanged in their bits: -10 is stored as F6 FF,
  // and Amount casts it back to -10.
  WriteLe16(r.data() + at, static_cast<std::uint16_t>(value));
}

PresetRecord Encode(const ImageTypePreset& preset) {
  // Starting from zeros gives byte 15, which no field uses, a fixed value. The found flag is not
  // stored; reading sets it.
  PresetRecord r{};
  const ImageTypePresetValues& v = preset.values;
  PutAmount(r, PresetAmount::Contrast, v.contrast);
  PutAmount(r, PresetAmount::Brightness, v.brightness);
  PutAmount(r, PresetAmount::Highlights, v.highlights);
  PutAmount(r, PresetAmount::Shadows, v.shadows);
  r[kApplyContrastByte] = v.applyContrast ? 1 : 0;
  r[kApplyBrightnessByte] = v.applyBrightness ? 1 : 0;
  r[kApplyHighlightsByte] = v.applyHighlights ? 1 : 0;
  r[kApplyShadowsByte] = v.applyShadows ? 1 : 0;
  r[kKeepCastByte] = preset.preservation.cast ? 1 : 0;
  r[kKeepHighlightCastByte] = preset.preservation.highlightCast ? 1 : 0;
  r[kKeepShadowCastByte] = preset.preservation.shadowCast ? 1 : 0;
  return r;
}

// Each built-in type starts by applying contrast and shadows, and the switch changes what differs.
// Types without a case keep that start, so several types can have equal sets, as GoldTones and
// Evening do.
ImageTypePreset BuiltIn(ImageType type) {
  ImageTypePreset p;
  p.values.found = true;
  p.values.applyContrast = true;
  p.values.applyShadows = true;
  switch (type) {
    case ImageType::Landscape:
      p.values.contrast = 15;
      break;
    case ImageType::SkinTones:
      p.values.contrast = -10;
      break;
    case ImageType::Technic:
      p.values.shadows = 20;
      break;
    case ImageType::GoldTones:
    case ImageType::Evening:
      p.preservation.cast = true;
      break;
    // The names are the other way round from the casts they keep; stored frames and users
    // know them so.
    case ImageType::HighlightCast:
      p.preservation.shadowCast = true;
      break;
    case ImageType::ShadowCast:
      p.preservation.highlightCast = true;
      break;
    default:
      break;
  }
  return p;
}

// Used for a new id and for replacing the record of an existing one; the status is reduced to
// whether it worked.
bool Write(ResourceFile store, std::int32_t id, const ImageTypePreset& preset, const char* name) {
  const PresetRecord r = Encode(preset);
  return AddRecord(store, kImageTypePresetRecordType, id, r.data(), kImageTypePresetBytes, name)
      .IsOk();
}

}  // namespace

std::optional<ImageTypePreset> ReadImageTypePreset(ResourceFile store, ImageType type) {
  if (!IsImageTypePreset(type)) return std::nullopt;
  const std::int32_t id = ImageTypePresetRecordId(type);
  std::uint32_t size = 0;
  PresetRecord r{};
  // The size is compared before the bytes are read, so a record that is too short or too long is
  // refused instead of being decoded in part.
  if (!GetRecordSize(store, kImageTypePresetRecordType, id, &size) ||
      size != kImageTypePresetBytes ||
      !ReadRecord(store, kImageTypePresetRecordType, id, r.data(), kImageTypePresetBytes)) {
    return std::nullopt;
  }
  ImageTypePreset preset;
  ImageTypePresetValues& v = preset.values;
  v.found = true;
  v.contrast = Amount(r, PresetAmount::Contrast);
  v.brightness = Amount(r, PresetAmount::Brightness);
  v.highlights = Amount(r, PresetAmount::Highlights);
  v.shadows = Amount(r, PresetAmount::Shadows);
  // Any non-zero byte counts as on, though Encode writes only 0 and 1.
  v.applyContrast = r[kApplyContrastByte] != 0;
  v.applyBrightness = r[kApplyBrightnessByte] != 0;
  v.applyHighlights = r[kApplyHighlightsByte] != 0;
  v.applyShadows = r[kApplyShadowsByte] != 0;
  // The order here must be that of the members of CastPreservation.
  preset.preservation = {r[kKeepCastByte] != 0, r[kKeepHighlightCastByte] != 0,
                         r[kKeepShadowCastByte] != 0};
  return preset;
}

std::optional<ImageTypePreset> ImageTypeParameters(ResourceFile store, ImageType type) {
  // This test comes first because BuiltIn refuses nothing: its default case would return a set for
  // UserDefined too.
  if (type == ImageType::UserDefined) return std::nullopt;
  if (!IsImageTypePreset(type)) return BuiltIn(type);
  return ReadImageTypePreset(store, type);
}

bool SameImageTypeParameters(const ImageTypePreset& a, const ImageTypePreset& b) {
  const ImageTypePresetValues& x = a.values;
  const ImageTypePresetValues& y = b.values;
  // Amounts that are switched off do not count: two sets with brightness off are equal even if one
  // holds 5 and the other 30. The found flag is not compared.
  return x.applyContrast == y.applyContrast && x.applyBrightness == y.applyBrightness &&
         x.applyHighlights == y.applyHighlights && x.applyShadows == y.applyShadows &&
         (!x.applyContrast || x.contrast == y.contrast) &&
         (!x.applyBrightness || x.brightness == y.brightness) &&
         (!x.applyHighlights || x.highlights == y.highlights) &&
         (!x.applyShadows || x.shadows == y.shadows) &&
         a.preservation.cast == b.preservation.cast &&
         a.preservation.highlightCast == b.preservation.highlightCast &&
         a.preservation.shadowCast == b.preservation.shadowCast;
}

bool ImageTypeMatchesFrame(const ImageTypePreset& preset, const FrameSettings& frame,
                           int firstChannel, int lastChannel) {
  const ImageTypePresetValues& v = preset.values;
  // The range is cut to the channels that exist. If nothing is left of it, the loop does not run
  // and the answer is true. The cast switches play no part here.
  for (int c = std::max(firstChannel, 0); c <= std::min(lastChannel, kToneChannels - 1); ++c) {
    const ToneBlock& b = frame.tone[c];
    if ((v.applyContrast && b.contrast != v.contrast) ||
        (v.applyBrightness && b.brightness != v.brightness) ||
        (v.applyHighlights && b.highlightCorrection != v.highlights) ||
        (v.applyShadows && b.shadowCorrection != v.shadows)) {
      return false;
    }
  }
  return true;
}

std::vector<std::string> ImageTypePresetNames(ResourceFile store) {
  std::vector<std::string> names;
  char name[kRecordNameFieldBytes] = {};
  // The walk ends at the first id without a name, so a gap would hide the presets behind it. Name
  // i belongs to id 128 + i, which the callers rely on; at most 128 names are returned.
  for (std::int32_t id = kFirstImageTypePresetId;
       id <= kLastImageTypePresetId && !store.IsNull() &&
       GetRecordName(store, kImageTypePresetRecordType, id, name);
       ++id) {
    names.emplace_back(name);
  }
  return names;
}

ImageType MatchingImageType(ResourceFile store, const ImageTypePreset& preset,
                            bool builtInsAvailable) {
  if (builtInsAvailable) {
    // Built-in types are tried in the order of their values, so of two with equal sets the lower
    // one is returned.
    for (int t = 0; t < static_cast<int>(ImageType::UserDefined); ++t) {
      if (SameImageTypeParameters(BuiltIn(static_cast<ImageType>(t)), preset)) {
        return static_cast<ImageType>(t);
      }
    }
  }
  const auto count = static_cast<std::int32_t>(ImageTypePresetNames(store).size());
  for (std::int32_t id = kFirstImageTypePresetId; id < kFirstImageTypePresetId + count; ++id) {
    const ImageType type = ImageTypeOfPresetRecord(id);
    const auto stored = ReadImageTypePreset(store, type);
    // A record that cannot be read is passed over, but it still counts in the run, so the ids
    // after it are reached.
    if (stored && SameImageTypeParameters(*stored, preset)) return type;
  }
  return ImageType::UserDefined;
}

std::optional<std::int32_t> NextImageTypePresetId(ResourceFile store) {
  // Three presets occupy 128 to 130 and give 131; with 128 of them the result would be 256, past
  // the last id, so there is none.
  const auto id =
      kFirstImageTypePresetId + static_cast<std::int32_t>(ImageTypePresetNames(store).size());
  if (id > kLastImageTypePresetId) return std::nullopt;
  return id;
}

ImageTypeSaveResult SaveImageTypePreset(ResourceFile store, const std::string& name,
                                        const ImageTypePreset& preset,
                                        ConfirmReplaceImageType confirmReplace, void* context) {
  const std::optional<std::int32_t> next = NextImageTypePresetId(store);
  if (!next) return ImageTypeSaveResult::Full;
  const std::vector<std::string> names = ImageTypePresetNames(store);
  // The comparison is exact, so names that differ only in case are two presets.
  const auto same = std::find(names.begin(), names.end(), name);
  if (same != names.end()) {
    // Without a callback the preset is replaced unasked.
    if (confirmReplace != nullptr && !confirmReplace(context)) return ImageTypeSaveResult::Declined;
    // The place in the list gives the id: the third name is record 130.
    const auto id = kFirstImageTypePresetId + static_cast<std::int32_t>(same - names.begin());
    return Write(store, id, preset, name.c_str()) ? ImageTypeSaveResult::Saved
                                                  : ImageTypeSaveResult::Failed;
  }
  return Write(store, *next, preset, name.c_str()) ? ImageTypeSaveResult::Saved
                                                   : ImageTypeSaveResult::Failed;
}

Status RemoveImageTypePreset(ResourceFile store, ImageType type) {
  if (!IsImageTypePreset(type)) return Status(StatusCode::NotFound);
  const std::int32_t removed = ImageTypePresetRecordId(type);
  const auto count = static_cast<std::int32_t>(ImageTypePresetNames(store).size());
  // With an empty store last is 127, below every preset id, so the next test returns NotFound.
  const std::int32_t last = kFirstImageTypePresetId + count - 1;
  if (removed > last) return Status(StatusCode::NotFound);
  // Each later record is written over the one before it, then the last one goes: a failure
  // part way leaves every preset readable, one of them twice at worst.
  for (std::int32_t id = removed; id < last; ++id) {
    std::uint32_t size = 0;
    char name[kRecordNameFieldBytes] = {};
    std::vector<std::uint8_t> data;
    if (!GetRecordSize(store, kImageTypePresetRecordType, id + 1, &size) ||
        !GetRecordName(store, kImageTypePresetRecordType, id + 1, name)) {
      return Status(StatusCode::ReadFailed);
    }
    // The bytes are moved as they are, at their own size, so even a record that
    // ReadImageTypePreset would refuse keeps its content and name.
    data.resize(size);
    if (size > 0 && !ReadRecord(store, kImageTypePresetRecordType, id + 1, data.data(), size)) {
      return Status(StatusCode::ReadFailed);
    }
    if (Status s = AddRecord(store, kImageTypePresetRecordType, id, data.data(), size, name);
        !s.IsOk()) {
      return s;
    }
  }
  return DeleteRecord(store, kImageTypePresetRecordType, last);
}

std::int16_t AmountOfTrackPosition(ImageTypeAmount amount, int position) {
  const int p = std::clamp(position, 0, 100);
  // Position 75 is 50 for brightness and 25 for the others. One step of the slider is two units of
  // brightness.
  return static_cast<std::int16_t>(amount == ImageTypeAmount::Brightness ? p * 2 - 100 : p - 50);
}

int TrackPositionOfAmount(ImageTypeAmount amount, std::int16_t value) {
  const int v = ClampImageTypeAmount(amount, value);
  // Halving loses odd brightness values: 25 gives position 62, which converts back to 24. A typed
  // amount should therefore not be recomputed from the slider. The clamp above keeps the result
  // within 0 to 100.
  return amount == ImageTypeAmount::Brightness ? v / 2 + 50 : v + 50;
}

std::int16_t ClampImageTypeAmount(ImageTypeAmount amount, int value) {
  // Takes an int so that large input is limited before it is narrowed to 16 bits.
  const int limit = amount == ImageTypeAmount::Brightness ? 100 : 50;
  return static_cast<std::int16_t>(std::clamp(value, -limit, limit));
}

}  // namespace vq
