#pragma once
// A camera-raw cache entry: the decoded image of one raw file, kept so that it opens again
// without decoding. A 28-byte header (byte 9 tells whether a camera profile applied when
// it was written) followed by width x height pixels of 16-bit R, G, B, little-endian, top
// row first, unrotated.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "raw/raw_image.h"

namespace vq {

inline constexpr std::size_t kRawCacheHeaderBytes = 28;
inline constexpr std::uint16_t kRawCacheVersion = 1;
inline constexpr std::size_t kRawCacheBytesPerPixel = 6;

// The header as stored (little-endian, no padding).
struct RawCacheHeader {
  std::uint8_t magic[4] = {'V', 'Q', 'R', 'C'};
  std::uint16_t version = kRawCacheVersion;
  std::uint8_t orientation = static_cast<std::uint8_t>(RawOrientation::Normal);
  std::uint8_t reserved = 0;
  std::uint8_t planes = 3;
  std::uint8_t profileApplied = 0;  // non-zero when a camera profile applied to the source
  std::uint16_t bitsPerSample = 16;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::uint32_t sourceSize = 0;  // low 32 bits of the source's size and last-write time
  std::uint32_t sourceTime = 0;
};
static_assert(offsetof(RawCacheHeader, orientation) == 6);
static_assert(offsetof(RawCacheHeader, profileApplied) == 9);
static_assert(offsetof(RawCacheHeader, width) == 12);
static_assert(offsetof(RawCacheHeader, sourceTime) == 24);
static_assert(sizeof(RawCacheHeader) == kRawCacheHeaderBytes);

// The low 32 bits of a source file's size and last-write time, as an entry records them.
struct RawSourceStamp {
  std::uint32_t size = 0;
  std::uint32_t time = 0;
};
[[nodiscard]] RawSourceStamp StampOfSource(const std::filesystem::path& source);

// Writes the entry beside `path` and renames it into place: a failure leaves no partial file.
[[nodiscard]] bool WriteRawCacheFile(const std::filesystem::path& path, const RawImage& image,
                                     bool profileApplied, std::uint32_t sourceSize,
                                     std::uint32_t sourceTime);

// Reads an entry into the image's size, orientation and pixels (the colour description
// comes from the raw file itself). False for a missing, foreign, short or absurd file.
[[nodiscard]] bool ReadRawCacheFile(const std::filesystem::path& path, RawImage& image,
                                    RawCacheHeader* header = nullptr);

}  // namespace vq
