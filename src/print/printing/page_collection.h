#pragma once
// The printed pages handed to the companion library's page saver: a head and one entry a
// page, in one block. Each page lies in a file of its own as plain rows, so the saver takes
// the pages one at a time and never holds them all.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vq {

inline constexpr std::size_t kPageFilePathBytes = 260;
// The largest page side a PDF reader takes: 200 inches.
inline constexpr double kMaxPageSideMm = 5080;
inline constexpr std::int32_t kMaxPageSidePixels = 65535;
inline constexpr std::int32_t kMaxCollectedPages = 1280;

#pragma pack(push, 4)

// One page: red-green-blue rows, top row first, three bytes a pixel, no padding.
struct PageFileEntry {
  char path[kPageFilePathBytes];
  std::int32_t widthPixels;
  std::int32_t heightPixels;
  std::int32_t reserved;
  double widthMm;  // the paper
  double heightMm;
};

struct PageCollectionHead {
  std::uint32_t recordBytes;  // the head and every entry
  std::uint32_t entryBytes;   // the size of one entry
  std::int32_t pageCount;
  std::int32_t reserved;
};

#pragma pack(pop)

static_assert(sizeof(PageFileEntry) == 288);
static_assert(offsetof(PageFileEntry, widthPixels) == 260);
static_assert(offsetof(PageFileEntry, heightPixels) == 264);
static_assert(offsetof(PageFileEntry, widthMm) == 272);
static_assert(offsetof(PageFileEntry, heightMm) == 280);
static_assert(sizeof(PageCollectionHead) == 16);
static_assert(offsetof(PageCollectionHead, pageCount) == 8);

// The block the saver is given: the head, then the entries.
[[nodiscard]] std::vector<std::uint8_t> BuildPageCollection(std::span<const PageFileEntry> pages);

// The entries of a block received from the other side, each checked: sizes that agree, a
// page count within 1 .. kMaxCollectedPages, terminated paths, sides in range. Nothing when
// any of it is wrong.
[[nodiscard]] std::optional<std::vector<PageFileEntry>> ReadPageCollection(const void* block);

// An entry for the page file `path` of `width` x `height` pixels on paper of the given size;
// nothing when the path does not fit.
[[nodiscard]] std::optional<PageFileEntry> MakePageFileEntry(const std::string& path,
                                                             std::int32_t width,
                                                             std::int32_t height, double widthMm,
                                                             double heightMm);

}  // namespace vq
