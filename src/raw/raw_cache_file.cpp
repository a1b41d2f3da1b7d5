/*
 * Turns a decoded image into a cache entry and back. The writer fills a header, then streams the
 * pixels in blocks of rows; the reader checks the header and the exact file length before it
 * allocates memory, then reads row by row. Both go through the same field offsets and explicit
 * little-endian conversions, so a change of the layout must be made in Encode and Decode together.
 */
#include "raw/raw_cache_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "core/byte_order.h"
#include "formats/image_reader.h"
#include "formats/output_file.h"

namespace vq {
namespace {

// Bounds the conversion buffer: a 6000-pixel-wide image needs 64 x 6000 x 6 = 2,304,000 bytes at a
// time, not a second copy of the whole image.
constexpr std::size_t kRowsPerWrite = 64;

// Fields are stored one by one so that the byte order in the file does not depend on the machine.
// The reserved byte keeps the zero of the array's initialisation.
std::array<std::uint8_t, kRawCacheHeaderBytes> Encode(const RawCacheHeader& h) {
  std::array<std::uint8_t, kRawCacheHeaderBytes> b{};
  std::memcpy(b.data(), h.magic, sizeof h.magic);
  WriteLe16(&b[offsetof(RawCacheHeader, version)], h.version);
  b[offsetof(RawCacheHeader, orientation)] = h.orientation;
  b[offsetof(RawCacheHeader, planes)] = h.planes;
  b[offsetof(RawCacheHeader, profileApplied)] = h.profileApplied;
  WriteLe16(&b[offsetof(RawCacheHeader, bitsPerSample)], h.bitsPerSample);
  WriteLe32(&b[offsetof(RawCacheHeader, width)], h.width);
  WriteLe32(&b[offsetof(RawCacheHeader, height)], h.height);
  WriteLe32(&b[offsetof(RawCacheHeader, sourceSize)], h.sourceSize);
  WriteLe32(&b[offsetof(RawCacheHeader, sourceTime)], h.sourceTime);
  return b;
}

// Checks nothing: the values are as found in the file until ReadRawCacheFile has tested them.
RawCacheHeader Decode(const std::array<std::uint8_t, kRawCacheHeaderBytes>& b) {
  RawCacheHeader h;
  std::memcpy(h.magic, b.data(), sizeof h.magic);
  h.version = ReadLe16(&b[offsetof(RawCacheHeader, version)]);
  h.orientation = b[offsetof(RawCacheHeader, orientation)];
  h.planes = b[offsetof(RawCacheHeader, planes)];
  h.profileApplied = b[offsetof(RawCacheHeader, profileApplied)];
  h.bitsPerSample = ReadLe16(&b[offsetof(RawCacheHeader, bitsPerSample)]);
  h.width = ReadLe32(&b[offsetof(RawCacheHeader, width)]);
  h.height = ReadLe32(&b[offsetof(RawCacheHeader, height)]);
  h.sourceSize = ReadLe32(&b[offsetof(RawCacheHeader, sourceSize)]);
  h.sourceTime = ReadLe32(&b[offsetof(RawCacheHeader, sourceTime)]);
  return h;
}

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

// Size and time are queried separately, and a query that fails leaves its field at 0. Only the low
// 32 bits are kept, so a source of 4,294,967,306 bytes is recorded with size 10.
RawSourceStamp StampOfSource(const std::filesystem::path& source) {
  RawSourceStamp stamp;
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(source, error);
  if (!error) stamp.size = static_cast<std::uint32_t>(size);
  const auto time = std::filesystem::last_write_time(source, error);
  if (!error) stamp.time = static_cast<std::uint32_t>(time.time_since_epoch().count());
  return stamp;
}

bool WriteRawCacheFile(const std::filesystem::path& path, const RawImage& image,
                       bool profileApplied, std::uint32_t sourceSize, std::uint32_t sourceTime) {
  // The loop below takes its offsets from width and height alone, so the buffer must hold exactly
  // three samples per pixel.
  if (image.rgb.size() != std::size_t{image.width} * image.height * 3) return false;
  RawCacheHeader header;
  header.orientation = static_cast<std::uint8_t>(image.orientation);
  header.profileApplied = profileApplied ? 1 : 0;
  header.width = image.width;
  header.height = image.height;
  header.sourceSize = sourceSize;
  header.sourceTime = sourceTime;
  OutputFile out(path);
  if (!out.Ok() || !out.Write(Encode(header))) return false;
  const std::size_t rowSamples = std::size_t{image.width} * 3;
  std::vector<std::uint8_t> bytes;
  for (std::size_t row = 0; row < image.height; row += kRowsPerWrite) {
    // The last block may be shorter: 100 rows go out as 64 and then 36.
    const std::size_t rows = std::min<std::size_t>(kRowsPerWrite, image.height - row);
    bytes.resize(rows * rowSamples * 2);
    const std::uint16_t* from = image.rgb.data() + row * rowSamples;
    for (std::size_t i = 0; i < rows * rowSamples; ++i) WriteLe16(&bytes[2 * i], from[i]);
    if (!out.Write(bytes)) return false;
  }
  // Every failure above returns before this call, so the entry takes its final name only when all
  // rows are written.
  return out.Commit();
}

bool ReadRawCacheFile(const std::filesystem::path& path, RawImage& image,
                      RawCacheHeader* headerOut) {
  const std::unique_ptr<std::FILE, FileCloser> file(OpenBinaryFile(path, false));
  if (!file) return false;
  std::array<std::uint8_t, kRawCacheHeaderBytes> raw{};
  if (std::fread(raw.data(), 1, raw.size(), file.get()) != raw.size()) return false;
  const RawCacheHeader header = Decode(raw);
  // A default header carries the expected magic bytes.
  const RawCacheHeader expected;
  if (std::memcmp(header.magic, expected.magic, sizeof header.magic) != 0 ||
      header.version != kRawCacheVersion || header.planes != 3 || header.bitsPerSample != 16 ||
      !ImageSizeIsSane(header.width, header.height, 3))
    return false;
  // The byte comes from the file, so its range is tested before it is cast to the enumeration
  // below.
  if (header.orientation < static_cast<std::uint8_t>(RawOrientation::Normal) ||
      header.orientation > static_cast<std::uint8_t>(RawOrientation::Rotate90CounterClockwise))
    return false;
  // The file must hold every pixel before anything is allocated for them.
  const std::uint64_t pixelBytes =
      std::uint64_t{header.width} * header.height * kRawCacheBytesPerPixel;
  std::error_code error;
  const std::uint64_t size = std::filesystem::file_size(path, error);
  // The length must match exactly, so longer files are refused too: 100 x 50 pixels need 28 +
  // 30,000 = 30,028 bytes.
  if (error || size != kRawCacheHeaderBytes + pixelBytes) return false;
  image.width = header.width;
  image.height = header.height;
  image.orientation = static_cast<RawOrientation>(header.orientation);
  image.rgb.resize(static_cast<std::size_t>(pixelBytes / 2));
  const std::size_t rowSamples = std::size_t{header.width} * 3;
  std::vector<std::uint8_t> bytes(rowSamples * 2);
  for (std::size_t row = 0; row < header.height; ++row) {
    // By now the image already has its new size and some rows, so the caller may use it only when
    // the result is true.
    if (std::fread(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) return false;
    std::uint16_t* to = image.rgb.data() + row * rowSamples;
    for (std::size_t i = 0; i < rowSamples; ++i) to[i] = ReadLe16(&bytes[2 * i]);
  }
  if (headerOut != nullptr) *headerOut = header;
  return true;
}

}  // namespace vq
