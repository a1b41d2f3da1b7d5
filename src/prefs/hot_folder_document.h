#pragma once
// The hot-folder document: root "TintdepotPreferences" with a count and one entry per hot
// folder, in the record form exchanged with the companion dialog library.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "prefs/xml_document.h"

namespace vq {

struct HotFolderRecord {
  char name[256];
  std::uint8_t isActive;
  char inputFolder[260];
  char outputFolder[260];
  char archiveFolder[260];  // empty: none
  char errorFolder[260];    // empty: none
  std::uint8_t reserved1297[3];
  std::int32_t settingId;  // 'Set1' record id; 0 none
  std::uint8_t applyImageAuto;
  std::uint8_t cropToScanFrame;
  std::int16_t imageSizeMode;
  std::int16_t outputFormat;  // 1 JPEG, 2 JPEG 2000, any other TIFF
  std::uint16_t jpegVersion;
  std::uint16_t jpegQuality;
  std::uint8_t jpegBaseline;
  std::uint8_t jpegOptimizeCoding;
  std::uint8_t jpegProgressive;
  std::uint8_t reserved1317[3];
  std::uint16_t jpeg2000Version;
  std::uint8_t jpeg2000Lossless;
  std::uint8_t reserved1323;
  std::int32_t jpeg2000Mode;
  std::uint16_t jpeg2000Quality;
  std::uint8_t reserved1330[2];
  std::int32_t jpeg2000Ratio;
  std::int32_t jpeg2000FileSizeKb;
  std::uint8_t preferOriginalAsOutputFormat;
  std::uint8_t reserved1341[3];
  std::int32_t optionId;  // 'SOpt' record id; 0 none
  // Set by the companion library and handed back to it unchanged; not in the document.
  std::uint8_t companionFlags[2];
  std::uint8_t reserved1350[2];
};
static_assert(sizeof(HotFolderRecord) == 1352);
static_assert(offsetof(HotFolderRecord, isActive) == 256 &&
              offsetof(HotFolderRecord, errorFolder) == 1037 &&
              offsetof(HotFolderRecord, settingId) == 1300 &&
              offsetof(HotFolderRecord, applyImageAuto) == 1304 &&
              offsetof(HotFolderRecord, imageSizeMode) == 1306 &&
              offsetof(HotFolderRecord, outputFormat) == 1308 &&
              offsetof(HotFolderRecord, jpegVersion) == 1310 &&
              offsetof(HotFolderRecord, jpegBaseline) == 1314 &&
              offsetof(HotFolderRecord, jpeg2000Version) == 1320 &&
              offsetof(HotFolderRecord, jpeg2000Mode) == 1324 &&
              offsetof(HotFolderRecord, jpeg2000Quality) == 1328 &&
              offsetof(HotFolderRecord, jpeg2000Ratio) == 1332 &&
              offsetof(HotFolderRecord, jpeg2000FileSizeKb) == 1336 &&
              offsetof(HotFolderRecord, preferOriginalAsOutputFormat) == 1340 &&
              offsetof(HotFolderRecord, optionId) == 1344 &&
              offsetof(HotFolderRecord, companionFlags) == 1348);

// The root holds at most this many children, so no document holds more entries; a larger
// count is cut to it.
inline constexpr std::int32_t kMaxHotFolders = static_cast<std::int32_t>(kMaxXmlChildren);

// Null records: only the root; a count of 0 or less: the root and the count.
Status WriteHotFolderDocument(PrefXmlDocument& document, const HotFolderRecord* records,
                              std::int32_t count);
// The records of the document, zeroed where an entry is missing; empty when it holds none.
[[nodiscard]] std::vector<HotFolderRecord> ReadHotFolderDocument(const PrefXmlDocument& document);

}  // namespace vq
