#pragma once
// Album files and light-table files: a record store holding one record 'LTLT' 129, an
// array of 820-byte entries, each one thumbnail's place, caption, mark and pending
// orientation change. An album is a folder of the albums folder holding its images and the
// album file "info.alb"; a light-table file is the same store anywhere.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/four_cc.h"
#include "core/status.h"

namespace vq {

inline constexpr FourCC kLightTableEntriesRecordType = MakeFourCC("LTLT");
inline constexpr std::int32_t kLightTableEntriesRecordId = 129;
inline constexpr char kAlbumFileName[] = "info.alb";
inline constexpr std::size_t kEntryTextBytes = 256;
inline constexpr std::int32_t kMarkedMark = 3;
inline constexpr std::int32_t kRawCacheProcessed = 1;

// One entry as stored, little-endian. Texts are zero-terminated within their field; a
// field without its zero is read as empty.
struct LightTableEntry {
  std::int32_t thumbRect[4];  // left, top, right, bottom in the canvas of the pane that wrote it
  std::int32_t cellRect[4];
  std::uint8_t hasImage;
  char path[kEntryTextBytes];
  char displayPath[kEntryTextBytes];  // an export writes its target path here
  std::uint8_t reserved545[3];
  std::int32_t mark;
  char caption[kEntryTextBytes];
  std::uint8_t selected;
  std::uint8_t quarterTurn;
  std::uint8_t flipHorizontal;
  std::uint8_t flipVertical;
  std::uint8_t hidden;
  std::uint8_t reserved813[3];
  std::int32_t rawCacheState;
};
static_assert(sizeof(LightTableEntry) == 820);
static_assert(offsetof(LightTableEntry, cellRect) == 16 &&
              offsetof(LightTableEntry, hasImage) == 32 && offsetof(LightTableEntry, path) == 33 &&
              offsetof(LightTableEntry, displayPath) == 289 &&
              offsetof(LightTableEntry, mark) == 548 && offsetof(LightTableEntry, caption) == 552 &&
              offsetof(LightTableEntry, selected) == 808 &&
              offsetof(LightTableEntry, quarterTurn) == 809 &&
              offsetof(LightTableEntry, flipHorizontal) == 810 &&
              offsetof(LightTableEntry, flipVertical) == 811 &&
              offsetof(LightTableEntry, hidden) == 812 &&
              offsetof(LightTableEntry, rawCacheState) == 816);

// Text fields are read with TerminatedText and set with SetTextField (light_table_records.h).

// The entries of a record's bytes; nothing unless the size is a whole number of entries.
[[nodiscard]] std::optional<std::vector<LightTableEntry>> DecodeLightTableEntries(
    std::span<const std::uint8_t> bytes);

// The whole file for the entries: a store with the one record, or no bytes at all for no
// entries (which reads back as an empty store).
[[nodiscard]] std::vector<std::uint8_t> EncodeLightTableFile(
    std::span<const LightTableEntry> entries);
// Replaces the file whole: the new file is written beside it and renamed over it, so a
// failed write keeps the old file.
Status WriteLightTableFile(const std::string& path, std::span<const LightTableEntry> entries);
// The entries of a file. An empty file, or a store without the record, has none; nothing
// when the file is missing, unreadable or its record is damaged.
[[nodiscard]] std::optional<std::vector<LightTableEntry>> ReadLightTableFile(
    const std::string& path);

// The album file's path: the albums folder (ending in a backslash), the album, "info.alb".
// False for a name that is not a plain folder name: a stored or typed name never reaches
// another folder.
[[nodiscard]] bool AlbumFilePathIn(const std::string& albumsFolder, const std::string& album,
                                   std::string* path);

// The caption (IPTC 2:120) of an IPTC block: at most its first 255 characters; nothing
// when the block has none.
[[nodiscard]] std::optional<std::string> IptcCaption(std::span<const std::uint8_t> iptc);
// The caption dataset for a text (cut to 255 characters), ready to merge.
[[nodiscard]] std::vector<std::uint8_t> CaptionDataset(std::string_view text);

}  // namespace vq
