/*
 * Parses a TIFF tag block into a flat list of entries, answers lookups on it, edits it and writes
 * it out as a new block. The segment and block readers both end in ReadTiffStream, which checks
 * the header and starts the recursive walk over the directories. Values are held in machine byte
 * order whatever the source's order, and an entry's data is exactly its count times its type's
 * size, which Number relies on when it indexes. Removed entries stay in the list with type None,
 * which Find and the serializer pass over.
 */
#include "formats/exif_metadata.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <set>

namespace vq {
namespace {

constexpr std::uint16_t kTiffMagic = 42;
constexpr std::size_t kDirectoryEntryBytes = 12;
constexpr int kMaxDirectoryDepth = 2;  // main -> EXIF -> maker note
// Larger values (strip tables of huge images, embedded previews) are left to the readers.
constexpr std::uint64_t kMaxValueBytes = 4u << 20;
// All values of one block together: a damaged file cannot make many entries point at
// one large region.
constexpr std::uint64_t kMaxTotalValueBytes = 16u << 20;

// Brings the values into machine order; a rational is two 4-byte halves.
void ToMachineOrder(std::vector<std::uint8_t>& data, TiffFieldType type, bool fileBigEndian) {
  constexpr bool kMachineBig = std::endian::native == std::endian::big;
  const bool rational = type == TiffFieldType::Rational || type == TiffFieldType::SRational;
  const std::size_t unit = rational ? 4 : TiffFieldSize(type);
  if (fileBigEndian == kMachineBig || unit == 1) return;
  for (std::size_t at = 0; at + unit <= data.size(); at += unit) {
    std::reverse(data.begin() + static_cast<std::ptrdiff_t>(at),
                 data.begin() + static_cast<std::ptrdiff_t>(at + unit));
  }
}

}  // namespace

// The state of one walk, shared by reference through all its directories, so that the loop check
// and the value budget hold for the block as a whole and not per directory.
struct ExifMetadata::Reading {
  ReadAt read;
  std::uint64_t size = 0;
  bool bigEndian = false;
  std::set<std::uint64_t> visited;  // directory offsets already read (loops in bad files)
  std::uint64_t valueBytesLeft = kMaxTotalValueBytes;

