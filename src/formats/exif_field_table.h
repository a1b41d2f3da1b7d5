#pragma once
// The 108 metadata fields that the light table, the print layout and the image information
// show, in their display order, and their filling from an image's tag entries.
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "formats/exif_metadata.h"

namespace vq {

inline constexpr std::uint16_t kPrintImPointerTag = 50341;
inline constexpr std::size_t kExifFieldCount = 108;

struct ExifFieldEntry {
  std::uint16_t tag = 0;            // main-directory tag, or the pointer tag of the row's directory
  std::uint16_t subTag = 0;         // the tag inside that directory; 0 for main-directory rows
  std::int16_t label = 0;           // string id of the row's label; 0 = none
  std::int16_t valueType = 0;       // TIFF field type as read (PrintIM rows: their preset kind)
  std::vector<std::uint8_t> value;  // empty when the image lacks the field
  std::int32_t valueLength = 0;     // bytes of the value
  std::uint32_t background = 0;     // row colour by group, red in the low byte
  bool shown = false;               // the image has the field
};

// A fresh copy of the table: no values, nothing shown.
[[nodiscard]] std::vector<ExifFieldEntry> GetExifFieldTable();

// Fills each row from the entries (main directory, or the sub-directory its tag points to)
// and marks the rows found. PrintIM rows stay empty: that block is not decoded.
void FillExifFields(const ExifMetadata& exif, std::span<ExifFieldEntry> rows);

// The same from an image file through its reader; false when no reader opens it.
[[nodiscard]] bool ReadExifFields(const std::filesystem::path& path,
                                  std::span<ExifFieldEntry> rows);

}  // namespace vq
