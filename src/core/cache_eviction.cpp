#include "core/cache_eviction.h"

#include <algorithm>

namespace vq {

bool CacheTooFull(std::uint64_t total, std::uint64_t needed, std::uint64_t limit,
                  std::uint64_t freeBytes) {
  if (total + needed >= limit) return true;
  return freeBytes < needed || freeBytes - needed < kCacheReserveBytes;
}

bool EvictOldest(std::vector<CacheEntryInfo> entries, std::uint64_t total, std::uint64_t needed,
                 std::uint64_t limit, std::uint64_t freeBytes,
                 const std::function<bool(const std::string& path)>& deleteFile) {
  std::stable_sort(entries.begin(), entries.end(),
                   [](const CacheEntryInfo& a, const CacheEntryInfo& b) {
                     return a.creationTime < b.creationTime;
                   });
  auto next = entries.begin();
  while (CacheTooFull(total, needed, limit, freeBytes)) {
    if (next == entries.end()) return false;
    const CacheEntryInfo& entry = *next++;
    if (!deleteFile(entry.path)) continue;
    total -= std::min(total, entry.size);
    freeBytes += entry.size;
  }
  return true;
}

}  // namespace vq
