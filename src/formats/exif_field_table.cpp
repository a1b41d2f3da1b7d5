/*
 * Expands a compact constant table into display rows and fills those rows from an image's tag
 * entries. A row's tag picks the directory to search: a pointer tag means the sub-directory it
 * leads to, and other tags are looked up in the main directory themselves. Callers take a fresh
 * table first and then fill it, either from metadata they already hold or from a file that is
 * opened for the purpose.
 */
#include "formats/exif_field_table.h"

#include <array>

#include "formats/image_reader_factory.h"

namespace vq {
namespace {

// The low byte is red, so 0xE0FFFF is red FF, green FF, blue E0, a pale yellow. The others come
// out as pale green, pale blue and pale cyan.
constexpr std::uint32_t kMainColour = 0xE0FFFF;
constexpr std::uint32_t kExifColour = 0xE0FFE0;
constexpr std::uint32_t kGpsColour = 0xFFE0E0;
constexpr std::uint32_t kPrintImColour = 0xFFFFE0;

// The constant part of a display row. presetType becomes the row's valueType and stays there
// unless a value is found, whose own type then replaces it.
struct Row {
  std::uint16_t tag;
  std::uint16_t subTag;
  std::int16_t label;
  std::int16_t presetType;
};

// The order here is the order of the rows on display. The array length is fixed by kExifFieldCount
// (16 main, 43 EXIF, 27 GPS and 22 PrintIM rows make 108): a surplus row does not compile, but a
// missing one leaves an all-zero row at the end, so change the constant together with the rows.
constexpr std::array<Row, kExifFieldCount> kRows = {{
    // Main directory.
    {256, 0, 8002, 0},
    {257, 0, 8003, 0},
    {258, 0, 8004, 0},
    {259, 0, 8005, 0},
    {262, 0, 8124, 0},
    {270, 0, 8006, 0},
    {271, 0, 8088, 0},
    {272, 0, 8089, 0},
    {277, 0, 8007, 0},
    {282, 0, 8008, 0},
    {283, 0, 8009, 0},
    {296, 0, 8010, 0},
    {305, 0, 8099, 0},
    {306, 0, 8100, 0},
    {269, 0, 8011, 0},
    {315, 0, 8012, 0},
    // EXIF directory.
    {kExifPointerTag, 33434, 8013, 0},
    {kExifPointerTag, 33437, 8014, 0},
    {kExifPointerTag, 34850, 8015, 0},
    {kExifPointerTag, 34852, 8016, 0},
    {kExifPointerTag, 34855, 8017, 0},
    {kExifPointerTag, 34856, 8018, 0},
    {kExifPointerTag, 36864, 8019, 0},
    {kExifPointerTag, 36867, 8020, 0},
    {kExifPointerTag, 36868, 8021, 0},
    {kExifPointerTag, 37121, 8022, 0},
    {kExifPointerTag, 37122, 8023, 0},
    {kExifPointerTag, 37377, 8024, 0},
    {kExifPointerTag, 37378, 8025, 0},
    {kExifPointerTag, 37379, 8026, 0},
    {kExifPointerTag, 37380, 8027, 0},
    {kExifPointerTag, 37381, 8028, 0},
    {kExifPointerTag, 37382, 8029, 0},
    {kExifPointerTag, 37383, 8030, 0},
    {kExifPointerTag, 37384, 8031, 0},
    {kExifPointerTag, 37385, 8032, 0},
    {kExifPointerTag, 37386, 8033, 0},
    {kExifPointerTag, 37500, 8034, 0},
    {kExifPointerTag, 37510, 8035, 0},
    {kExifPointerTag, 37520, 8036, 0},
    {kExifPointerTag, 37521, 8037, 0},
    {kExifPointerTag, 37522, 8038, 0},
    {kExifPointerTag, 40960, 8039, 0},
    {kExifPointerTag, 40961, 8040, 0},
    {kExifPointerTag, 40962, 8041, 0},
    {kExifPointerTag, 40963, 8042, 0},
    {kExifPointerTag, 40964, 8043, 0},
    {kExifPointerTag, 40965, 8044, 0},
    {kExifPointerTag, 41483, 8045, 0},
    {kExifPointerTag, 41484, 8046, 0},
    {kExifPointerTag, 41486, 8047, 0},
    {kExifPointerTag, 41487, 8048, 0},
    {kExifPointerTag, 41488, 8049, 0},
    {kExifPointerTag, 41492, 8050, 0},
    {kExifPointerTag, 41493, 8051, 0},
    {kExifPointerTag, 41495, 8052, 0},
    {kExifPointerTag, 41728, 8053, 0},
    {kExifPointerTag, 41729, 8054, 0},
    {kExifPointerTag, 41730, 8055, 0},
    // GPS directory: sub-tags 0 to 26.
    {kGpsPointerTag, 0, 8056, 0},
    {kGpsPointerTag, 1, 8057, 0},
    {kGpsPointerTag, 2, 8058, 0},
    {kGpsPointerTag, 3, 8059, 0},
    {kGpsPointerTag, 4, 8060, 0},
    {kGpsPointerTag, 5, 8061, 0},
    {kGpsPointerTag, 6, 8062, 0},
    {kGpsPointerTag, 7, 8063, 0},
    {kGpsPointerTag, 8, 8064, 0},
    {kGpsPointerTag, 9, 8065, 0},
    {kGpsPointerTag, 10, 8066, 0},
    {kGpsPointerTag, 11, 8067, 0},
    {kGpsPointerTag, 12, 8068, 0},
    {kGpsPointerTag, 13, 8069, 0},
    {kGpsPointerTag, 14, 8070, 0},
    {kGpsPointerTag, 15, 8071, 0},
    {kGpsPointerTag, 16, 8072, 0},
    {kGpsPointerTag, 17, 8073, 0},
    {kGpsPointerTag, 18, 8074, 0},
    {kGpsPointerTag, 19, 8075, 0},
    {kGpsPointerTag, 20, 8076, 0},
    {kGpsPointerTag, 21, 8077, 0},
    {kGpsPointerTag, 22, 8078, 0},
    {kGpsPointerTag, 23, 8079, 0},
    {kGpsPointerTag, 24, 8080, 0},
    {kGpsPointerTag, 25, 8081, 0},
    {kGpsPointerTag, 26, 8082, 0},
    // PrintIM block, with the preset kind of each value.
    {kPrintImPointerTag, 0, 0, 0},
    {kPrintImPointerTag, 65535, 8168, 2},
    {kPrintImPointerTag, 1, 8148, 7},
    {kPrintImPointerTag, 2, 8149, 4},
    {kPrintImPointerTag, 3, 8150, 10},
    {kPrintImPointerTag, 7, 8151, 4},
    {kPrintImPointerTag, 8, 8152, 4},
    {kPrintImPointerTag, 9, 8153, 4},
    {kPrintImPointerTag, 10, 8154, 4},
    {kPrintImPointerTag, 11, 8155, 4},
    {kPrintImPointerTag, 12, 8156, 7},
    {kPrintImPointerTag, 13, 8157, 7},
    {kPrintImPointerTag, 14, 8158, 7},
    {kPrintImPointerTag, 256, 8159, 7},
    {kPrintImPointerTag, 257, 8160, 7},
    {kPrintImPointerTag, 258, 8161, 7},
    {kPrintImPointerTag, 259, 8162, 7},
    {kPrintImPointerTag, 260, 8163, 7},
    {kPrintImPointerTag, 261, 8164, 7},
    {kPrintImPointerTag, 262, 8165, 7},
    {kPrintImPointerTag, 263, 8166, 7},
    {kPrintImPointerTag, 272, 8167, 7},
}};

// Main-directory rows carry their own tag rather than a pointer tag, so they all reach the
// default.
std::uint32_t ColourOf(std::uint16_t tag) {
  switch (tag) {
    case kExifPointerTag:
      return kExifColour;
    case kGpsPointerTag:
      return kGpsColour;
    case kPrintImPointerTag:
      return kPrintImColour;
    default:
      return kMainColour;
  }
}

}  // namespace

std::vector<ExifFieldEntry> GetExifFieldTable() {
  std::vector<ExifFieldEntry> table(kRows.size());
  for (std::size_t i = 0; i < kRows.size(); ++i) {
    table[i].tag = kRows[i].tag;
    table[i].subTag = kRows[i].subTag;
    table[i].label = kRows[i].label;
    table[i].valueType = kRows[i].presetType;
    table[i].background = ColourOf(kRows[i].tag);
  }
  return table;
}

// Rows without a matching entry are left as they were, not cleared. Pass a fresh table for each
// image, or values of the previous one remain on show.
void FillExifFields(const ExifMetadata& exif, std::span<ExifFieldEntry> rows) {
  for (ExifFieldEntry& row : rows) {
    const ExifEntry* entry = nullptr;
    // The row {kGpsPointerTag, 2} searches the GPS directory for tag 2, while {256, 0} searches
    // the main directory for tag 256 and ignores the sub-tag.
    switch (row.tag) {
      case kExifPointerTag:
        entry = exif.Find(ExifDirectory::Exif, row.subTag);
        break;
      case kGpsPointerTag:
        entry = exif.Find(ExifDirectory::Gps, row.subTag);
        break;
      // This case keeps PrintIM rows out of the default, which would look up the pointer tag
      // itself in the main directory and put the same raw block into all 22 rows.
      case kPrintImPointerTag:
        break;
      default:
        entry = exif.Find(ExifDirectory::Main, row.tag);
        break;
    }
    if (entry == nullptr) continue;
    // The bytes are a copy in machine order, so the rows stay valid after the metadata is gone.
    row.value = entry->data;
    row.valueLength = static_cast<std::int32_t>(entry->data.size());
    row.valueType = static_cast<std::int16_t>(entry->type);
    row.shown = true;
  }
}

bool ReadExifFields(const std::filesystem::path& path, std::span<ExifFieldEntry> rows) {
  // A failed open becomes a null reader here, so both kinds of failure meet in the one test below.
  const std::unique_ptr<ImageReader> reader = OpenImageFile(path).ValueOr(nullptr);
  ImageInfo info;
  // ReadInfo has to succeed before the reader's entries are used. On false the rows are untouched;
  // true says only that the image was read, and it may still have none of the fields.
  if (!reader || !reader->ReadInfo(info).IsOk()) return false;
  FillExifFields(reader->Exif(), rows);
  return true;
}

}  // namespace vq