  std::optional<std::uint32_t> Unsigned(std::uint64_t at, int bytes) const {
    std::uint8_t b[4];
    // Written as size - at so that a huge offset cannot wrap round. `bytes` may be at most 4, the
    // size of the buffer.
    if (at > size || static_cast<std::uint64_t>(bytes) > size - at ||
        !read(at, std::span(b, static_cast<std::size_t>(bytes)))) {
      return std::nullopt;
    }
    std::uint32_t v = 0;
    // The most significant byte is taken first: the little-endian bytes 2A 00 are read as b[1],
    // then b[0], giving 0x002A = 42.
    for (int i = 0; i < bytes; ++i) v = v << 8 | b[bigEndian ? i : bytes - 1 - i];
    return v;
  }
};

bool ExifMetadata::ReadExifSegment(std::span<const std::uint8_t> segment) {
  static constexpr std::uint8_t kPrefix[] = {'E', 'x', 'i', 'f', 0, 0};
  if (segment.size() < sizeof kPrefix ||
      std::memcmp(segment.data(), kPrefix, sizeof kPrefix) != 0) {
    return false;
  }
  // Offsets in the block count from the TIFF header, so the prefix has to be cut off before
  // parsing.
  return ReadTiffBlock(segment.subspan(sizeof kPrefix));
}

bool ExifMetadata::ReadTiffBlock(std::span<const std::uint8_t> block) {
  return ReadTiffStream(
      [block](std::uint64_t offset, std::span<std::uint8_t> dest) {
        if (offset > block.size() || dest.size() > block.size() - offset) return false;
        if (!dest.empty()) std::memcpy(dest.data(), block.data() + offset, dest.size());
        return true;
      },
      block.size());
}

// Entries are added to those already held. True means that the header was valid; a directory that
// cannot be read still gives true, with nothing added.
bool ExifMetadata::ReadTiffStream(const ReadAt& read, std::uint64_t size) {
  Reading reading;
  reading.read = read;
  reading.size = size;
  std::uint8_t order[2];
  if (size < 8 || !read(0, order)) return false;
  if (order[0] == 'M' && order[1] == 'M') {
    reading.bigEndian = true;
  } else if (!(order[0] == 'I' && order[1] == 'I')) {
    return false;
  }
  if (reading.Unsigned(2, 2) != kTiffMagic) return false;
  sourceBigEndian_ = reading.bigEndian;
  // An unreadable offset becomes 0, which ReadDirectory refuses because it lies inside the 8-byte
  // header.
  ReadDirectory(reading, reading.Unsigned(4, 4).value_or(0), ExifDirectory::Main, 0);
  return true;
}

void ExifMetadata::ReadDirectory(Reading& reading, std::uint64_t offset, ExifDirectory directory,
                                 int depth) {
  if (depth > kMaxDirectoryDepth || offset < 8 || !reading.visited.insert(offset).second) return;
  const auto count = reading.Unsigned(offset, 2);
  // The whole table must lie in the block before memory is taken for it. The link behind the table
  // is not followed, so further directories of a chain are not read.
  if (!count || offset + 2 + std::uint64_t{*count} * kDirectoryEntryBytes > reading.size) return;
  std::vector<std::uint8_t> table(std::size_t{*count} * kDirectoryEntryBytes);
  if (!reading.read(offset + 2, table)) return;
  auto field = [&](std::size_t at, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v = v << 8 | table[at + static_cast<std::size_t>(reading.bigEndian ? i : bytes - 1 - i)];
    return v;
  };

  // Sub-directories are collected here and read after the loop, so the main directory's entries
  // get the first claim on the entry limit and the value budget.
  std::vector<std::pair<ExifDirectory, std::uint32_t>> children;
  for (std::uint32_t i = 0; i < *count; ++i) {
    const std::size_t at = i * kDirectoryEntryBytes;
    ExifEntry entry;
    entry.directory = directory;
    entry.tag = static_cast<std::uint16_t>(field(at, 2));
    entry.type = static_cast<TiffFieldType>(field(at + 2, 2));
    entry.count = field(at + 4, 4);
    const std::size_t size = TiffFieldSize(entry.type);
    if (size == 0) continue;
    const std::uint64_t bytes = std::uint64_t{entry.count} * size;
    // An oversized value costs only its own entry; the rest of the directory is still read.
    if (bytes > kMaxValueBytes || bytes > reading.valueBytesLeft) continue;
    reading.valueBytesLeft -= bytes;
    entry.data.resize(static_cast<std::size_t>(bytes));
    // Where the value starts in the block: the entry's last four bytes when it fits there,
    // otherwise the offset stored in them. Two Shorts (4 bytes) are inline, three (6 bytes) are
    // elsewhere. ReadMakerNote needs this position, not just the bytes.
    std::uint64_t valueAt = offset + 2 + at + 8;
    if (bytes <= 4) {
      if (bytes > 0)
        std::memcpy(entry.data.data(), table.data() + at + 8, static_cast<std::size_t>(bytes));
    } else {
      valueAt = field(at + 8, 4);
      if (valueAt > reading.size || bytes > reading.size - valueAt ||
          !reading.read(valueAt, entry.data)) {
        continue;
      }
    }
    ToMachineOrder(entry.data, entry.type, reading.bigEndian);

    if (directory != ExifDirectory::MakerNote) {
      const bool pointer = directory == ExifDirectory::Main &&
                           (entry.tag == kExifPointerTag || entry.tag == kGpsPointerTag);
      if (pointer && entry.count == 1 &&
          (entry.type == TiffFieldType::Long || entry.type == TiffFieldType::Ifd ||
           entry.type == TiffFieldType::Undefined || entry.type == TiffFieldType::Short)) {
        // A Short fills only the first two bytes of the field. Read as four big-endian bytes, 00
        // 1A 00 00 would give 0x1A0000 instead of 0x1A.
        const std::uint32_t child =
            entry.type == TiffFieldType::Short ? field(at + 8, 2) : field(at + 8, 4);
        children.emplace_back(
            entry.tag == kExifPointerTag ? ExifDirectory::Exif : ExifDirectory::Gps, child);
      }
      // Maker-note entries are counted apart from the others, so a long note cannot crowd out the
      // standard tags, nor they the note.
      if (CountOutsideMakerNote() >= kMaxEntries) break;
      if (directory == ExifDirectory::Exif && entry.tag == kMakerNoteTag) {
        // This has to come before the entry is moved into the list below, as the note's bytes are
        // still needed.
        ReadMakerNote(reading, entry, valueAt);
      }
    } else if (entries_.size() - CountOutsideMakerNote() >= kMaxEntries) {
      break;
    }
    // The first entry with a given tag wins; later duplicates in the same directory are dropped.
    if (Find(directory, entry.tag) == nullptr) entries_.push_back(std::move(entry));
  }
  for (const auto& [child, childOffset] : children) {
    ReadDirectory(reading, childOffset, child, depth + 1);
  }
}

// A maker note is read when it is a plain tag directory whose offsets count from the
// TIFF header, optionally behind a four-letter signature; other layouts are kept as bytes.
void ExifMetadata::ReadMakerNote(Reading& reading, const ExifEntry& note,
                                 std::uint64_t valueOffset) {
  std::uint64_t start = valueOffset;
  // Six bytes are the least that hold a signature and the two-byte entry count behind it.
  if (note.data.size() >= 6 &&
      std::all_of(note.data.begin(), note.data.begin() + 4, [](std::uint8_t c) {
        return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
      })) {
    start += 4;
  }
  const auto count = reading.Unsigned(start, 2);
  // The table must end within the note, though the values its entries point to are checked against
  // the whole block.
  if (!count || *count == 0 || *count > kMaxEntries ||
      start + 2 + std::uint64_t{*count} * kDirectoryEntryBytes > valueOffset + note.data.size()) {
    return;
  }
  // All types are checked before anything is stored, so a note in another layout adds no stray
  // entries. The type sits two bytes into each 12-byte entry.
  for (std::uint32_t i = 0; i < *count; ++i) {
    const auto type = reading.Unsigned(start + 2 + i * kDirectoryEntryBytes + 2, 2);
    if (!type || TiffFieldSize(static_cast<std::uint16_t>(*type)) == 0)
      return;  // not a tag directory
  }
  // The greatest depth still passes ReadDirectory's test. Nothing goes deeper from here, because
  // only the main directory yields children.
  ReadDirectory(reading, start, ExifDirectory::MakerNote, kMaxDirectoryDepth);
}

std::size_t ExifMetadata::CountOutsideMakerNote() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(),
                    [](const ExifEntry& e) { return e.directory != ExifDirectory::MakerNote; }));
}

