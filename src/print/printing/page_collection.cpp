/*
 * Packs page entries and a head into one contiguous block, and unpacks such a block again with its
 * sizes and entries checked. BuildPageCollection copies entries as they come, so the checks lie in
 * MakePageFileEntry, which makes them, and in ReadPageCollection, which receives them. Both use
 * EntryFits, so the two sides hold to the same limits.
 */
#include "print/printing/page_collection.h"

#include <cmath>
#include <cstring>

namespace vq {
namespace {

constexpr std::size_t kHeadBytes = sizeof(PageCollectionHead);
constexpr std::size_t kEntryBytes = sizeof(PageFileEntry);

// Finiteness is tested on its own so that a NaN or infinite paper size is refused.
bool SideFits(std::int32_t pixels, double mm) {
  return pixels > 0 && pixels <= kMaxPageSidePixels && std::isfinite(mm) && mm > 0 &&
         mm <= kMaxPageSideMm;
}

bool EntryFits(const PageFileEntry& entry) {
  // strnlen gives the full field size when no terminator lies in it, which the test below refuses.
  const std::size_t length = strnlen(entry.path, sizeof entry.path);
  return length > 0 && length < sizeof entry.path && SideFits(entry.widthPixels, entry.widthMm) &&
         SideFits(entry.heightPixels, entry.heightMm);
}

}  // namespace

std::vector<std::uint8_t> BuildPageCollection(std::span<const PageFileEntry> pages) {
  std::vector<std::uint8_t> block(kHeadBytes + pages.size() * kEntryBytes);
  PageCollectionHead head{};
  head.recordBytes = static_cast<std::uint32_t>(block.size());
  head.entryBytes = static_cast<std::uint32_t>(kEntryBytes);
  head.pageCount = static_cast<std::int32_t>(pages.size());
  std::memcpy(block.data(), &head, kHeadBytes);
  if (!pages.empty()) std::memcpy(block.data() + kHeadBytes, pages.data(), pages.size_bytes());
  return block;
}

std::optional<std::vector<PageFileEntry>> ReadPageCollection(const void* block) {
  if (block == nullptr) return std::nullopt;
  PageCollectionHead head;
  std::memcpy(&head, block, kHeadBytes);
  // The count is bounded before it is multiplied, so a negative one never turns into a huge size.
  // Two pages need 16 + 2 * 288 = 592 bytes in recordBytes.
  if (head.entryBytes != kEntryBytes || head.pageCount < 1 || head.pageCount > kMaxCollectedPages ||
      head.recordBytes != kHeadBytes + static_cast<std::size_t>(head.pageCount) * kEntryBytes) {
    return std::nullopt;
  }
  std::vector<PageFileEntry> pages(static_cast<std::size_t>(head.pageCount));
  std::memcpy(pages.data(), static_cast<const std::uint8_t*>(block) + kHeadBytes,
              pages.size() * kEntryBytes);
  for (const PageFileEntry& page : pages) {
    if (!EntryFits(page)) return std::nullopt;
  }
  return pages;
}

std::optional<PageFileEntry> MakePageFileEntry(const std::string& path, std::int32_t width,
                                               std::int32_t height, double widthMm,
                                               double heightMm) {
  // The zero fill supplies the path's terminator, so at most 259 bytes of path fit.
  PageFileEntry entry{};
  if (path.empty() || path.size() >= sizeof entry.path) return std::nullopt;
  std::memcpy(entry.path, path.data(), path.size());
  entry.widthPixels = width;
  entry.heightPixels = height;
  entry.widthMm = widthMm;
  entry.heightMm = heightMm;
  if (!EntryFits(entry)) return std::nullopt;
  return entry;
}

}  // namespace vq
