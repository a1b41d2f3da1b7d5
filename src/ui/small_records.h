#pragma once
// Small flag and number records of the settings stores: the batch marker and its end
// sound, a store's version number, the holder frame and transparency choices; and the
// record types under which frames are stored.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/four_cc.h"
#include "core/resource_file.h"

namespace vq {

// The family of stored frame records.
enum class FrameRecordFamily : std::uint8_t { EditedFrame, FrameSet };
// What the stored frames belong to.
enum class FrameSource : std::uint8_t { Reflective, Transparency, Holder };
// The record type of a frame; holder frame n >= 1 adds n to the code's first character.
[[nodiscard]] FourCC FrameRecordType(FrameRecordFamily family, FrameSource source,
                                     std::int16_t holderFrame);

bool SetBatchMarker(ResourceFile preferences);
bool ClearBatchMarker(ResourceFile preferences);
[[nodiscard]] bool HasBatchMarker(ResourceFile preferences);
// Present: no sound at the end of a batch.
[[nodiscard]] bool BatchSoundOff(ResourceFile preferences);
void SetBatchSoundOff(ResourceFile preferences, bool off);

// The batch number, the first 16 bits of the 4-byte 'NBat' record, becomes 0 and the other
// 16 bits stay; false, with nothing changed, when there is no such record.
bool ResetBatchNumber(ResourceFile preferences);
// The stored 'Over' block of a device of kind 2 (record 128) or 3 (129): a copy when it is
// longer than 3 bytes and its first int32 is 1, else nothing (always for other kinds).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> ReadStoredOverRecord(
    ResourceFile preferences, std::int32_t deviceKind);

bool WriteVersionNumber(ResourceFile store, std::int32_t version);
// 0 when absent.
[[nodiscard]] std::int32_t ReadVersionNumber(ResourceFile store);

// What the image source offers for the holder and transparency choices.
struct SourceUnits {
  bool holders = false;
  std::int16_t holderFrameCount = 0;
  bool transparencyUnit = false;
  bool reflective = false;
};
// Deletes every stored choice; stores the index while `use` is set.
bool SaveHolderFrameOption(ResourceFile device, bool use, std::int16_t holderFrame);
// The stored index limited to the source's frames (0 without one); a source without
// holders forgets the choice and gives false.
bool LoadHolderFrameOption(ResourceFile device, const SourceUnits& source,
                           std::int16_t* holderFrame);
bool SaveTransparencyOption(ResourceFile device, bool on);
// A source without a transparency unit forgets the choice (false); one with only that
// unit stores it (true); otherwise whether it was stored.
bool LoadTransparencyOption(ResourceFile device, const SourceUnits& source);

}  // namespace vq
