#pragma once
// The directory structure of a TIFF-based camera raw file: every image directory with its
// sub-directories, each field kept as its type, count and raw value bytes. Reading is
// bounded: offsets and counts are checked against the file, loops are refused and the
// number of directories and fields is limited, so a damaged file cannot stall or exhaust it.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/byte_source.h"
#include "formats/tiff_field.h"

namespace vq {

struct TiffEntry {
  std::uint16_t tag = 0;
  TiffFieldType type = TiffFieldType::None;
  std::uint32_t count = 0;
  std::vector<std::uint8_t> data;  // the values in the file's byte order
};

class TiffDirectory {
 public:
  TiffDirectory(std::vector<TiffEntry> entries, bool bigEndian);

  [[nodiscard]] const TiffEntry* Find(std::uint16_t tag) const;
  [[nodiscard]] bool Has(std::uint16_t tag) const { return Find(tag) != nullptr; }
  [[nodiscard]] std::uint32_t Count(std::uint16_t tag) const;
  // Value `index` of an integer field (byte, short, long, signed or not).
  [[nodiscard]] std::optional<std::uint32_t> Unsigned(std::uint16_t tag,
                                                      std::uint32_t index = 0) const;
  // Value `index` of any numeric field, rationals divided out; none for a zero denominator.
  [[nodiscard]] std::optional<double> Real(std::uint16_t tag, std::uint32_t index = 0) const;
  // All values of an integer or numeric field; empty when absent or of another kind.
  [[nodiscard]] std::vector<std::uint32_t> Unsigneds(std::uint16_t tag) const;
  [[nodiscard]] std::vector<double> Reals(std::uint16_t tag) const;
  // An ASCII field up to its first NUL, trailing blanks removed.
  [[nodiscard]] std::string Text(std::uint16_t tag) const;

 private:
  [[nodiscard]] std::uint32_t Read32(const std::uint8_t* p) const;
  [[nodiscard]] std::uint16_t Read16(const std::uint8_t* p) const;
  std::vector<TiffEntry> entries_;
  bool bigEndian_ = false;
};

enum class TiffStructureError : std::uint8_t { None, NotTiff, Damaged };

struct TiffStructure {
  bool bigEndian = false;
  // The main chain first, then every sub-directory after its parent's chain.
  std::vector<TiffDirectory> directories;
};

// Reads the header and the directories of a TIFF file, following the main chain and the
// SubIFDs fields.
[[nodiscard]] TiffStructureError ReadTiffStructure(ByteSource& source, TiffStructure& structure);

}  // namespace vq
