/*
 * Rewrites JPEG and TIFF files in memory so that they carry a given IPTC block. AddIptcToFile
 * reads the whole file, picks the format and hands the result to ReplaceFileContents, so a failure
 * while parsing leaves the file as it was. Both formats share WithIptcResource, which rebuilds the
 * list of image resources around the new block. For JPEG the segments before the scan are copied
 * one by one with one replaced or added; for TIFF new data and a new directory are appended and
 * the header is pointed at them.
 */
#include "formats/iptc_embedding.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/file_replacement.h"
#include "formats/image_file_types.h"
#include "formats/image_resources.h"

namespace vq {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kSignature[] = {'8', 'B', 'I', 'M'};
constexpr char kApp13Prefix[] = "Photoshop 3.0";  // with its NUL
// The two-byte segment length counts itself, so 65535 leaves 65533 for data.
constexpr std::size_t kMaxSegmentData = 65533;
constexpr std::uint8_t kApp13 = 0xED;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint16_t kIptcTag = 33723;
constexpr std::uint16_t kResourcesTag = 34377;
constexpr std::uint16_t kUndefined = 7;

// Reads without a bounds check: callers first make sure that `at` + `bytes` lies inside the span.
std::uint32_t Big(std::span<const std::uint8_t> b, std::size_t at, int bytes) {
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v = v << 8 | b[at + static_cast<std::size_t>(i)];
  return v;
}

void PutBig(Bytes& out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void Append(Bytes& out, std::span<const std::uint8_t> bytes) {
  out.insert(out.end(), bytes.begin(), bytes.end());
}

// The size field holds the true length and the pad byte is not counted: 5 bytes of IPTC give a
// size of 5 and a resource of 12 + 5 + 1 = 18 bytes.
void AppendIptcResource(Bytes& out, std::span<const std::uint8_t> iptc) {
  Append(out, kSignature);
  PutBig(out, kIptcResource, 2);
  PutBig(out, 0, 2);  // an empty name, padded
  PutBig(out, static_cast<std::uint32_t>(iptc.size()), 4);
  Append(out, iptc);
  if (iptc.size() % 2 != 0) out.push_back(0);
}

struct Segment {
  std::uint8_t marker;
  std::size_t begin, end;  // from its 0xFF to the end of its data
};

// The segments before the scan and where the scan begins; false when a length runs off.
bool WalkSegments(std::span<const std::uint8_t> file, std::vector<Segment>* segments,
                  std::size_t* tail) {
  if (file.size() < 4 || file[0] != 0xFF || file[1] != 0xD8) return false;
  std::size_t at = 2;
  for (;;) {
    if (at + 2 > file.size() || file[at] != 0xFF) return false;
    std::size_t markerAt = at + 1;
    while (markerAt < file.size() && file[markerAt] == 0xFF) ++markerAt;  // fill bytes
    if (markerAt >= file.size()) return false;
    const std::uint8_t marker = file[markerAt];
    // The walk ends at the scan or the end-of-image marker. What follows is entropy-coded data
    // without segment lengths, so it is passed on whole as the tail.
    if (marker == kStartOfScan || marker == 0xD9) {
      *tail = at;
      return true;
    }
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {  // no length
      segments->push_back({marker, at, markerAt + 1});
      at = markerAt + 1;
      continue;
    }
    if (markerAt + 3 > file.size()) return false;
    const std::size_t length = Big(file, markerAt + 1, 2);
    // The length includes its own two bytes, so anything below 2 is malformed, and the segment
    // ends `length` bytes after the marker byte.
    if (length < 2 || markerAt + 1 + length > file.size()) return false;
    segments->push_back({marker, at, markerAt + 1 + length});
    at = markerAt + 1 + length;
  }
}

std::span<const std::uint8_t> DataOf(std::span<const std::uint8_t> file, const Segment& segment) {
  return file.subspan(segment.begin + 4, segment.end - segment.begin - 4);
}

// The marker is tested first: a marker without a length makes a 2-byte segment, from which DataOf
// could not subtract 4.
bool IsPhotoshopSegment(std::span<const std::uint8_t> file, const Segment& segment) {
  return segment.marker == kApp13 && !ResourceBlockOfApp13(DataOf(file, segment)).empty();
}

// TIFF reading in the file's byte order.
struct TiffBytes {
  std::span<const std::uint8_t> file;
  bool big = false;
  // The bytes 00 2A in a big-endian file and 2A 00 in a little-endian one both give 42. The caller
  // checks the bounds.
  [[nodiscard]] std::uint32_t Get(std::size_t at, int bytes) const {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
      const std::uint32_t b = file[at + static_cast<std::size_t>(i)];
      v |= big ? b << (8 * (bytes - 1 - i)) : b << (8 * i);
    }
    return v;
  }
  void Put(Bytes& out, std::uint32_t value, int bytes) const {
    for (int i = 0; i < bytes; ++i) {
      const int shift = big ? 8 * (bytes - 1 - i) : 8 * i;
      out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
  }
};

struct TiffEntry {
  std::uint16_t tag;
  std::array<std::uint8_t, 12> bytes;  // as it will stand in the new directory
};

// Bytes per value of a TIFF field type. Byte, ASCII and undefined data, and any type not listed,
// count as one.
std::size_t FieldSize(std::uint16_t type) {
  switch (type) {
    case 3:
    case 8:
      return 2;
    case 4:
    case 9:
    case 11:
    case 13:
      return 4;
    case 5:
    case 10:
    case 12:
      return 8;
    default:
      return 1;
  }
}

// An entry whose values lie at `offset` in the new file (or inline when they fit).
TiffEntry MakeEntry(const TiffBytes& tiff, std::uint16_t tag, std::uint16_t type,
                    std::span<const std::uint8_t> values, std::uint32_t offset) {
  // Twelve bytes: tag, type, value count, then the values or their offset. With type 7, 3 bytes of
  // values are stored inline with one zero after them, while 10 bytes store `offset` instead.
  Bytes out;
  tiff.Put(out, tag, 2);
  tiff.Put(out, type, 2);
  tiff.Put(out, static_cast<std::uint32_t>(values.size() / FieldSize(type)), 4);
  if (values.size() <= 4) {
    Append(out, values);
    out.resize(12, 0);
  } else {
    tiff.Put(out, offset, 4);
  }
  TiffEntry entry{tag, {}};
  std::copy(out.begin(), out.end(), entry.bytes.begin());
  return entry;
}

}  // namespace

Result<Bytes> WithIptcResource(std::span<const std::uint8_t> block,
                               std::span<const std::uint8_t> iptc) {
  Bytes out;
  bool placed = false;
  std::size_t at = 0;
  while (at < block.size()) {
    // Signature, id, shortest name field and size make 12 bytes, the least a resource can take.
    // The subtractions below rely on that much being left.
    if (block.size() - at < 4 + 2 + 2 + 4 ||
        std::memcmp(block.data() + at, kSignature, sizeof kSignature) != 0) {
      return Status(StatusCode::BadData);
    }
    const std::uint16_t id = static_cast<std::uint16_t>(Big(block, at + 4, 2));
    // The length byte and the name together, rounded up to even: an empty name takes 2 bytes, one
    // of 3 letters 4 and one of 4 letters 6.
    const std::size_t nameField = (std::size_t{block[at + 6]} + 2) & ~std::size_t{1};
    if (nameField + 4 > block.size() - at - 6) return Status(StatusCode::BadData);
    const std::size_t sizeAt = at + 6 + nameField;
    const std::size_t size = Big(block, sizeAt, 4);
    if (size > block.size() - sizeAt - 4) return Status(StatusCode::BadData);
    // The final resource may lack its pad byte, so the end is held to the block. That is the one
    // case where the copied length is odd, and the pad is then added below.
    const std::size_t end = std::min(block.size(), sizeAt + 4 + ((size + 1) & ~std::size_t{1}));
    if (id == kIptcResource) {
      // The new data takes the place of the first IPTC resource; further ones are dropped, so
      // exactly one remains.
      if (!placed) AppendIptcResource(out, iptc);
      placed = true;
    } else {
      Append(out, block.subspan(at, end - at));
      if ((end - at) % 2 != 0) out.push_back(0);
    }
    at = end;
  }
  // An empty block skips the loop and comes out as the IPTC resource alone.
  if (!placed) AppendIptcResource(out, iptc);
  return out;
}

Result<Bytes> EmbedIptcInJpeg(std::span<const std::uint8_t> file,
                              std::span<const std::uint8_t> iptc) {
  std::vector<Segment> segments;
  std::size_t tail = 0;
  if (!WalkSegments(file, &segments, &tail)) return Status(StatusCode::BadData);
  const auto photoshop = std::find_if(segments.begin(), segments.end(), [&](const Segment& s) {
    return IsPhotoshopSegment(file, s);
  });
  const std::span<const std::uint8_t> oldBlock =
      photoshop != segments.end() ? ResourceBlockOfApp13(DataOf(file, *photoshop))
                                  : std::span<const std::uint8_t>();
  Result<Bytes> block = WithIptcResource(oldBlock, iptc);
  if (!block) return block.GetStatus();
  const std::size_t dataSize = sizeof kApp13Prefix + block->size();
  // The prefix takes 14 bytes with its NUL, so the resource block may have up to 65519. Past this
  // check the length written below fits its two bytes.
  if (dataSize > kMaxSegmentData) return Status(StatusCode::TooLarge);
  Bytes segment{0xFF, kApp13};
  PutBig(segment, static_cast<std::uint32_t>(dataSize + 2), 2);
  Append(segment,
         std::span(reinterpret_cast<const std::uint8_t*>(kApp13Prefix), sizeof kApp13Prefix));
  Append(segment, *block);

  // A new segment goes after the leading application segments (JFIF, EXIF, XMP, ICC).
  std::size_t insertAt = 0;
  while (insertAt < segments.size() && segments[insertAt].marker >= 0xE0 &&
         segments[insertAt].marker <= 0xEF)
    ++insertAt;
  Bytes out{0xFF, 0xD8};
  out.reserve(file.size() + segment.size());
  // Runs one step past the last segment, so that a new segment can still go in when every segment
  // is an application segment or there are none.
  for (std::size_t i = 0; i <= segments.size(); ++i) {
    const bool replaceHere = photoshop != segments.end() && i < segments.size() &&
                             segments.begin() + static_cast<std::ptrdiff_t>(i) == photoshop;
    if (photoshop == segments.end() && i == insertAt) Append(out, segment);
    if (i == segments.size()) break;
    if (replaceHere) {
      Append(out, segment);
    } else {
      Append(out, file.subspan(segments[i].begin, segments[i].end - segments[i].begin));
    }
  }
  Append(out, file.subspan(tail));
  return out;
}

Result<TiffIptcChange> EmbedIptcInTiff(std::span<const std::uint8_t> file,
                                       std::span<const std::uint8_t> iptc) {
  if (file.size() < 8) return Status(StatusCode::BadData);
  TiffBytes tiff{file, file[0] == 'M'};
  if (!((file[0] == 'I' && file[1] == 'I') || (file[0] == 'M' && file[1] == 'M')) ||
      tiff.Get(2, 2) != 42) {
    return Status(StatusCode::BadData);
  }
  const std::size_t first = tiff.Get(4, 4);
  // The size is at least 8 here, so the subtraction cannot wrap, and the two count bytes are sure
  // to be readable.
  if (first < 8 || first > file.size() - 2) return Status(StatusCode::BadData);
  const std::size_t count = tiff.Get(first, 2);
  // The entries and the 4-byte link to the next directory must fit: 10 entries need 124 bytes
  // after the count.
  if (count * 12 + 4 > file.size() - first - 2) return Status(StatusCode::BadData);

  // New data goes at the end, from an even offset.
  const std::size_t base = file.size() + file.size() % 2;
  // A file of 1001 bytes gets one zero byte first, so the new data starts at offset 1002.
  Bytes tail(base - file.size(), 0);
  // Appends values too long to sit in an entry and returns where they start in the new file. The
  // tail is kept even, so the next values and the directory also start at even offsets. For 4
  // bytes or fewer nothing is stored and MakeEntry ignores the offset.
  const auto place = [&](std::span<const std::uint8_t> values) {
    const std::size_t offset = file.size() + tail.size();
    if (values.size() > 4) {
      Append(tail, values);
      if (tail.size() % 2 != 0) tail.push_back(0);
    }
    return static_cast<std::uint32_t>(offset);
  };

  std::vector<TiffEntry> entries;
  Bytes resources;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = first + 2 + i * 12;
    TiffEntry entry{static_cast<std::uint16_t>(tiff.Get(at, 2)), {}};
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(at), 12, entry.bytes.begin());
    // The old entry is left out; the new one is added after the loop, whether or not there was
    // one.
    if (entry.tag == kIptcTag) continue;
    if (entry.tag == kResourcesTag) {
      const std::uint16_t type = static_cast<std::uint16_t>(tiff.Get(at + 2, 2));
      const std::size_t size = std::size_t{tiff.Get(at + 4, 4)} * FieldSize(type);
      // Up to 4 bytes of values sit in the entry itself, 8 bytes in; longer ones lie at the offset
      // stored there.
      const std::size_t offset = size <= 4 ? at + 8 : tiff.Get(at + 8, 4);
      if (offset > file.size() || size > file.size() - offset) return Status(StatusCode::BadData);
      Result<Bytes> changed = WithIptcResource(file.subspan(offset, size), iptc);
      if (!changed) return changed.GetStatus();
      resources = std::move(*changed);
      continue;
    }
    entries.push_back(entry);
  }
  // Still empty when the file had no image resources, and then no such entry is made.
  if (!resources.empty())
    entries.push_back(MakeEntry(tiff, kResourcesTag, kUndefined, resources, place(resources)));
  entries.push_back(MakeEntry(tiff, kIptcTag, kUndefined, iptc, place(iptc)));
  // TIFF wants the entries of a directory in ascending tag order, and the new ones were added
  // last.
  std::sort(entries.begin(), entries.end(),
            [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });

  const std::size_t directory = file.size() + tail.size();
  // Offsets are 32 bits wide. The values placed earlier lie before the directory, so this check
  // covers their narrowed offsets too.
  if (directory + 2 + entries.size() * 12 + 4 > 0xFFFFFFFFu) return Status(StatusCode::TooLarge);
  tiff.Put(tail, static_cast<std::uint32_t>(entries.size()), 2);
  for (const TiffEntry& entry : entries) Append(tail, entry.bytes);
  tiff.Put(tail, tiff.Get(first + 2 + count * 12, 4), 4);  // the rest of the chain

  TiffIptcChange change;
  // The byte-order mark and the 42 are kept; the offset of the first directory is new.
  change.header.assign(file.begin(), file.begin() + 4);
  tiff.Put(change.header, static_cast<std::uint32_t>(directory), 4);
  change.tail = std::move(tail);
  return change;
}