// The pointer refers into entries_, so adding an entry may invalidate it. Null means absent or
// removed.
const ExifEntry* ExifMetadata::Find(ExifDirectory directory, std::uint16_t tag) const {
  for (const ExifEntry& entry : entries_) {
    if (entry.directory == directory && entry.tag == tag && entry.type != TiffFieldType::None) {
      return &entry;
    }
  }
  return nullptr;
}

std::optional<double> ExifMetadata::Number(ExifDirectory directory, std::uint16_t tag,
                                           std::uint32_t index) const {
  const ExifEntry* entry = Find(directory, tag);
  if (entry == nullptr || index >= entry->count) return std::nullopt;
  const std::size_t size = TiffFieldSize(entry->type);
  const std::uint8_t* p = entry->data.data() + index * size;
  // The first argument serves only to name the type to read. Copying with memcpy avoids a
  // misaligned access into the byte vector.
  auto read = [p]<typename T>(T, std::size_t at = 0) {
    T v;
    std::memcpy(&v, p + at, sizeof v);
    return v;
  };
  switch (entry->type) {
    case TiffFieldType::Byte:
    case TiffFieldType::Undefined:
      return *p;
    case TiffFieldType::SByte:
      return static_cast<std::int8_t>(*p);
    case TiffFieldType::Short:
      return read(std::uint16_t{});
    case TiffFieldType::SShort:
      return read(std::int16_t{});
    case TiffFieldType::Long:
    case TiffFieldType::Ifd:
      return read(std::uint32_t{});
    case TiffFieldType::SLong:
      return read(std::int32_t{});
    case TiffFieldType::Float:
      return read(float{});
    case TiffFieldType::Double: {
      double v;
      std::memcpy(&v, p, sizeof v);
      return v;
    }
    case TiffFieldType::Rational: {
      const auto d = read(std::uint32_t{}, 4);
      // A zero denominator gives no number rather than infinity. Otherwise the halves are divided
      // as doubles: 1 and 125 give 0.008.
      if (d == 0) return std::nullopt;
      return static_cast<double>(read(std::uint32_t{})) / d;
    }
    case TiffFieldType::SRational: {
      const auto d = read(std::int32_t{}, 4);
      if (d == 0) return std::nullopt;
      return static_cast<double>(read(std::int32_t{})) / d;
    }
    default:
      return std::nullopt;
  }
}

