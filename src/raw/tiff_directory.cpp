/*
 * Reads a TIFF header and walks its directories into a flat list, then answers typed queries on
 * the fields. ReadTiffStructure finds the byte order and feeds directory offsets to one
 * DirectoryReader, which copies each field's bytes without converting them. The resulting
 * TiffDirectory decodes values only when asked, so it carries the byte order with it.
 * Sub-directory offsets are themselves obtained through such a query and queued until the current
 * chain ends.
 */
#include "raw/tiff_directory.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <deque>
#include <set>

#include "core/byte_order.h"

namespace vq {
namespace {

constexpr std::uint16_t kSubDirectoriesTag = 330;
constexpr std::uint16_t kTiffMagic = 42;
constexpr std::uint16_t kIfdType = 13;
constexpr std::size_t kMaxDirectories = 64;
constexpr std::uint16_t kMaxEntries = 1024;
constexpr std::uint32_t kMaxFieldBytes = 16u << 20;  // larger fields (tables, offsets) are absurd
// All fields of all directories together: many fields may point at the same large block.
constexpr std::uint64_t kMaxTotalFieldBytes = 64u << 20;
// A value of up to four bytes sits in the entry itself, in the place where a larger one has its
// offset.
constexpr std::size_t kInlineBytes = 4;
constexpr std::size_t kEntryBytes = 12;

bool IsSigned(TiffFieldType type) {
  return type == TiffFieldType::SByte || type == TiffFieldType::SShort ||
         type == TiffFieldType::SLong || type == TiffFieldType::SRational;
}

// One reader must serve the whole file, because the running total of field bytes is what bounds
// all directories together.
class DirectoryReader {
 public:
  DirectoryReader(ByteSource& source, bool bigEndian) : source_(source), bigEndian_(bigEndian) {}

  [[nodiscard]] std::optional<std::uint32_t> Read32(std::uint64_t offset) {
    std::array<std::uint8_t, 4> b{};
    if (!source_.ReadExact(offset, b)) return std::nullopt;
    return ReadOrdered32(b.data(), bigEndian_);
  }
  [[nodiscard]] std::optional<std::uint16_t> Read16(std::uint64_t offset) {
    std::array<std::uint8_t, 2> b{};
    if (!source_.ReadExact(offset, b)) return std::nullopt;
    return ReadOrdered16(b.data(), bigEndian_);
  }

  // One directory at `offset`; the offset of the next in `next` (0 at the end).
  [[nodiscard]] bool ReadDirectory(std::uint32_t offset, std::vector<TiffEntry>& entries,
                                   std::uint32_t& next) {
    // A directory is a 2-byte count, 12-byte entries and a 4-byte link: at offset 8 with 3
    // entries, the entries start at 10, 22 and 34 and the link is at 46. The sums are made in 64
    // bits, so an offset near the 32-bit limit does not wrap.
    const auto count = Read16(offset);
    if (!count || *count > kMaxEntries) return false;
    for (std::uint32_t i = 0; i < *count; ++i) {
      TiffEntry entry;
      if (!ReadEntry(offset + 2ull + i * kEntryBytes, entry)) return false;
      // ReadEntry reports success for an unknown field type but leaves the entry's type at None,
      // which is the sign to drop it here.
      if (entry.type != TiffFieldType::None) entries.push_back(std::move(entry));
    }
    const auto nextOffset = Read32(offset + 2ull + *count * kEntryBytes);
    next = nextOffset.value_or(0);  // a missing link simply ends the chain
    return true;
  }

