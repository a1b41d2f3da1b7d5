/*
 * Reads and writes the prescan cache files: a 16-bit preview, an older-style 8-bit row form, and
 * the header of the large cache. ByteWriter lays fields out one after another and ByteReader takes
 * them back in the same order, so each writer and its reader must change together. For the two
 * preview forms, a caller first gets the source's time, has ReadPrescanCacheHeader check the file
 * against it, and then passes that header on to load the pixels. Damaged, stale or unreadable
 * files come back as an empty optional or false.
 */
#include "pipeline/prescan_cache.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <fstream>
#include <limits>

#include "core/file_replacement.h"

namespace vq {

namespace {

// Appends fields without padding between them. The overloads for rectangles and times write member
// by member, and win over the template for those types.
class ByteWriter {
 public:
  template <typename T>
  void Put(T value) {
    // Little-endian on every platform we build for; the fields are fixed-width.
    const auto* p = reinterpret_cast<const std::uint8_t*>(&value);
    bytes.insert(bytes.end(), p, p + sizeof(T));
  }
  void Put(const RectD& r) {
    Put(r.x);
    Put(r.y);
    Put(r.width);
    Put(r.height);
  }
  void Put(const SourceFileTime& t) {
    for (std::uint16_t v : {t.year, t.month, t.day, t.hour, t.minute, t.second}) Put(v);
  }
  std::vector<std::uint8_t> bytes;
};

// Reading past the end does not fail: it gives zero and still advances, so every later field is
// zero too. Callers therefore check the size of the bytes or the decoded values.
class ByteReader {
 public:
  explicit ByteReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  template <typename T>
  T Get() {
    T value{};
    // Fields are packed and may be unaligned for their type, hence a copy instead of a cast
    // pointer.
    if (at_ + sizeof(T) <= bytes_.size()) std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  RectD GetRect() {
    RectD r;
    r.x = Get<double>();
    r.y = Get<double>();
    r.width = Get<double>();
    r.height = Get<double>();
    return r;
  }
  SourceFileTime GetTime() {
    SourceFileTime t;
    for (std::uint16_t* v : {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second})
      *v = Get<std::uint16_t>();
    return t;
  }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t at_ = 0;
};

// Header and pixels go down as two spans, so a large image need not be copied behind its header
// first.
bool WriteAside(const std::filesystem::path& file, std::span<const std::uint8_t> head,
                std::span<const std::uint8_t> body) {
  return ReplaceFileContents(file.string().c_str(), {head, body}).IsOk();
}

// All or nothing: a file shorter than offset plus count gives nullopt, not a partly filled buffer.
// The buffer is allocated before the read, so count should already have been checked against the
// file's length where it comes from a header.
std::optional<std::vector<std::uint8_t>> ReadAt(const std::filesystem::path& file,
                                                std::uint64_t offset, std::uint64_t count) {
  std::ifstream in(file, std::ios::binary);
  if (!in || count > std::numeric_limits<std::size_t>::max()) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
  in.seekg(static_cast<std::streamoff>(offset));
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(count));
  if (!in || static_cast<std::uint64_t>(in.gcount()) != count) return std::nullopt;
  return bytes;
}

std::optional<std::uint64_t> FileLength(const std::filesystem::path& file) {
  std::error_code error;
  const auto length = std::filesystem::file_size(file, error);
  if (error) return std::nullopt;
  return length;
}

// Bytes of a width x height image with `bytesPerPixel`, or 0 when it would overflow.
std::uint64_t ImageBytes(std::int64_t width, std::int64_t height, std::int64_t bytesPerPixel) {
  // With both sides at most 1048576 and a few bytes per pixel the product stays far below 64 bits.
  // Zero also stands for an empty or negative size, so callers treat it as a refusal.
  if (width <= 0 || height <= 0 || width > (1 << 20) || height > (1 << 20)) return 0;
  return static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) *
         static_cast<std::uint64_t>(bytesPerPixel);
}

constexpr std::size_t kEightBitAreaSize = sizeof(RectD);
constexpr std::size_t kEightBitSizeAndTime = 2 * sizeof(std::int16_t) + 12;

}  // namespace