std::string ExifMetadata::Text(ExifDirectory directory, std::uint16_t tag,
                               TagTextStyle style) const {
  const ExifEntry* entry = Find(directory, tag);
  return entry ? FormatTagValue(entry->type, entry->data, entry->count, style) : std::string();
}

// `data` must be in machine byte order and exactly count values long. An existing entry is
// overwritten in place, which also revives a removed one and works when the list is full; only a
// new entry meets the limit.
bool ExifMetadata::AddExifTag(ExifDirectory directory, std::uint16_t tag, TiffFieldType type,
                              std::uint32_t count, std::span<const std::uint8_t> data) {
  const std::size_t size = TiffFieldSize(type);
  if (size == 0 || data.size() != std::uint64_t{count} * size) return false;
  for (ExifEntry& entry : entries_) {
    if (entry.directory == directory && entry.tag == tag) {
      entry.type = type;
      entry.count = count;
      entry.data.assign(data.begin(), data.end());
      return true;
    }
  }
  if (directory != ExifDirectory::MakerNote && CountOutsideMakerNote() >= kMaxEntries) return false;
  entries_.push_back({directory, tag, type, count, {data.begin(), data.end()}});
  return true;
}

bool ExifMetadata::SetStringTag(std::uint16_t tag, std::string_view text) {
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // The terminating zero is part of an Ascii value and of its count: "abc" is stored with count 4.
  bytes.push_back(0);
  return AddExifTag(ExifDirectory::Main, tag, TiffFieldType::Ascii,
                    static_cast<std::uint32_t>(bytes.size()), bytes);
}

// Clears the first live entry with this tag in list order, whatever its directory. The emptied
// entry keeps its place and still counts towards the entry limit.
std::int32_t ExifMetadata::RemoveTag(std::uint16_t tag) {
  for (ExifEntry& entry : entries_) {
    if (entry.tag == tag && entry.type != TiffFieldType::None) {
      entry.type = TiffFieldType::None;
      entry.count = 0;
      entry.data.clear();
      entry.data.shrink_to_fit();
      return 0;
    }
  }
  return kTagNotFound;
}

namespace {

// A growing output block. Positions index bytes_, while offsets, as written into the block, add
// the base at which the block will lie in its file. Growing may move the bytes, so callers keep
// positions and not pointers.
class BlockOut {
 public:
  BlockOut(bool big, std::uint32_t base) : big_(big), base_(base) {}
  void Put(std::size_t at, std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      // As two bytes, 0x0102 is written 01 02 in big-endian order and 02 01 in little-endian.
      bytes_[at + static_cast<std::size_t>(i)] =
          static_cast<std::uint8_t>(v >> (8 * (big_ ? bytes - 1 - i : i)));
    }
  }
  std::size_t Grow(std::size_t n) {
    const std::size_t at = bytes_.size();
    bytes_.resize(at + n, 0);
    return at;
  }
  [[nodiscard]] std::uint32_t Offset(std::size_t at) const {
    return base_ + static_cast<std::uint32_t>(at);
  }
  [[nodiscard]] bool Big() const { return big_; }
  std::vector<std::uint8_t> bytes_;

 private:
  bool big_;
  std::uint32_t base_;
};