 private:
  [[nodiscard]] bool ReadEntry(std::uint64_t at, TiffEntry& entry) {
    std::array<std::uint8_t, kEntryBytes> raw{};
    if (!source_.ReadExact(at, raw)) return false;
    const auto tag = Read16(at);
    const auto type = Read16(at + 2);
    const auto count = Read32(at + 4);
    if (!tag || !type || !count) return false;
    // Directory offsets are read as the longs they are.
    const std::uint16_t fieldType =
        *type == kIfdType ? static_cast<std::uint16_t>(TiffFieldType::Long) : *type;
    const std::size_t unit = TiffFieldSize(fieldType);
    if (unit == 0) return true;  // unknown types are skipped, as readers must
    // The 64-bit product keeps a huge count from wrapping to a small size that would pass the
    // limit below.
    const std::uint64_t bytes = std::uint64_t{unit} * *count;
    if (bytes > kMaxFieldBytes) return false;
    entry.tag = *tag;
    entry.type = static_cast<TiffFieldType>(fieldType);
    entry.count = *count;
    if (bytes <= kInlineBytes) {
      // The value field starts at byte 8 and is filled from its front in either byte order, so one
      // Short occupies bytes 8 and 9. A count of 0 gives an entry that is present but has no data.
      entry.data.assign(raw.begin() + 8, raw.begin() + 8 + static_cast<std::ptrdiff_t>(bytes));
      return true;
    }
    const auto valueOffset = Read32(at + 8);
    if (!valueOffset) return false;
    // Counted before the block is read, so a field that exceeds the total is refused without
    // fetching it.
    totalBytes_ += bytes;
    if (totalBytes_ > kMaxTotalFieldBytes) return false;
    entry.data = source_.ReadBlock(*valueOffset, bytes);
    // More than four bytes were requested here, so an empty block means that the read failed.
    return !entry.data.empty();
  }

  ByteSource& source_;
  bool bigEndian_;
  std::uint64_t totalBytes_ = 0;
};

}  // namespace

TiffDirectory::TiffDirectory(std::vector<TiffEntry> entries, bool bigEndian)
    : entries_(std::move(entries)), bigEndian_(bigEndian) {}

// The first entry wins when a tag occurs twice. The pointer refers into this directory's own
// entries and is valid only as long as they are.
const TiffEntry* TiffDirectory::Find(std::uint16_t tag) const {
  for (const auto& entry : entries_) {
    if (entry.tag == tag) return &entry;
  }
  return nullptr;
}

std::uint32_t TiffDirectory::Count(std::uint16_t tag) const {
  const TiffEntry* entry = Find(tag);
  return entry ? entry->count : 0;
}

std::uint16_t TiffDirectory::Read16(const std::uint8_t* p) const {
  return ReadOrdered16(p, bigEndian_);
}

std::uint32_t TiffDirectory::Read32(const std::uint8_t* p) const {
  return ReadOrdered32(p, bigEndian_);
}

// Signed types come back as their raw bits without sign extension: an SByte of -1 gives 255 and an
// SShort of -1 gives 65535. Real keeps the sign. Only the index is checked against the count, so
// an entry's data must hold all `count` values.
std::optional<std::uint32_t> TiffDirectory::Unsigned(std::uint16_t tag, std::uint32_t index) const {
  const TiffEntry* entry = Find(tag);
  if (entry == nullptr || index >= entry->count) return std::nullopt;
  const std::uint8_t* p = entry->data.data();
  switch (entry->type) {
    case TiffFieldType::Byte:
    case TiffFieldType::SByte:
    case TiffFieldType::Undefined:
      return p[index];
    case TiffFieldType::Short:
    case TiffFieldType::SShort:
      return Read16(p + 2 * std::size_t{index});
    case TiffFieldType::Long:
    case TiffFieldType::SLong:
      return Read32(p + 4 * std::size_t{index});
    default:
      return std::nullopt;
  }
}

std::optional<double> TiffDirectory::Real(std::uint16_t tag, std::uint32_t index) const {
  const TiffEntry* entry = Find(tag);
  if (entry == nullptr || index >= entry->count) return std::nullopt;
  const std::uint8_t* p = entry->data.data();
  const bool isSigned = IsSigned(entry->type);
  switch (entry->type) {
    case TiffFieldType::Rational:
    case TiffFieldType::SRational: {
      const std::uint32_t n = Read32(p + 8 * std::size_t{index});
      const std::uint32_t d = Read32(p + 8 * std::size_t{index} + 4);
      if (d == 0) return std::nullopt;
      // Both halves are reinterpreted as signed before dividing: 0xFFFFFFFF over 2 gives -0.5 for
      // an SRational, but about 2147483647.5 for a Rational.
      return isSigned
                 ? static_cast<double>(static_cast<std::int32_t>(n)) / static_cast<std::int32_t>(d)
                 : static_cast<double>(n) / d;
    }
    case TiffFieldType::Float:
      return static_cast<double>(std::bit_cast<float>(Read32(p + 4 * std::size_t{index})));
    case TiffFieldType::Double: {
      // Read32 orders the bytes within each half; the offsets order the halves, as the high one
      // comes first only in a big-endian file.
      const std::uint64_t hi = Read32(p + 8 * std::size_t{index} + (bigEndian_ ? 0 : 4));
      const std::uint64_t lo = Read32(p + 8 * std::size_t{index} + (bigEndian_ ? 4 : 0));
      return std::bit_cast<double>(hi << 32 | lo);
    }
    case TiffFieldType::SByte:
      return static_cast<double>(static_cast<std::int8_t>(p[index]));
    case TiffFieldType::SShort:
      return static_cast<double>(static_cast<std::int16_t>(Read16(p + 2 * std::size_t{index})));
    case TiffFieldType::SLong:
      return static_cast<double>(static_cast<std::int32_t>(Read32(p + 4 * std::size_t{index})));
    // The unsigned integer types and Undefined need no sign, so Unsigned decodes them; it yields
    // nothing for text.
    default: {
      const auto value = Unsigned(tag, index);
      if (!value) return std::nullopt;
      return static_cast<double>(*value);
    }
  }
}

// All or nothing: one value that cannot be decoded empties the whole list, so a caller does not
// get a shortened one.
std::vector<std::uint32_t> TiffDirectory::Unsigneds(std::uint16_t tag) const {
  std::vector<std::uint32_t> values;
  const std::uint32_t count = Count(tag);
  values.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto value = Unsigned(tag, i);
    if (!value) return {};
    values.push_back(*value);
  }
  return values;
}

