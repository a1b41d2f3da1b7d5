#pragma once
// Where IPTC data is kept: as an 'IPTF' record of a settings store, under the id that the
// frame names, and in the preset file, which remembers the data of every edited image by
// its file name and finds it again while the file keeps its time and size.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"
#include "jobs/iptc/iptc_stream.h"

namespace vq {

inline constexpr FourCC kIptcRecordType = MakeFourCC("IPTF");
inline constexpr const char* kIptcPresetFileName = "QZ_IPTC.prf";
// Ids of a settings store's records; the frame's id is below the first while it has none.
inline constexpr std::int32_t kFirstIptcStoreId = 128;
inline constexpr std::int32_t kIptcIdLimit = 65535;  // ids stay below it
// The preset file keeps at most this many entries; the oldest makes room for a new one.
inline constexpr int kMostIptcPresets = 980;

// One entry of the preset file, followed by its stream. Times are file times, split in
// halves so that the record keeps its packed layout.
struct IptcPresetHeader {
  std::int32_t version;             // 1
  std::uint32_t writtenTime[2];     // local time of writing: low, high
  char imagePath[256];              // zero-terminated
  std::uint32_t imageWriteTime[2];  // low, high
  std::uint32_t imageSizeHigh;
  std::uint32_t imageSizeLow;
  std::int32_t streamLength;
};
static_assert(sizeof(IptcPresetHeader) == 288);
static_assert(offsetof(IptcPresetHeader, writtenTime) == 4 &&
              offsetof(IptcPresetHeader, imagePath) == 12 &&
              offsetof(IptcPresetHeader, imageWriteTime) == 268 &&
              offsetof(IptcPresetHeader, imageSizeHigh) == 276 &&
              offsetof(IptcPresetHeader, imageSizeLow) == 280 &&
              offsetof(IptcPresetHeader, streamLength) == 284);
inline constexpr std::int32_t kIptcPresetVersion = 1;

// The stream of the store's record `recordId`; empty when the id names none.
[[nodiscard]] IptcStream ReadIptcFromStore(ResourceFile store, std::int32_t recordId);
// Stores the stream under `recordId`; an id below the first gets the first free one.
// The record is replaced in one step: a failure keeps the old data.
[[nodiscard]] Status WriteIptcToStore(ResourceFile store, std::int32_t& recordId,
                                      std::span<const std::uint8_t> stream);

// The image's name with its extension, without drive and folder, cut to fit a record name
// field (the name loses its end first, then the extension).
[[nodiscard]] std::string MakeIptcPresetKey(const std::string& imagePath);
// The id of the image's entry whose time and size are the file's; 0 when there is none.
[[nodiscard]] std::int32_t FindIptcPresetEntry(ResourceFile presets, const std::string& imagePath);
// Deletes the entry written longest ago.
[[nodiscard]] Status EvictOldestIptcPreset(ResourceFile presets);
[[nodiscard]] IptcStream ReadIptcFromPresets(ResourceFile presets, const std::string& imagePath);
// Replaces the image's entry; the image file must exist.
[[nodiscard]] Status WriteIptcToPresets(ResourceFile presets, const std::string& imagePath,
                                        std::span<const std::uint8_t> stream);

// The same on the preset file at `presetFile`; reading never creates it.
[[nodiscard]] IptcStream ReadIptcFromPresetFile(const std::string& presetFile,
                                                const std::string& imagePath);
[[nodiscard]] Status WriteIptcToPresetFile(const std::string& presetFile,
                                           const std::string& imagePath,
                                           std::span<const std::uint8_t> stream);

}  // namespace vq
