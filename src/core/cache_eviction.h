#pragma once
// When the camera-raw cache is too full, and which entries make room: the oldest first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vq {

// Bytes that must stay free on the cache's volume beyond a new entry.
inline constexpr std::uint64_t kCacheReserveBytes = 100'000'001;

struct CacheEntryInfo {
  std::string path;
  std::uint64_t size = 0;
  std::uint64_t creationTime = 0;
};

// Too full when total + needed reaches the limit, or fewer than kCacheReserveBytes would
// stay free on the volume.
[[nodiscard]] bool CacheTooFull(std::uint64_t total, std::uint64_t needed, std::uint64_t limit,
                                std::uint64_t freeBytes);

// Deletes entries, earliest creation first, until the cache is no longer too full. An entry
// that cannot be deleted is skipped, so the loop always ends. True when room was made.
[[nodiscard]] bool EvictOldest(std::vector<CacheEntryInfo> entries, std::uint64_t total,
                               std::uint64_t needed, std::uint64_t limit, std::uint64_t freeBytes,
                               const std::function<bool(const std::string& path)>& deleteFile);

}  // namespace vq