// The time is broken down in UTC, so a change of time zone or daylight saving does not make a
// cache look stale. It holds whole seconds, and a missing file gives nullopt.
std::optional<SourceFileTime> GetSourceFileTime(const std::filesystem::path& path) {
  if (path.empty()) return std::nullopt;
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  const auto system = std::chrono::file_clock::to_sys(written);
  const std::time_t seconds = std::chrono::system_clock::to_time_t(system);
  std::tm parts{};
#ifdef _WIN32
  if (gmtime_s(&parts, &seconds) != 0) return std::nullopt;
#else
  if (gmtime_r(&seconds, &parts) == nullptr) return std::nullopt;
#endif
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 are stored as 2000 and 1.
  return SourceFileTime{static_cast<std::uint16_t>(parts.tm_year + 1900),
                        static_cast<std::uint16_t>(parts.tm_mon + 1),
                        static_cast<std::uint16_t>(parts.tm_mday),
                        static_cast<std::uint16_t>(parts.tm_hour),
                        static_cast<std::uint16_t>(parts.tm_min),
                        static_cast<std::uint16_t>(parts.tm_sec)};
}

bool WritePrescanCache16(const std::filesystem::path& file, const PrescanCacheHeader& header,
                         std::span<const std::uint16_t> samples) {
  // Three planes of two bytes make 6 bytes per pixel: a 100 x 50 preview must bring exactly 15000
  // samples, or nothing is written.
  const std::uint64_t bytes = ImageBytes(header.width, header.height, 6);
  if (bytes == 0 || samples.size_bytes() != bytes) return false;
  ByteWriter w;
  w.Put(std::uint16_t{0});
  w.Put(std::uint16_t{0});
  w.Put(kPrescanCacheVersion);
  w.Put(std::int16_t{3});
  w.Put(std::int16_t{16});
  w.Put(header.width);
  w.Put(header.height);
  w.Put(std::int32_t{header.partial ? 1 : 0});
  w.Put(header.area);
  // The reader fills area and storedArea from two separate slots; both get the same rectangle
  // here.
  w.Put(header.area);
  w.Put(header.time);
  // ReadPrescanCacheHeader stops before this field, but the samples are looked for at a fixed
  // offset behind it, so it must keep its place.
  w.Put(std::int32_t{0});
  return WriteAside(file, w.bytes,
                    {reinterpret_cast<const std::uint8_t*>(samples.data()), samples.size_bytes()});
}

// Nothing in the file tells whether the leading rectangle is present; the reader has to be given
// the matching zoomed value. Height precedes width here, the reverse of the 16-bit form.
bool WritePrescanCache8(const std::filesystem::path& file, const RectD* zoomArea,
                        std::int16_t height, std::int16_t width, const SourceFileTime& time,
                        std::span<const std::uint8_t> rows) {
  const std::uint64_t bytes = ImageBytes(width, height, 4);
  if (bytes == 0 || rows.size() != bytes) return false;
  ByteWriter w;
  if (zoomArea) w.Put(*zoomArea);
  w.Put(height);
  w.Put(width);
  w.Put(time);
  return WriteAside(file, w.bytes, rows);
}

// Accepts a file only if its time equals the source's and its length is exactly header plus image,
// which rules out truncated files. A partial prescan is still returned, with its flag set, for the
// caller to judge.
std::optional<PrescanCacheHeader> ReadPrescanCacheHeader(const std::filesystem::path& file,
                                                         const SourceFileTime& current,
                                                         bool eightBitForm, bool zoomed) {
  const auto length = FileLength(file);
  if (!length) return std::nullopt;
  PrescanCacheHeader header;
  if (!eightBitForm) {
    const auto bytes = ReadAt(file, 0, kPrescanCacheHeaderSize);
    if (!bytes) return std::nullopt;
    ByteReader r(*bytes);
    const auto lead0 = r.Get<std::uint16_t>();
    const auto lead1 = r.Get<std::uint16_t>();
    header.version = r.Get<std::int32_t>();
    header.planes = r.Get<std::int16_t>();
    header.bitsPerSample = r.Get<std::int16_t>();
    header.width = r.Get<std::int32_t>();
    header.height = r.Get<std::int32_t>();
    header.partial = r.Get<std::int32_t>() != 0;
    header.area = r.GetRect();
    header.storedArea = r.GetRect();
    header.time = r.GetTime();
    if (lead0 != 0 || lead1 != 0 || header.version != kPrescanCacheVersion || header.planes != 3 ||
        header.bitsPerSample != 16 || !(header.time == current)) {
      return std::nullopt;
    }
    const std::uint64_t image = ImageBytes(header.width, header.height, 6);
    if (image == 0 || *length != kPrescanCacheHeaderSize + image) return std::nullopt;
    return header;
  }
  const std::size_t lead = zoomed ? kEightBitAreaSize : 0;
  const auto bytes = ReadAt(file, 0, lead + kEightBitSizeAndTime);
  if (!bytes) return std::nullopt;
  ByteReader r(*bytes);
  if (zoomed) header.storedArea = header.area = r.GetRect();
  header.height = r.Get<std::int16_t>();
  header.width = r.Get<std::int16_t>();
  header.time = r.GetTime();
  header.bitsPerSample = 8;
  // Four bytes per pixel: 100 x 50 needs 20000 bytes after the size and time, plus the rectangle
  // when zoomed.
  const std::uint64_t image = ImageBytes(header.width, header.height, 4);
  if (image == 0 || *length != lead + kEightBitSizeAndTime + image || !(header.time == current)) {
    return std::nullopt;
  }
  return header;
}

