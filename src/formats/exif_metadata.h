#pragma once
// The tag entries of an image's TIFF/EXIF structure: the main directory with its EXIF and
// GPS sub-directories, and the maker note when it is a tag directory. Values are held in
// machine byte order, so readers and writers share one container.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tiff_field.h"

namespace vq {

enum class ExifDirectory : std::uint8_t { Main, Exif, Gps, MakerNote };

inline constexpr std::uint16_t kExifPointerTag = 34665;
inline constexpr std::uint16_t kGpsPointerTag = 34853;
inline constexpr std::uint16_t kMakerNoteTag = 37500;
inline constexpr std::uint16_t kOrientationTag = 274;
inline constexpr std::uint16_t kImageDescriptionTag = 270;
inline constexpr std::uint16_t kXResolutionTag = 282;
inline constexpr std::uint16_t kYResolutionTag = 283;
inline constexpr std::uint16_t kResolutionUnitTag = 296;

struct ExifEntry {
  ExifDirectory directory = ExifDirectory::Main;
  std::uint16_t tag = 0;
  TiffFieldType type = TiffFieldType::None;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> data;  // count values of the type, machine byte order
};

// A tag directory written out: the block and where the main directory's link to a next
// directory lies in it (4 zero bytes, for a writer that appends one).
struct SerializedTagDirectory {
  std::vector<std::uint8_t> bytes;
  std::uint32_t nextDirectoryLink = 0;
};

class ExifMetadata {
 public:
  // Entries of the main, EXIF and GPS directories together; the maker note has its own cap.
  static constexpr std::size_t kMaxEntries = 150;
  static constexpr std::int32_t kTagNotFound = 5;

  // Reads a TIFF-structured block ("II*\0" or "MM\0*" and its directories), as a JPEG's
  // EXIF segment holds after "Exif\0\0" or as a TIFF file starts. Entries whose values lie
  // outside the block are skipped. False when the block has no valid header.
  [[nodiscard]] bool ReadTiffBlock(std::span<const std::uint8_t> block);
  // The same after the "Exif\0\0" prefix of an APP1 segment.
  [[nodiscard]] bool ReadExifSegment(std::span<const std::uint8_t> segment);
  // The same from a source read piece by piece (a TIFF file whose directories may lie
  // anywhere); `read` copies bytes at an offset and says whether all were there.
  using ReadAt = std::function<bool(std::uint64_t offset, std::span<std::uint8_t> dest)>;
  [[nodiscard]] bool ReadTiffStream(const ReadAt& read, std::uint64_t size);

  [[nodiscard]] const ExifEntry* Find(ExifDirectory directory, std::uint16_t tag) const;
  [[nodiscard]] bool Has(ExifDirectory directory, std::uint16_t tag) const {
    return Find(directory, tag) != nullptr;
  }
  // Value `index` of a numeric entry as a double (rationals divided out).
  [[nodiscard]] std::optional<double> Number(ExifDirectory directory, std::uint16_t tag,
                                             std::uint32_t index = 0) const;
  [[nodiscard]] std::string Text(ExifDirectory directory, std::uint16_t tag,
                                 TagTextStyle style = {}) const;

  [[nodiscard]] std::span<const ExifEntry> Entries() const { return entries_; }
  [[nodiscard]] bool Empty() const { return entries_.empty(); }
  // The byte order of the block read last ("MM").
  [[nodiscard]] bool SourceBigEndian() const { return sourceBigEndian_; }

  // Adds or replaces an entry; `data` holds count values in machine order. False when the
  // data does not match the type and count, or the container is full.
  [[nodiscard]] bool AddExifTag(ExifDirectory directory, std::uint16_t tag, TiffFieldType type,
                                std::uint32_t count, std::span<const std::uint8_t> data);
  [[nodiscard]] bool SetStringTag(std::uint16_t tag, std::string_view text);
  // Clears the entry with the tag in any directory; kTagNotFound when there is none, else 0.
  [[nodiscard]] std::int32_t RemoveTag(std::uint16_t tag);

  // A TIFF-structured block ("II" or "MM", 42, first directory at 8) of the main directory
  // and the EXIF and GPS sub-directories (with their pointers), entries sorted by tag and
  // values after each directory at even offsets. Offsets count from `baseOffset`, the
  // block's position where it will be stored. Maker-note entries go only as the note's bytes.
  [[nodiscard]] SerializedTagDirectory SerializeTagDirectory(bool bigEndian,
                                                             std::uint32_t baseOffset = 0) const;

 private:
  struct Reading;
  void ReadDirectory(Reading& reading, std::uint64_t offset, ExifDirectory directory, int depth);
  void ReadMakerNote(Reading& reading, const ExifEntry& note, std::uint64_t valueOffset);
  [[nodiscard]] std::size_t CountOutsideMakerNote() const;

  std::vector<ExifEntry> entries_;
  bool sourceBigEndian_ = false;
};

}  // namespace vq