Status AddIptcToFile(const std::string& path, std::span<const std::uint8_t> iptc) {
  if (iptc.empty()) return Status::Ok();
  std::ifstream in(path, std::ios::binary);
  if (!in) return Status(StatusCode::NotFound);
  const Bytes file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return Status(StatusCode::ReadFailed);
  // Closed before the replacement, so that this function no longer holds the file open.
  in.close();
  if (file.size() >= 2 && file[0] == 0xFF && file[1] == 0xD8) {
    Result<Bytes> changed = EmbedIptcInJpeg(file, iptc);
    if (!changed) return changed.GetStatus();
    return ReplaceFileContents(path.c_str(), *changed);
  }
  // JPEG is known by its content, but TIFF needs the name as well, since camera raw files can
  // begin with the same header.
  const std::string_view extension = FileExtension(path);
  if (SameExtension(extension, "tif") || SameExtension(extension, "tiff")) {
    Result<TiffIptcChange> changed = EmbedIptcInTiff(file, iptc);
    if (!changed) return changed.GetStatus();
    // The new header stands in for the first 8 bytes, so the old data keeps its offsets.
    // EmbedIptcInTiff has already refused files shorter than that.
    return ReplaceFileContents(path.c_str(),
                               {changed->header, std::span(file).subspan(8), changed->tail});
  }
  return Status(StatusCode::Unsupported);
}

}  // namespace vq
