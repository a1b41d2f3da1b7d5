#pragma once
// The prescan cache files in the previews folder: the 16-bit form (a 104-byte header and the
// preview's planar rows), the 8-bit form (the rendered rows), and the large cache of a
// high-resolution prescan (a 56-byte header and the rows as the chain delivered them). Every
// value read back is checked against the file's length and the current source's time, and a
// file is written aside and renamed, so a failed write never leaves a partial cache behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "core/short_rect.h"

namespace vq {

// The source file's last write in UTC.
struct SourceFileTime {
  std::uint16_t year = 0;
  std::uint16_t month = 0;
  std::uint16_t day = 0;
  std::uint16_t hour = 0;
  std::uint16_t minute = 0;
  std::uint16_t second = 0;
  friend bool operator==(const SourceFileTime&, const SourceFileTime&) = default;
};
[[nodiscard]] std::optional<SourceFileTime> GetSourceFileTime(const std::filesystem::path& path);

inline constexpr std::size_t kPrescanCacheHeaderSize = 104;
inline constexpr std::size_t kLargeCacheHeaderSize = 56;
inline constexpr std::int32_t kPrescanCacheVersion = 1;

// Both forms read into the layout of the 16-bit header.
struct PrescanCacheHeader {
  std::int32_t version = kPrescanCacheVersion;
  std::int16_t planes = 3;
  std::int16_t bitsPerSample = 16;
  std::int32_t width = 0;
  std::int32_t height = 0;
  RectD area{0, 0, 0, 0};        // the prescan area in inches
  RectD storedArea{0, 0, 0, 0};  // the same again (the one the area check reads)
  SourceFileTime time;
  // An interrupted prescan's image: white below the rows it read. Such a cache is kept for
  // what it shows but never stands in for a whole prescan.
  bool partial = false;
};

// 16-bit form: `samples` holds width x height x 3 samples in planar rows.
[[nodiscard]] bool WritePrescanCache16(const std::filesystem::path& file,
                                       const PrescanCacheHeader& header,
                                       std::span<const std::uint16_t> samples);
// 8-bit form: rows of 32-bit B, G, R, 0 pixels, top row first; the area only in the zoom cache.
[[nodiscard]] bool WritePrescanCache8(const std::filesystem::path& file, const RectD* zoomArea,
                                      std::int16_t height, std::int16_t width,
                                      const SourceFileTime& time,
                                      std::span<const std::uint8_t> rows);

// Reads and checks either form's header: version 1, zero lead words, positive sizes, the
// source's time, and a file length that matches the image exactly. The 8-bit form carries
// no mark of a partial image.
[[nodiscard]] std::optional<PrescanCacheHeader> ReadPrescanCacheHeader(
    const std::filesystem::path& file, const SourceFileTime& current, bool eightBitForm,
    bool zoomed);
// The 16-bit form's samples (3 planes of 16 bits only).
[[nodiscard]] bool ReadPrescanCacheSamples(const std::filesystem::path& file,
                                           const PrescanCacheHeader& header,
                                           std::vector<std::uint16_t>* samples);
// The 8-bit form's rows (width x 4 bytes each).
[[nodiscard]] bool ReadPrescanCacheRows(const std::filesystem::path& file,
                                        const PrescanCacheHeader& header, bool zoomed,
                                        std::vector<std::uint8_t>* rows);

struct LargeCacheHeader {
  std::int32_t version = kPrescanCacheVersion;
  std::int16_t planes = 3;
  std::int16_t onePassPerColour = 0;
  std::int16_t bitsPerSample = 16;
  std::int32_t width = 0;
  std::int32_t height = 0;
  RectD area{0, 0, 0, 0};
};
[[nodiscard]] std::vector<std::uint8_t> EncodeLargeCacheHeader(const LargeCacheHeader& header);
// Checks the version, the planes and depth against the file's length.
[[nodiscard]] std::optional<LargeCacheHeader> DecodeLargeCacheHeader(
    std::span<const std::uint8_t> bytes, std::uint64_t fileLength);

// Removes a cache file; a missing one is no error.
void DeleteCacheFile(const std::filesystem::path& file);

}  // namespace vq
