/*
 * Stores small settings as typed records, several of which carry their meaning by merely existing.
 * Saving such a choice deletes the old records first and adds one only when the choice is on, and
 * loading checks for presence or reads the first record. The load functions for holder frames and
 * transparency also write: they adjust the stored choice to what the image source offers.
 * FrameRecordType touches no store and only computes the type code for a frame.
 */
#include "ui/small_records.h"

#include <algorithm>

#include "core/byte_order.h"

namespace vq {

namespace {

constexpr FourCC kBatchType = MakeFourCC("Batc");
constexpr FourCC kBatchSoundType = MakeFourCC("BatS");
constexpr FourCC kVersionType = MakeFourCC("vNum");
constexpr FourCC kHolderOptionType = MakeFourCC("OPTI");
constexpr FourCC kTransparencyType = MakeFourCC("LGHT");
constexpr FourCC kBatchNumberType = MakeFourCC("NBat");
constexpr FourCC kOverType = MakeFourCC("Over");
constexpr std::int32_t kBatchRecordId = 1;
constexpr std::int32_t kVersionRecordId = 128;
constexpr std::int32_t kOptionRecordId = 16000;

// Presence is all that counts here; the records' contents and ids are not looked at.
bool Exists(ResourceFile store, FourCC type) { return CountRecords(store, type) > 0; }

}  // namespace

FourCC FrameRecordType(FrameRecordFamily family, FrameSource source, std::int16_t holderFrame) {
  const bool set = family == FrameRecordFamily::FrameSet;
  switch (source) {
    case FrameSource::Reflective:
      return MakeFourCC(set ? "FRsA" : "EFrA");
    case FrameSource::Transparency:
      return MakeFourCC(set ? "FRsD" : "EFrD");
    case FrameSource::Holder:
      break;
  }
  // Without a particular holder frame, all holders share one general code.
  if (holderFrame < 1) return MakeFourCC(set ? "FRsO" : "EFrO");
  // Stored data depends on this: the frame number lands in the first character.
  return MakeFourCC(set ? "FRs0" : "Efr0") + static_cast<FourCC>(holderFrame);
}

bool SetBatchMarker(ResourceFile preferences) {
  const std::uint8_t on = 1;
  return AddRecord(preferences, kBatchType, kBatchRecordId, &on, sizeof on, "").IsOk();
}

bool ClearBatchMarker(ResourceFile preferences) {
  return DeleteRecord(preferences, kBatchType, kBatchRecordId).IsOk();
}

bool HasBatchMarker(ResourceFile preferences) {
  return ReadRecord(preferences, kBatchType, kBatchRecordId, nullptr, 1);
}

bool BatchSoundOff(ResourceFile preferences) { return Exists(preferences, kBatchSoundType); }

// The old records go first in both cases, so switching on repeatedly does not pile up records. The
// byte written is a placeholder, since BatchSoundOff tests only for presence.
void SetBatchSoundOff(ResourceFile preferences, bool off) {
  (void)DeleteRecordsInRange(preferences, kBatchSoundType, 0, 0);
  const std::uint8_t zero = 0;
  if (off) (void)AddRecord(preferences, kBatchSoundType, kBatchRecordId, &zero, sizeof zero, "");
}

bool WriteVersionNumber(ResourceFile store, std::int32_t version) {
  return AddRecord(store, kVersionType, kVersionRecordId, &version, sizeof version, "").IsOk();
}

bool ResetBatchNumber(ResourceFile preferences) {
  std::uint8_t number[4] = {};
  if (!ReadRecord(preferences, kBatchNumberType, kBatchRecordId, number, sizeof number))
    return false;
  // The bytes 05 00 07 00 become 00 00 07 00. The whole record is read first because it is deleted
  // and added anew, and the upper half has to survive that.
  number[0] = number[1] = 0;
  (void)DeleteRecord(preferences, kBatchNumberType, kBatchRecordId);
  return AddRecord(preferences, kBatchNumberType, kBatchRecordId, number, sizeof number, "").IsOk();
}

std::optional<std::vector<std::uint8_t>> ReadStoredOverRecord(ResourceFile preferences,
                                                              std::int32_t deviceKind) {
  if (deviceKind != 2 && deviceKind != 3) return std::nullopt;
  const std::int32_t id = deviceKind == 2 ? 128 : 129;
  std::uint32_t size = 0;
  // The size test must come before ReadLe32 below, which needs four bytes; a block of exactly 4 is
  // the shortest accepted.
  if (!GetRecordSize(preferences, kOverType, id, &size) || size <= 3) return std::nullopt;
  std::vector<std::uint8_t> block(size);
  if (!ReadRecord(preferences, kOverType, id, block.data(), size)) return std::nullopt;
  if (ReadLe32(block.data()) != 1) return std::nullopt;
  return block;
}

std::int32_t ReadVersionNumber(ResourceFile store) {
  std::int32_t version = 0;
  if (!ReadRecord(store, kVersionType, kVersionRecordId, &version, sizeof version)) return 0;
  return version;
}

bool SaveHolderFrameOption(ResourceFile device, bool use, std::int16_t holderFrame) {
  // A failed delete stops here, because LoadHolderFrameOption reads the first record of the type
  // and could find the old one. With `use` false, the delete alone decides the result.
  if (!DeleteRecordsInRange(device, kHolderOptionType, 0, 0)) return false;
  return !use || AddRecord(device, kHolderOptionType, kOptionRecordId, &holderFrame,
                           sizeof holderFrame, "Use_Option");
}

bool LoadHolderFrameOption(ResourceFile device, const SourceUnits& source,
                           std::int16_t* holderFrame) {
  *holderFrame = 0;
  // The output is already 0 here, so each path that returns false leaves a defined index.
  if (!source.holders) {
    (void)DeleteRecordsInRange(device, kHolderOptionType, 0, 0);
    return false;
  }
  std::int16_t stored = 0;
  if (!ReadIndRecord(device, kHolderOptionType, 1, &stored, sizeof stored)) return false;
  *holderFrame =
      std::clamp<std::int16_t>(stored, 0, std::max<std::int16_t>(source.holderFrameCount, 0));
  return true;
}

bool SaveTransparencyOption(ResourceFile device, bool on) {
  if (!DeleteRecordsInRange(device, kTransparencyType, 0, 0)) return false;
  // The record has no data; its presence is the whole setting.
  return !on || AddRecord(device, kTransparencyType, kOptionRecordId, nullptr, 0, "Trans");
}

bool LoadTransparencyOption(ResourceFile device, const SourceUnits& source) {
  if (!source.transparencyUnit) {
    (void)DeleteRecordsInRange(device, kTransparencyType, 0, 0);
    return false;
  }
  // Only a source that offers both kinds leaves a real choice, so only then does the stored record
  // decide.
  if (source.reflective) return Exists(device, kTransparencyType);
  (void)SaveTransparencyOption(device, true);
  return true;
}

}  // namespace vq
