/*
 * Finds the JPEG picture in the second directory of an EXIF segment by walking the TIFF structure
 * in place. The walk goes from the byte-order mark to the main directory, past its entries to the
 * link behind them, and on to the two tags that give offset and length. TIFF offsets count from
 * the byte after the prefix. The result is a view into the caller's segment and lives no longer
 * than that memory.
 */
#include "formats/exif_thumbnail.h"

#include <cstring>

namespace vq {
namespace {

constexpr std::uint16_t kJpegOffsetTag = 513;
constexpr std::uint16_t kJpegLengthTag = 514;
constexpr std::size_t kPrefixLength = 6;  // "Exif\0\0"
constexpr std::size_t kEntryLength = 12;

struct TiffBytes {
  std::span<const std::uint8_t> bytes;
  bool bigEndian = false;
  // Subtracting only after the first test avoids a sum that could wrap.
  [[nodiscard]] bool Has(std::uint64_t offset, std::uint64_t length) const {
    return offset <= bytes.size() && length <= bytes.size() - offset;
  }
  // Does no bounds check, so the range must have passed Has or a size test first. Bytes 01 02 read
  // as 0x0102 big-endian and as 0x0201 otherwise.
  [[nodiscard]] std::uint32_t Get(std::size_t offset, int size) const {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
      const std::uint32_t byte =
          bytes[offset + static_cast<std::size_t>(bigEndian ? i : size - 1 - i)];
      value = value << 8 | byte;
    }
    return value;
  }
};

// The value of a short or long entry of count 1.
bool EntryValue(const TiffBytes& t, std::size_t entry, std::uint32_t& value) {
  const std::uint32_t type = t.Get(entry + 2, 2);
  if (t.Get(entry + 4, 4) != 1 || (type != 3 && type != 4)) return false;
  // A short sits in the first two bytes of the four-byte value field in both byte orders.
  value = t.Get(entry + 8, type == 3 ? 2 : 4);
  return true;
}

}  // namespace

std::span<const std::uint8_t> ExifThumbnailOfSegment(std::span<const std::uint8_t> segment) {
  if (segment.size() < kPrefixLength + 8 ||
      std::memcmp(segment.data(), "Exif\0\0", kPrefixLength) != 0) {
    return {};
  }
  TiffBytes t{segment.subspan(kPrefixLength)};
  if (t.bytes[0] == 'M' && t.bytes[1] == 'M') {
    t.bigEndian = true;
  } else if (t.bytes[0] != 'I' || t.bytes[1] != 'I') {
    return {};
  }
  if (t.Get(2, 2) != 42) return {};
  // The main directory, then the link to the next one.
  const std::uint32_t main = t.Get(4, 4);
  if (!t.Has(main, 2)) return {};
  const std::uint64_t link = main + 2 + std::uint64_t{t.Get(main, 2)} * kEntryLength;
  if (!t.Has(link, 4)) return {};
  const std::uint32_t next = t.Get(static_cast<std::size_t>(link), 4);
  // Zero ends the chain, and a link back to the main directory is refused.
  if (next == 0 || next == main || !t.Has(next, 2)) return {};
  const std::uint32_t count = t.Get(next, 2);
  if (!t.Has(next + 2, std::uint64_t{count} * kEntryLength)) return {};
  std::uint32_t offset = 0, length = 0;
  bool haveOffset = false, haveLength = false;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::size_t entry = next + 2 + std::size_t{i} * kEntryLength;
    const std::uint32_t tag = t.Get(entry, 2);
    if (tag == kJpegOffsetTag) haveOffset = EntryValue(t, entry, offset);
    if (tag == kJpegLengthTag) haveLength = EntryValue(t, entry, length);
  }
  if (!haveOffset || !haveLength || length < 4 || !t.Has(offset, length)) return {};
  const std::span<const std::uint8_t> jpeg = t.bytes.subspan(offset, length);
  if (jpeg[0] != 0xFF || jpeg[1] != 0xD8) return {};  // not a JPEG stream
  return jpeg;
}

}  // namespace vq
