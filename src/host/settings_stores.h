#pragma once
// The two settings stores of a run: the application-wide preferences store and the store
// of the image source in use, both in the preferences folder and opened exclusively, so a
// store that another process holds fails to open. Their handles live in the state block.
// Also the records that the start pass keeps in them: the image source last used and the
// frame count that drives a multi-frame run.
#include <cstdint>
#include <optional>
#include <string>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "host/device_entry.h"

namespace vq {

inline constexpr FourCC kLastSourceRecordType = MakeFourCC("SCAN");
inline constexpr std::int32_t kLastSourceRecordId = 128;
inline constexpr FourCC kFrameCountRecordType = MakeFourCC("FCNT");
inline constexpr std::int32_t kFrameCountId = 16000;
inline constexpr std::int32_t kTransparencyFrameCountId = 17000;
inline constexpr const char* kFrameCountRecordName = "FrameCount";

// The file name of the store of `entry`; empty when its name could not be a file name.
[[nodiscard]] std::string DeviceStoreFileName(const DeviceEntry& entry);
// The entry of the selected image source, or null when the list holds none.
[[nodiscard]] const DeviceEntry* SelectedDeviceEntry();

// Open or create the store (null in the state block on failure). Opening the device store
// returns true when it could not be opened.
void OpenPreferencesStore();
void ClosePreferencesStore();
[[nodiscard]] bool OpenDeviceStore();
void CloseDeviceStore();

// Replaces 'SCAN' 128 with the selected source's entry (deleted when none is selected).
void SaveDeviceEntry();

// The next frame of a multi-frame run: the id of its frame record, and whether the run
// belongs to the transparency unit (record 17000 rather than 16000).
struct FrameCount {
  std::int32_t nextFrameId = 0;
  bool transparency = false;
};
[[nodiscard]] std::optional<FrameCount> ReadFrameCount(ResourceFile device);
[[nodiscard]] bool WriteFrameCount(ResourceFile device, const FrameCount& count);
// Deletes the first frame-count record; false when there was none.
bool DeleteFirstFrameCount(ResourceFile device);

}  // namespace vq