// Expects a header accepted by ReadPrescanCacheHeader, since time and length are not checked
// again. On failure the caller's vector is left as it was.
bool ReadPrescanCacheSamples(const std::filesystem::path& file, const PrescanCacheHeader& header,
                             std::vector<std::uint16_t>* samples) {
  const std::uint64_t image = ImageBytes(header.width, header.height, 6);
  if (samples == nullptr || header.planes != 3 || header.bitsPerSample != 16 || image == 0)
    return false;
  const auto bytes = ReadAt(file, kPrescanCacheHeaderSize, image);
  if (!bytes) return false;
  samples->resize(static_cast<std::size_t>(image / 2));
  std::memcpy(samples->data(), bytes->data(), bytes->size());
  return true;
}

bool ReadPrescanCacheRows(const std::filesystem::path& file, const PrescanCacheHeader& header,
                          bool zoomed, std::vector<std::uint8_t>* rows) {
  const std::uint64_t image = ImageBytes(header.width, header.height, 4);
  if (rows == nullptr || header.bitsPerSample != 8 || image == 0) return false;
  const std::size_t lead = (zoomed ? kEightBitAreaSize : 0) + kEightBitSizeAndTime;
  auto bytes = ReadAt(file, lead, image);
  if (!bytes) return false;
  *rows = std::move(*bytes);
  return true;
}

// The two zero fields are read and dropped by DecodeLargeCacheHeader; they keep the fields after
// them in position.
std::vector<std::uint8_t> EncodeLargeCacheHeader(const LargeCacheHeader& header) {
  ByteWriter w;
  w.Put(header.version);
  w.Put(header.planes);
  w.Put(header.onePassPerColour);
  w.Put(header.bitsPerSample);
  w.Put(std::int16_t{0});
  w.Put(header.width);
  w.Put(header.height);
  w.Put(std::int32_t{0});
  w.Put(header.area);
  return w.bytes;
}

// This layout carries no source time, so staleness is not judged here; StartHighResolution deletes
// the old file before an unzoomed prescan.
std::optional<LargeCacheHeader> DecodeLargeCacheHeader(std::span<const std::uint8_t> bytes,
                                                       std::uint64_t fileLength) {
  if (bytes.size() < kLargeCacheHeaderSize) return std::nullopt;
  ByteReader r(bytes);
  LargeCacheHeader header;
  header.version = r.Get<std::int32_t>();
  header.planes = r.Get<std::int16_t>();
  header.onePassPerColour = r.Get<std::int16_t>();
  header.bitsPerSample = r.Get<std::int16_t>();
  (void)r.Get<std::int16_t>();
  header.width = r.Get<std::int32_t>();
  header.height = r.Get<std::int32_t>();
  (void)r.Get<std::int32_t>();
  header.area = r.GetRect();
  if (header.version != kPrescanCacheVersion || (header.planes != 1 && header.planes != 3) ||
      (header.bitsPerSample != 8 && header.bitsPerSample != 16)) {
    return std::nullopt;
  }
  const std::uint64_t image =
      ImageBytes(header.width, header.height, header.planes * (header.bitsPerSample / 8));
  // Unlike the preview caches, a file longer than header plus image is accepted. At 8 bits and one
  // plane a pixel takes 1 byte, at 16 bits and three planes 6.
  if (image == 0 || fileLength < kLargeCacheHeaderSize + image) return std::nullopt;
  return header;
}

// A file that is already gone is no error, and a failed removal is not reported.
void DeleteCacheFile(const std::filesystem::path& file) {
  std::error_code ignored;
  std::filesystem::remove(file, ignored);
}

}  // namespace vq
