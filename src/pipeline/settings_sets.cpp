/*
 * Stores, finds and loads single-frame settings and whole frame lists as store records, and brings
 * records of older layouts up to date. A load checks the stored bytes in a local frame or list and
 * hands them to the caller only at the end, so a failure changes nothing there. Older data passes
 * through stages: MoveOldFrameSetRecords brings old sets into the preferences store, the
 * ConvertOld functions turn 5,208-byte records into current ones under new types, and the
 * UpgradeAll functions rewrite versioned records in place. Moving must precede converting, because
 * ConvertOldFrameSets looks only in the preferences store.
 */
#include "pipeline/settings_sets.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>
#include <utility>

#include "core/plain_text.h"
#include "pipeline/frame_init.h"
#include "tone/tone_curves.h"

namespace vq {
namespace {

// Id given to the first converted frame of each target type; the following ones count up from it.
constexpr std::int32_t kFirstFrameId = 16000;
constexpr int kNumberedTypes = 9;

// Fields of the old frame record (kOldFrameRecordSize bytes) that moved in the current one.
// Its bytes before the tone blocks match the current record's.
enum OldFrameField : std::size_t {
  // These offsets are positions in stored data, so they must never change, whatever happens to the
  // current record's layout.
  kOldPixelOffsetLeftAt = 868,
  kOldPixelOffsetTopAt = 870,
  kOldToneBlocksAt = 952,  // one gradation block of each channel
  kOldNegativeTableAt = 4408,
  kOldInvertAt = 4417,
  kOldColourCorrectionInUseAt = 4419,
  kOldGradationInUseAt = 4420,
  kOldToneRangeInUseAt = 4421,
  kOldFocusModeAt = 4422,
  kOldFocusPointAt = 4424,
  kOldFlipHorizontalAt = 4456,
  kOldFlipVerticalAt = 4457,
  kOldQuarterTurnsAt = 4458,
  kOldDeviceToolSwitchAt = 4460,
  kOldChannelCorrectionInUseAt = 4461,
  kOldUsmMatrixSizeAt = 4462,
  kOldImageTypeAt = 4463,
  kOldUsmLightContourAt = 4464,
  kOldUsmDarkContourAt = 4466,
  kOldDeviceScaleXAt = 4468,
  kOldDeviceScaleYAt = 4470,
};
// The tone blocks must fill the gap up to the negative table exactly: 4408 - 952 = 3,456 bytes
// over all channels. A changed block size or channel count would make the conversion read the
// wrong bytes, so it stops the build here.
static_assert(kOldToneBlocksAt + kToneChannels * kGradChannelBlockSize == kOldNegativeTableAt);
// Version 3 kept the dust-removal mode and the multi-exposure flag here.
enum Version3FrameField : std::size_t {
  kVersion3DescratchModeAt = 1557,
  kVersion3MultiExposureAt = 1558,
};

// Copies instead of casting the pointer because the offset need not be aligned: the first frame of
// a set starts at byte 2, so its 32-bit version does too. There is no bounds check; callers test
// the size first. The bytes are taken in the machine's own order.
template <typename T>
T Load(std::span<const std::uint8_t> bytes, std::size_t offset) {
  T value{};
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

// Per-image record ids: a set never carries them.
void ClearPerImageIds(FrameSettings* frame) {
  // The ids refer to records that belong to one image. The cloning switch goes with them, so that
  // a set does not turn cloning on without strokes to apply.
  frame->iptcRecordId = 0;
  frame->pixelCloningRecordId = 0;
  frame->pixelCloningOn = 0;
}

// Counterpart of ClearPerImageIds: a loaded set carries no usable ids, so the receiving frame's
// own are put back before it is overwritten. FindMatchingSettingsSet uses it to take the ids out
// of the comparison.
void KeepPerImageIds(const FrameSettings& from, FrameSettings* to) {
  to->iptcRecordId = from.iptcRecordId;
  to->pixelCloningRecordId = from.pixelCloningRecordId;
  to->pixelCloningOn = from.pixelCloningOn;
}

// The area, both stored rectangles and the angle describe one selection together, so they are
// carried over as a group.
void KeepGeometry(const FrameSettings& from, FrameSettings* to) {
  to->areaLeft = from.areaLeft;
  to->areaTop = from.areaTop;
  to->areaWidth = from.areaWidth;
  to->areaHeight = from.areaHeight;
  std::memcpy(to->unrotatedRect, from.unrotatedRect, sizeof to->unrotatedRect);
  std::memcpy(to->areaCopy, from.areaCopy, sizeof to->areaCopy);
  to->rotationAngle = from.rotationAngle;
}

// The flag and the text move together; copying one alone could leave a frame marked as named with
// another frame's text.
void KeepName(const FrameSettings& from, FrameSettings* to) {
  to->hasName = from.hasName;
  std::memcpy(to->name, from.name, sizeof to->name);
}

// Sizes the buffer to the record, so one vector can serve a whole loop. An empty record succeeds
// with empty data, which leaves the length check to the caller. After false the buffer's content
// must not be used.
bool ReadWholeRecord(ResourceFile store, FourCC type, std::int32_t id,
                     std::vector<std::uint8_t>* data) {
  std::uint32_t size = 0;
  if (!GetRecordSize(store, type, id, &size)) return false;
  data->resize(size);
  return size == 0 || ReadRecord(store, type, id, data->data(), size);
}

// The four frame types and the nine numbered ones after the first of them.
std::vector<FourCC> TypeFamily(const char* a, const char* b, const char* c, const char* numbered) {
  // Gives twelve codes: the three named ones, then the numbered base plus 1 to plus 9. The base
  // itself is not in the list.
  std::vector<FourCC> types{MakeFourCC(a), MakeFourCC(b), MakeFourCC(c)};
  for (int i = 1; i <= kNumberedTypes; ++i)
    types.push_back(MakeFourCC(numbered) + static_cast<FourCC>(i));
  return types;
}

// An old record type and the type its converted records are stored under.
struct TypePair {
  FourCC from;
  FourCC to;
};

// The target types are the same twelve that TypeFamily lists for the upgrade functions, so the two
// must be changed together. Codes are compared with their case: "FRSA" is the old type and "FRsA"
// the current one.
std::vector<TypePair> OldTypePairs(bool frameSets) {
  std::vector<TypePair> pairs;
  if (frameSets) {
    pairs = {{MakeFourCC("FRSA"), MakeFourCC("FRsA")},
             {MakeFourCC("FRSD"), MakeFourCC("FRsD")},
             {MakeFourCC("FRSO"), MakeFourCC("FRsO")}};
  } else {
    pairs = {{MakeFourCC("EFRM"), MakeFourCC("EFrA")},
             {MakeFourCC("EFRT"), MakeFourCC("EFrD")},
             {MakeFourCC("EFR0"), MakeFourCC("EFrO")}};
  }
  // The old and new codes are numbered in step, so the third old numbered type becomes the third
  // new one.
  const FourCC oldNumbered = MakeFourCC(frameSets ? "FRSO" : "EFRO");
  const FourCC newNumbered = MakeFourCC(frameSets ? "FRs0" : "Efr0");
  for (int i = 1; i <= kNumberedTypes; ++i) {
    pairs.push_back({oldNumbered + static_cast<FourCC>(i), newNumbered + static_cast<FourCC>(i)});
  }
  return pairs;
}

// The common steps of the upgrade of versions 1, 3, 4 and 5.
void CommonUpgradeSteps(FrameSettings* f, bool scaleFields) {
  if (scaleFields) {
    // 16.16 fixed point: a device scale of 100 becomes 100 * 65,536 = 6,553,600. Version 5 passes
    // false and keeps what its record held.
    f->hardwareScaleFixedX = static_cast<std::int32_t>(f->deviceScaleX) << 16;
    f->hardwareScaleFixedY = static_cast<std::int32_t>(f->deviceScaleY) << 16;
  }
  std::memset(f->maskName, 0, sizeof f->maskName);
  // Older versions kept other data in the first 24 reserved bytes.
  constexpr std::size_t kOldDataInReserved = 24;
  static_assert(kOldDataInReserved <= sizeof f->reserved2050);
  std::memset(f->reserved2050, 0, kOldDataInReserved);
  f->filmProfile = 0;
  f->filmProfileParameter = 0.0f;
  // The floating-point scales replace the whole-number ones, so they are filled from those and the
  // older setting stays in effect.
  f->scaleX = static_cast<float>(f->legacyScaleX);
  f->scaleY = static_cast<float>(f->legacyScaleY);
  for (ToneBlock& b : f->tone) std::memset(b.greyBalance, 0, sizeof b.greyBalance);
  // Marks the record as current, so that the next start leaves it alone.
  f->version = kFrameSettingsVersion;
}

// Bytes that a stored frame of each version occupies, which is also how far to the next frame in a
// set. The lengths do not grow steadily: version 3 already has the full size, while version 4
// takes 1,752 bytes. Zero means refused.
std::size_t CopyLengthOfVersion(std::int32_t version) {
  switch (version) {
    case 1:
      return 1608;
    case 3:
      return kFrameSettingsSize;
    case 4:
      return 1752;
    case 5:
      return 1760;
    case 6:
      return 2076;
    case 7:
      return kFrameSettingsSize;
    case 8:
      return kFrameSettingsSize;
    default:
      return 0;  // version 2 and unknown versions are never converted
  }
}

}  // namespace

bool LoadNamedSetting(ResourceFile preferences, std::int32_t id, FrameSettings* record,
                      bool keepGeometry, const FrameSanitizeContext& context) {
  std::vector<std::uint8_t> data;
  // Every step works on a local frame; the caller's record is assigned last, which keeps it
  // unchanged on any failure.
  if (!ReadWholeRecord(preferences, kSettingsSetType, id, &data)) return false;
  FrameSettings set;
  if (!AcceptStoredFrame(data, &set, context)) return false;
  // These must come before the assignment at the end, while the record still holds its own name,
  // ids and geometry.
  KeepName(*record, &set);
  KeepPerImageIds(*record, &set);
  if (keepGeometry) KeepGeometry(*record, &set);
  RepairGreyBalancePairs(&set);
  *record = set;
  return true;
}

// A null and an empty prefix are treated alike, so id 128 gives "_128". The buffer limits the
// result to 95 characters.
std::string DefaultSetName(const char* prefix, std::int32_t id) {
  char text[96];
  std::snprintf(text, sizeof text, "%s%d", prefix != nullptr && *prefix != '\0' ? prefix : "_",
                static_cast<int>(id));
  return text;
}

SaveSetResult SaveNamedRecord(ResourceFile preferences, FourCC type,
                              std::span<const std::uint8_t> data, const char* name,
                              bool replaceSameName, std::int32_t* id) {
  std::int32_t existing = 0;
  // Looked up before the new record is added; afterwards the search could find the new one under
  // the same name.
  const bool taken = FindRecordByName(preferences, type, name, &existing);
  if (taken && !replaceSameName) return SaveSetResult::NameTaken;
  // The old record is still in the store at this point, so the replacement gets a different id and
  // both exist for a moment. If adding fails, the old set is still there.
  const std::int32_t newId = UniqueRecordId(preferences, type);
  if (!AddRecord(preferences, type, newId, data.data(), static_cast<std::uint32_t>(data.size()),
                 name)) {
    return SaveSetResult::Failed;
  }
  // Written before the old record is removed, so the caller learns the new id even when that
  // removal makes the result Failed.
  if (id != nullptr) *id = newId;
  if (taken && !DeleteRecord(preferences, type, existing)) return SaveSetResult::Failed;
  return SaveSetResult::Saved;
}

// The data is the plain memory image of the frame, the form that LoadNamedSetting and
// FindMatchingSettingsSet read back. The frame's own name stays in it; a load ignores that name.
std::vector<std::uint8_t> SettingsSetData(const FrameSettings& frame) {
  FrameSettings copy = frame;
  ClearPerImageIds(&copy);
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(&copy);
  return {bytes, bytes + sizeof copy};
}

int FindMatchingSettingsSet(ResourceFile preferences, const FrameSettings& current) {
  std::vector<RecordSummary> sets;
  if (!ListRecords(preferences, kSettingsSetType, &sets)) return 0;
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    // Skipped records still count towards the position, so it agrees with the list in store order:
    // if the first of three sets has another size and the third matches, the result is 3.
    if (sets[i].dataSize != kFrameSettingsSize) continue;
    if (!ReadWholeRecord(preferences, kSettingsSetType, sets[i].id, &data)) continue;
    FrameSettings set;
    std::memcpy(&set, data.data(), sizeof set);
    // Fields that must not decide the match are overwritten with the current frame's, after which
    // a plain byte comparison covers all the rest.
    set.areaLeft = current.areaLeft;
    set.areaTop = current.areaTop;
    set.areaWidth = current.areaWidth;
    set.areaHeight = current.areaHeight;
    KeepName(current, &set);
    KeepPerImageIds(current, &set);
    if (std::memcmp(&set, &current, sizeof set) == 0) return static_cast<int>(i) + 1;
  }
  return 0;
}

std::vector<std::uint8_t> BuildFrameSetData(const FrameList& list) {
  // The two header bytes receive the count, and the frames follow without gaps, so n frames give 2
  // + n * kFrameSettingsSize bytes.
  std::vector<std::uint8_t> data(kFrameSetHeaderSize);
  const std::int16_t count = static_cast<std::int16_t>(list.CountFrames());
  std::memcpy(data.data(), &count, sizeof count);
  for (const FrameSettings& frame : list) {
    FrameSettings copy = frame;
    ClearPerImageIds(&copy);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(&copy);
    data.insert(data.end(), bytes, bytes + sizeof copy);
  }
  return data;
}

bool ParseFrameSetData(std::span<const std::uint8_t> data, FrameList* frames,
                       const FrameSanitizeContext& context) {
  if (data.size() < kFrameSetHeaderSize) return false;
  const std::int16_t count = Load<std::int16_t>(data, 0);
  // The count is tested for being positive first, since a negative one would turn into a huge size
  // in the multiplication. The exact length then guarantees that every subspan below lies within
  // the data.
  if (count < 1 ||
      data.size() != kFrameSetHeaderSize + static_cast<std::size_t>(count) * kFrameSettingsSize) {
    return false;
  }
  // Frames are collected aside and swapped in at the end, so one refused frame rejects the whole
  // set and leaves the caller's list untouched.
  FrameList built;
  for (std::int16_t i = 0; i < count; ++i) {
    FrameSettings frame;
    if (!AcceptStoredFrame(
            data.subspan(kFrameSetHeaderSize + i * kFrameSettingsSize, kFrameSettingsSize), &frame,
            context)) {
      return false;
    }
    ClearPerImageIds(&frame);
    built.AppendFrameCopy(frame);
  }
  frames->Swap(built);
  return true;
}

bool LoadFrameSetRecord(ResourceFile preferences, FourCC type, std::int32_t id, FrameList* frames,
                        const FrameSanitizeContext& context) {
  std::vector<std::uint8_t> data;
  FrameList loaded;
  if (!ReadWholeRecord(preferences, type, id, &data) || !ParseFrameSetData(data, &loaded, context))
    return false;
  // Done on the local list before the swap, so the caller never sees two frames with the same
  // name.
  loaded.ClearDuplicateFrameNames();
  frames->Swap(loaded);
  return true;
}

// Compares whole sets byte for byte, so unlike FindMatchingSettingsSet the names and areas of the
// frames count as well. Per-image ids do not disturb it, because BuildFrameSetData clears them
// here just as it does when a set is built for storing.
int FindMatchingFrameSet(ResourceFile preferences, FourCC type, const FrameList& list) {
  const std::vector<std::uint8_t> current = BuildFrameSetData(list);
  std::vector<RecordSummary> sets;
  if (!ListRecords(preferences, type, &sets)) return 0;
  std::vector<std::uint8_t> data;
  for (std::size_t i = 0; i < sets.size(); ++i) {
    if (sets[i].dataSize != current.size()) continue;
    if (ReadWholeRecord(preferences, type, sets[i].id, &data) && data == current) {
      return static_cast<int>(i) + 1;
    }
  }
  return 0;
}

std::int32_t ImportFrameSets(ResourceFile source, ResourceFile preferences, FourCC type,
                             std::vector<std::string> takenNames) {
  std::vector<RecordSummary> sets;
  if (!ListRecords(source, type, &sets)) return 0;
  std::int32_t imported = 0;
  std::vector<std::uint8_t> data;
  FrameList check;
  for (const RecordSummary& set : sets) {
    if (!ReadWholeRecord(source, type, set.id, &data)) continue;
    // An empty context is used because the sets are not being loaded for the current source;
    // LoadFrameSetRecord checks them again with the real one.
    if (!ParseFrameSetData(data, &check, FrameSanitizeContext{})) continue;
    const std::int32_t id = UniqueRecordId(preferences, type);
    std::string name = set.name;
    if (std::any_of(takenNames.begin(), takenNames.end(),
                    [&name](const std::string& taken) { return EqualIgnoringCase(taken, name); })) {
      // With "Slides" already taken and 130 as the new id, the set is stored as "Slides130".
      name += std::to_string(id);
    }
    // Stored as checked and repaired, without the other store's per-image ids.
    const std::vector<std::uint8_t> clean = BuildFrameSetData(check);
    if (!AddRecord(preferences, type, id, clean.data(), static_cast<std::uint32_t>(clean.size()),
                   name.c_str())) {
      continue;
    }
    // Names added in this run count as taken too, so two sets of one name in the source file do
    // not end up alike.
    takenNames.push_back(name);
    ++imported;
  }
  return imported;
}

std::int32_t ImportFrameSetsFromFile(const std::string& path, const std::string& deviceStorePath,
                                     ResourceFile preferences, FourCC type,
                                     std::vector<std::string> takenNames) {
  // The comparison is of the path text without case. The result -1 means the file was refused,
  // while 0 means it was read but gave no sets.
  if (path.empty() || EqualIgnoringCase(path, deviceStorePath)) return -1;
  const UniqueResourceFile source(OpenExistingFile(path.c_str()), StoreKind::UserChosen);
  if (!source) return -1;
  // A directory is 20,000 bytes: not for the stack.
  const auto probe = std::make_unique<StoreDirectory>();
  // The directory's content is not used; reading it only proves that the file is a store before
  // anything is copied.
  if (!ReadDirectory(source.Get(), probe.get())) return -1;
  return ImportFrameSets(source.Get(), preferences, type, std::move(takenNames));
}

bool ConvertOldFrameRecord(std::span<const std::uint8_t> old, const OptionsRecord* options,
                           FrameSettings* frame) {
  // The exact length is the only test of an old record, and all the fixed offsets below rely on
  // it.
  if (old.size() != kOldFrameRecordSize) return false;
  FrameSettings f;
  std::memset(&f, 0, sizeof f);
  // Only the part before the tone blocks can be copied in one piece; everything after it is picked
  // out field by field. Whatever is not set below stays zero.
  std::memcpy(&f, old.data(), kOldToneBlocksAt);
  for (int c = 0; c < kToneChannels; ++c) {
    const std::size_t at = kOldToneBlocksAt + static_cast<std::size_t>(c) * kGradChannelBlockSize;
    f.tone[c] = ToneBlockFromGradRecord(old.subspan(at).first<kGradChannelBlockSize>());
  }
  std::memcpy(f.negativeTable, old.data() + kOldNegativeTableAt, sizeof f.negativeTable);
  f.invert = old[kOldInvertAt];
  f.colourCorrectionInUse = old[kOldColourCorrectionInUseAt];
  f.gradationInUse = old[kOldGradationInUseAt];
  f.toneRangeInUse = old[kOldToneRangeInUseAt];
  f.focusMode = static_cast<FocusMode>(old[kOldFocusModeAt]);
  std::memcpy(f.focusPoint, old.data() + kOldFocusPointAt, sizeof f.focusPoint);
  f.flipHorizontal = old[kOldFlipHorizontalAt];
  f.flipVertical = old[kOldFlipVerticalAt];
  f.quarterTurns = Load<std::int16_t>(old, kOldQuarterTurnsAt);
  f.deviceToolSwitch = old[kOldDeviceToolSwitchAt];
  f.channelCorrectionInUse = old[kOldChannelCorrectionInUseAt];
  f.usmMatrixSize = static_cast<UsmMatrixSize>(old[kOldUsmMatrixSizeAt]);
  f.imageType = static_cast<ImageType>(old[kOldImageTypeAt]);
  f.usmLightContour = Load<std::int16_t>(old, kOldUsmLightContourAt);
  f.usmDarkContour = Load<std::int16_t>(old, kOldUsmDarkContourAt);
  f.deviceScaleX = Load<std::int16_t>(old, kOldDeviceScaleXAt);
  f.deviceScaleY = Load<std::int16_t>(old, kOldDeviceScaleYAt);
  // The old record has no fixed-point scales, so they are derived from the whole-number ones as in
  // CommonUpgradeSteps.
  f.hardwareScaleFixedX = static_cast<std::int32_t>(f.deviceScaleX) << 16;
  f.hardwareScaleFixedY = static_cast<std::int32_t>(f.deviceScaleY) << 16;
  f.pixelOffsetLeft = Load<std::int16_t>(old, kOldPixelOffsetLeftAt);
  f.pixelOffsetTop = Load<std::int16_t>(old, kOldPixelOffsetTopAt);
  // Must follow the block copy, which also brought in the old record's first four bytes, where
  // UpgradeFrameRecord looks for the version.
  f.version = kFrameSettingsVersion;
  if (options != nullptr) {
    // The old record lacks the selective correction, so it comes from the options. Their flat
    // table holds six values per sector: sector 2, value 3 is entry 2 * 6 + 3 = 15. Without
    // options the twelve-sector table stays zero and the six-colour matrix is chosen.
    f.selectiveCorrectionKind = SelectiveCorrectionOf(*options);
    for (int s = 0; s < 12; ++s)
      for (int r = 0; r < 6; ++r)
        f.twelveSectorTable[s][r] = options->Internal_CM12Matrix[s * 6 + r];
  } else {
    f.selectiveCorrectionKind = SelectiveCorrection::SixColourMatrix;
  }
  *frame = f;
  return true;
}

UpgradeResult UpgradeFrameRecord(std::span<const std::uint8_t> stored,
                                 const DescratchParamsBytes& descratchDefaults,
                                 FrameSettings* frame, std::size_t* consumed) {
  if (stored.size() < sizeof(std::int32_t)) return UpgradeResult::Refused;
  const std::int32_t version = Load<std::int32_t>(stored, 0);
  const std::size_t copy = CopyLengthOfVersion(version);
  // The data may be longer than the frame, because UpgradeAllFrameSets passes all that is left of
  // a set. A refusal here leaves both outputs unset.
  if (copy == 0 || stored.size() < copy) return UpgradeResult::Refused;
  *consumed = copy;
  FrameSettings f;
  // Zeroed first, so that fields beyond the end of a shorter version start as zero rather than as
  // stray memory.
  std::memset(&f, 0, sizeof f);
  std::memcpy(&f, stored.data(), copy);
  switch (version) {
    // Nothing is changed or checked in a current frame, but it is still handed out, since a set
    // may mix current and older frames.
    case 8:
      *frame = f;
      return UpgradeResult::Current;
    case 1:
      f.selectiveCorrectionKind = SelectiveCorrection::SixColourMatrix;
      std::memset(f.twelveSectorTable, 0, sizeof f.twelveSectorTable);
      f.lockPixelDimension = 1;
      f.focusValue = 0;
      f.descratchMode = DustRemovalMode::Off;
      f.multiExposure = 0;
      CommonUpgradeSteps(&f, true);
      break;
    case 3:
      f.focusValue = 0;
      // Read from the stored bytes and not from the copy, where these two offsets no longer belong
      // to the same fields.
      f.descratchMode = static_cast<DustRemovalMode>(stored[kVersion3DescratchModeAt]);
      f.multiExposure = stored[kVersion3MultiExposureAt];
      CommonUpgradeSteps(&f, true);
      break;
    case 4:
      CommonUpgradeSteps(&f, true);
      break;
    case 5:
      CommonUpgradeSteps(&f, false);
      break;
    case 6:
      // Version 6 is close enough to the current layout to skip the common steps; only the fields
      // it did not have are given defaults.
      ResetCorrectionLayers(&f);
      ResetDescratchSets(&f, descratchDefaults);
      f.iptcRecordId = 0;
      std::memset(f.reserved5301, 0, sizeof f.reserved5301);
      f.version = kFrameSettingsVersion;
      break;
    case 7:
      f.usmOversharpen = 20;
      f.version = kFrameSettingsVersion;
      break;
    default:
      return UpgradeResult::Refused;
  }
  *frame = f;
  return UpgradeResult::Upgraded;
}

std::int32_t ConvertOldFrameRecords(ResourceFile device, const OptionsRecord* options) {
  std::int32_t converted = 0;
  std::vector<std::uint8_t> data;
  for (const TypePair& pair : OldTypePairs(false)) {
    std::vector<RecordSummary> records;
    if (!ListRecords(device, pair.from, &records)) continue;
    // Counts up only after a record is stored, so the ids have no gaps and keep the store order:
    // of three old frames with an unreadable second, the others become 16000 and 16001.
    std::int32_t nextId = kFirstFrameId;
    for (const RecordSummary& record : records) {
      FrameSettings frame;
      if (!ReadWholeRecord(device, pair.from, record.id, &data) ||
          !ConvertOldFrameRecord(data, options, &frame)) {
        continue;
      }
      if (!AddRecord(device, pair.to, nextId, &frame, sizeof frame, record.name)) continue;
      ++nextId;
      // Counted only when the old record is gone. One that cannot be deleted remains under its old
      // type and is met again by the next run.
      if (DeleteRecord(device, pair.from, record.id)) ++converted;
    }
  }
  return converted;
}

std::int32_t MoveOldFrameSetRecords(ResourceFile device, ResourceFile preferences) {
  std::vector<FourCC> types;
  for (const TypePair& pair : OldTypePairs(true)) types.push_back(pair.from);
  // Gradation presets are moved along with the sets. All data is copied unread, so nothing is
  // converted at this stage.
  types.push_back(MakeFourCC("GRAD"));
  std::int32_t moved = 0;
  std::vector<std::uint8_t> data;
  for (const FourCC type : types) {
    std::vector<RecordSummary> records;
    if (!ListRecords(device, type, &records)) continue;
    for (const RecordSummary& record : records) {
      if (!ReadWholeRecord(device, type, record.id, &data)) continue;
      if (!AddRecord(preferences, type, UniqueRecordId(preferences, type), data.data(),
                     static_cast<std::uint32_t>(data.size()), record.name)) {
        continue;
      }
      if (DeleteRecord(device, type, record.id)) ++moved;
    }
  }
  return moved;
}

std::int32_t ConvertOldFrameSets(ResourceFile preferences, const OptionsRecord* options) {
  std::int32_t converted = 0;
  std::vector<std::uint8_t> data;
  for (const TypePair& pair : OldTypePairs(true)) {
    std::vector<RecordSummary> records;
    if (!ListRecords(preferences, pair.from, &records)) continue;
    for (const RecordSummary& record : records) {
      if (!ReadWholeRecord(preferences, pair.from, record.id, &data) ||
          data.size() < kFrameSetHeaderSize)
        continue;
      const std::int16_t count = Load<std::int16_t>(data, 0);
      // Two old frames must give exactly 2 + 2 * 5,208 = 10,418 bytes; any other length leaves the
      // set as it is.
      if (count < 1 || data.size() != kFrameSetHeaderSize +
                                          static_cast<std::size_t>(count) * kOldFrameRecordSize) {
        continue;
      }
      FrameList frames;
      bool ok = true;
      for (std::int16_t i = 0; i < count && ok; ++i) {
        FrameSettings frame;
        ok = ConvertOldFrameRecord(
            std::span(data).subspan(kFrameSetHeaderSize + i * kOldFrameRecordSize,
                                    kOldFrameRecordSize),
            options, &frame);
        frames.AppendFrameCopy(frame);
      }
      if (!ok) continue;
      const std::vector<std::uint8_t> set = BuildFrameSetData(frames);
      // The id is chosen among records of the new type, so the old set's id is not kept; its name
      // is.
      const std::int32_t id = UniqueRecordId(preferences, pair.to);
      if (!AddRecord(preferences, pair.to, id, set.data(), static_cast<std::uint32_t>(set.size()),
                     record.name)) {
        continue;
      }
      if (DeleteRecord(preferences, pair.from, record.id)) ++converted;
    }
  }
  return converted;
}

std::int32_t UpgradeAllFrameRecords(ResourceFile device,
                                    const DescratchParamsBytes& descratchDefaults) {
  std::int32_t upgraded = 0;
  std::vector<std::uint8_t> data;
  for (FourCC type : TypeFamily("EFrA", "EFrD", "EFrO", "Efr0")) {
    std::vector<RecordSummary> records;
    if (!ListRecords(device, type, &records)) continue;
    for (const RecordSummary& record : records) {
      if (!ReadWholeRecord(device, type, record.id, &data)) continue;
      FrameSettings frame;
      std::size_t consumed = 0;
      // Current and refused records are both left alone, so running this again on upgraded data
      // changes nothing.
      if (UpgradeFrameRecord(data, descratchDefaults, &frame, &consumed) != UpgradeResult::Upgraded)
        continue;
      // Same type and id: the store swaps in the new record only once it is written.
      if (AddRecord(device, type, record.id, &frame, sizeof frame, record.name)) ++upgraded;
    }
  }
  return upgraded;
}

std::int32_t UpgradeAllFrameSets(ResourceFile preferences,
                                 const DescratchParamsBytes& descratchDefaults) {
  std::int32_t upgraded = 0;
  std::vector<std::uint8_t> data;
  for (FourCC type : TypeFamily("FRsA", "FRsD", "FRsO", "FRs0")) {
    std::vector<RecordSummary> records;
    if (!ListRecords(preferences, type, &records)) continue;
    for (const RecordSummary& record : records) {
      if (!ReadWholeRecord(preferences, type, record.id, &data) ||
          data.size() < kFrameSetHeaderSize)
        continue;
      const std::int16_t count = Load<std::int16_t>(data, 0);
      if (count < 1) continue;
      FrameList frames;
      // Frames of different versions differ in length, so the position advances by what each one
      // consumed. With a version 5 frame first, the second starts at 2 + 1,760 = 1,762.
      std::size_t position = kFrameSetHeaderSize;
      bool changed = false;
      bool ok = true;
      for (std::int16_t i = 0; i < count && ok; ++i) {
        FrameSettings frame;
        std::size_t consumed = 0;
        const UpgradeResult result = UpgradeFrameRecord(std::span(data).subspan(position),
                                                        descratchDefaults, &frame, &consumed);
        ok = result != UpgradeResult::Refused;
        // One upgraded frame is enough to rewrite the set; a set of current frames only is not
        // written again.
        changed = changed || result == UpgradeResult::Upgraded;
        position += consumed;
        frames.AppendFrameCopy(frame);
      }
      // A set that cannot be read through to its end exactly stays as it is.
      if (!ok || !changed || position != data.size()) continue;
      std::vector<std::uint8_t> set(kFrameSetHeaderSize);
      std::memcpy(set.data(), &count, sizeof count);
      for (const FrameSettings& frame : frames) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(&frame);
        set.insert(set.end(), bytes, bytes + sizeof frame);
      }
      // Stored under the same type, id and name, so the upgraded set takes the place of the old
      // one and no separate delete is needed.
      if (AddRecord(preferences, type, record.id, set.data(),
                    static_cast<std::uint32_t>(set.size()), record.name)) {
        ++upgraded;
      }
    }
  }
  return upgraded;
}

}  // namespace vq