std::vector<double> TiffDirectory::Reals(std::uint16_t tag) const {
  std::vector<double> values;
  const std::uint32_t count = Count(tag);
  values.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const auto value = Real(tag, i);
    if (!value) return {};
    values.push_back(*value);
  }
  return values;
}

std::string TiffDirectory::Text(std::uint16_t tag) const {
  const TiffEntry* entry = Find(tag);
  if (entry == nullptr ||
      (entry->type != TiffFieldType::Ascii && entry->type != TiffFieldType::Byte))
    return {};
  // Without a NUL the search ends at the end of the data, and the whole field is taken.
  std::string text(entry->data.begin(),
                   std::find(entry->data.begin(), entry->data.end(), std::uint8_t{0}));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Directories are appended, and both the limit and the check for a first directory look at the
// list's size, so `structure` should come in with an empty list. After a Damaged result it may
// still hold the directories read so far.
TiffStructureError ReadTiffStructure(ByteSource& source, TiffStructure& structure) {
  std::array<std::uint8_t, 4> head{};
  if (!source.ReadExact(0, head)) return TiffStructureError::NotTiff;
  if (head[0] == 'I' && head[1] == 'I') {
    structure.bigEndian = false;
  } else if (head[0] == 'M' && head[1] == 'M') {
    structure.bigEndian = true;
  } else {
    return TiffStructureError::NotTiff;
  }
  DirectoryReader reader(source, structure.bigEndian);
  // A failed read gives an empty optional, which also differs from the magic number and so ends as
  // NotTiff.
  if (reader.Read16(2) != kTiffMagic) return TiffStructureError::NotTiff;
  const auto first = reader.Read32(4);
  if (!first || *first == 0) return TiffStructureError::Damaged;

  // Shared by all chains, so a directory reached both by a link and as a sub-directory is read
  // once.
  std::set<std::uint32_t> seen;
  std::deque<std::uint32_t> pending{*first};
  while (!pending.empty()) {
    std::uint32_t offset = pending.front();
    pending.pop_front();
    while (offset != 0) {
      if (!seen.insert(offset).second) break;  // a loop: the chain ends where it repeats
      if (structure.directories.size() >= kMaxDirectories) return TiffStructureError::Damaged;
      std::vector<TiffEntry> entries;
      std::uint32_t next = 0;
      if (!reader.ReadDirectory(offset, entries, next)) {
        if (structure.directories.empty()) return TiffStructureError::Damaged;
        break;  // a broken later directory does not spoil those already read
      }
      TiffDirectory directory(std::move(entries), structure.bigEndian);
      // The children must be collected before the directory is moved into the list. A child offset
      // of 0 is harmless, since the chain loop does not run for it.
      for (const std::uint32_t child : directory.Unsigneds(kSubDirectoriesTag))
        pending.push_back(child);
      structure.directories.push_back(std::move(directory));
      offset = next;
    }
  }
  return TiffStructureError::None;
}

}  // namespace vq
