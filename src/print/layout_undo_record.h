#pragma once
// The layout's undo records: the whole layout (pages and every item) and the page
// settings (grid, display flags, guides), written as fixed little-endian images by offset
// so that both builds read what either wrote. Reading checks every length and count.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "print/items/placed_image_state.h"
#include "prefs/print_layout_document.h"

namespace vq {

inline constexpr std::size_t kItemImageBytes = 34968;
inline constexpr std::size_t kLayoutSnapshotHeaderBytes = 270;
inline constexpr std::size_t kVersionTextBytes = 256;
inline constexpr std::size_t kPageListRowBytes = 16;
inline constexpr std::int32_t kPageListVersion = 3;
// Item counts are 16-bit in the record.
inline constexpr std::size_t kMaxSnapshotItems = 32767;

// The undo record ids of the 'PDUR' type.
enum class LayoutRecordId : std::int16_t {
  kSwapLayout = 127,
  kUndoLayout = 130,
  kSwapPages = 132,
  kUndoPages = 133,
};

enum class SnapshotKind : std::int32_t {
  kFinal = 1,  // printing settings changed: undo never returns past it
  kUndoable = 2,
};

struct LayoutSnapshot {
  std::string versionText;  // the program's version text, at most 255 characters
  SnapshotKind kind = SnapshotKind::kUndoable;
  std::int16_t pageCount = 1;
  std::int16_t currentPage = 1;
  std::vector<PlacedImageState> items;  // in the page view's list order
};

struct PageListSnapshot {
  PrintGrid grid;  // its three display flags are the record's
  std::vector<LayoutGuide> guides;
};

// One item's state as its 34,968-byte image, and back; the window, owner and bitmap are
// rebuilt by the caller after reading.
void WriteItemImage(const PlacedImageState& item, std::span<std::uint8_t, kItemImageBytes> out);
[[nodiscard]] PlacedImageState ReadItemImage(std::span<const std::uint8_t, kItemImageBytes> in);

// Nothing when the layout has more items than the record can count.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> WriteLayoutSnapshot(
    const LayoutSnapshot& snapshot);
// Nothing for a record of another size, another item size, a count beyond its bytes or an
// unknown kind.
[[nodiscard]] std::optional<LayoutSnapshot> ReadLayoutSnapshot(std::span<const std::uint8_t> data);
// Whether undo may return to the snapshot: written by this program version and not final.
[[nodiscard]] bool CanUndoTo(const LayoutSnapshot& snapshot, const std::string& versionText);

[[nodiscard]] std::vector<std::uint8_t> WritePageListSnapshot(const PageListSnapshot& pages);
// Nothing for another version or a guide count that does not match the record's size.
[[nodiscard]] std::optional<PageListSnapshot> ReadPageListSnapshot(
    std::span<const std::uint8_t> data);

}  // namespace vq