// Writes one directory at the end of the block; returns the position of its link field.
// `pointers` gives the entries whose value is a sub-directory, filled in by the caller.
std::size_t WriteDirectory(BlockOut& out, std::vector<const ExifEntry*> entries,
                           std::vector<std::pair<std::uint16_t, std::size_t>>& pointerFields) {
  // TIFF requires the entries of a directory in ascending tag order.
  std::sort(entries.begin(), entries.end(),
            [](const ExifEntry* a, const ExifEntry* b) { return a->tag < b->tag; });
  // Count, table and link are reserved before any value, so longer values land behind them. The
  // link stays zero, which means that no directory follows.
  const std::size_t start = out.Grow(2 + entries.size() * kDirectoryEntryBytes + 4);
  out.Put(start, static_cast<std::uint32_t>(entries.size()), 2);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const ExifEntry& e = *entries[i];
    const std::size_t at = start + 2 + i * kDirectoryEntryBytes;
    out.Put(at, e.tag, 2);
    out.Put(at + 2, static_cast<std::uint32_t>(e.type), 2);
    out.Put(at + 4, e.count, 4);
    std::vector<std::uint8_t> value = e.data;
    ToMachineOrder(value, e.type, out.Big());  // the same swap turns machine order into the file's
    if (e.tag == kExifPointerTag || e.tag == kGpsPointerTag) {
      // The sub-directory's place is not known yet; the caller puts its offset at this position
      // later.
      pointerFields.emplace_back(e.tag, at + 8);
    } else if (value.size() <= 4) {
      // Short values start at the field's first byte in either byte order, and the unused bytes
      // stay zero.
      std::copy(value.begin(), value.end(),
                out.bytes_.begin() + static_cast<std::ptrdiff_t>(at + 8));
    } else {
      // Rounded up to an even length, so 5 bytes take 6 and the next value again starts at an even
      // position, as TIFF asks.
      const std::size_t valueAt = out.Grow((value.size() + 1) & ~std::size_t{1});
      std::copy(value.begin(), value.end(),
                out.bytes_.begin() + static_cast<std::ptrdiff_t>(valueAt));
      out.Put(at + 8, out.Offset(valueAt), 4);
    }
  }
  return start + 2 + entries.size() * kDirectoryEntryBytes;
}

}  // namespace

SerializedTagDirectory ExifMetadata::SerializeTagDirectory(bool bigEndian,
                                                           std::uint32_t baseOffset) const {
  // Indexed by the directory's enum value: 0 is main, 1 EXIF and 2 GPS. Maker-note entries must be
  // skipped before the indexing; the note's raw bytes, where held, go out as a value of the EXIF
  // directory.
  std::vector<const ExifEntry*> groups[3];
  for (const ExifEntry& entry : entries_) {
    if (entry.type == TiffFieldType::None || entry.directory == ExifDirectory::MakerNote) continue;
    if (entry.directory == ExifDirectory::Main &&
        (entry.tag == kExifPointerTag || entry.tag == kGpsPointerTag)) {
      continue;  // written anew below when their directory has entries
    }
    groups[static_cast<int>(entry.directory)].push_back(&entry);
  }
  // Placeholders whose zero value is replaced once the sub-directory is written. They are static
  // because the groups keep only pointers to entries.
  static const ExifEntry kExifPointer{
      ExifDirectory::Main, kExifPointerTag, TiffFieldType::Long, 1, {0, 0, 0, 0}};
  static const ExifEntry kGpsPointer{
      ExifDirectory::Main, kGpsPointerTag, TiffFieldType::Long, 1, {0, 0, 0, 0}};
  if (!groups[1].empty()) groups[0].push_back(&kExifPointer);
  if (!groups[2].empty()) groups[0].push_back(&kGpsPointer);

  BlockOut out(bigEndian, baseOffset);
  out.Grow(8);
  out.bytes_[0] = out.bytes_[1] = bigEndian ? 'M' : 'I';
  out.Put(2, kTiffMagic, 2);
  // The main directory follows the 8-byte header directly; with a base of 100 the field holds 108.
  out.Put(4, out.Offset(8), 4);
  std::vector<std::pair<std::uint16_t, std::size_t>> pointerFields;
  SerializedTagDirectory result;
  // A position within the returned bytes, without the base. With no entries it is 8 + 2 = 10, and
  // the block is 14 bytes long.
  result.nextDirectoryLink =
      static_cast<std::uint32_t>(WriteDirectory(out, groups[0], pointerFields));
  // Each sub-directory starts where the block ends at that moment, behind the main directory's
  // values, and only then can its pointer field be filled in.
  for (const auto& [tag, field] : pointerFields) {
    const std::size_t start = out.bytes_.size();
    std::vector<std::pair<std::uint16_t, std::size_t>> none;
    (void)WriteDirectory(out, groups[tag == kExifPointerTag ? 1 : 2], none);
    out.Put(field, out.Offset(start), 4);
  }
  result.bytes = std::move(out.bytes_);
  return result;
}

}  // namespace vq
