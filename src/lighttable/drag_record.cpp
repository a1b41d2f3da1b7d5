/*
 * Turns dragged entries into one contiguous block and back. Both directions copy each struct
 * through a local with memcpy, so the block needs no alignment. Decoding checks the count and the
 * length before it allocates the entries, and a bad path later on discards the whole list instead
 * of returning part of it.
 */
#include "lighttable/drag_record.h"

#include <algorithm>
#include <cstring>

namespace vq {

// The record is read and written as the structs lie in memory: every build of the system
// runs little-endian, as the record is.
std::optional<std::vector<std::uint8_t>> EncodeDragRecord(std::span<const DraggedEntry> entries) {
  // Two entries take 12 + 2 * 268 = 548 bytes.
  std::vector<std::uint8_t> block(sizeof(DragRecordHead) +
                                  entries.size() * sizeof(DragRecordEntry));
  const DragRecordHead head{static_cast<std::int32_t>(entries.size()), {0, 0}};
  std::memcpy(block.data(), &head, sizeof head);
  std::uint8_t* at = block.data() + sizeof(DragRecordHead);
  for (const DraggedEntry& entry : entries) {
    // The zeroed payload supplies the path's terminator and the zeros after an item id.
    DragRecordEntry stored{entry.kind, entry.offsetX, entry.offsetY, {}};
    if (entry.kind == kDragEntryPath) {
      // The longest path is 255 bytes, which leaves one for the terminating zero.
      if (entry.path.size() >= kDragPayloadBytes) return std::nullopt;
      std::memcpy(stored.payload, entry.path.data(), entry.path.size());
    } else if (entry.kind == kDragEntryItem) {
      std::memcpy(stored.payload, &entry.itemId, sizeof entry.itemId);
    }
    std::memcpy(at, &stored, sizeof stored);
    at += sizeof stored;
  }
  return block;
}

std::optional<std::vector<DraggedEntry>> DecodeDragRecord(std::span<const std::uint8_t> block) {
  DragRecordHead head{};
  if (block.size() < sizeof head) return std::nullopt;
  std::memcpy(&head, block.data(), sizeof head);
  if (head.count < 0 || head.count > kMaxDragEntries) return std::nullopt;
  const auto count = static_cast<std::size_t>(head.count);
  // The subtraction cannot wrap, as the head's size was checked above. Extra bytes at the end are
  // accepted, since a global block may be larger than was asked for.
  if (block.size() - sizeof head < count * sizeof(DragRecordEntry)) return std::nullopt;
  std::vector<DraggedEntry> entries(count);
  const std::uint8_t* at = block.data() + sizeof head;
  for (DraggedEntry& entry : entries) {
    DragRecordEntry stored{};
    std::memcpy(&stored, at, sizeof stored);
    at += sizeof stored;
    entry.kind = stored.kind;
    entry.offsetX = stored.offsetX;
    entry.offsetY = stored.offsetY;
    if (entry.kind == kDragEntryPath) {
      // The search stays within the payload, so an unterminated path is refused without reading
      // into the next entry.
      const std::uint8_t* end = std::find(stored.payload, stored.payload + kDragPayloadBytes, 0);
      if (end == stored.payload + kDragPayloadBytes) return std::nullopt;
      entry.path.assign(reinterpret_cast<const char*>(stored.payload),
                        static_cast<std::size_t>(end - stored.payload));
    } else if (entry.kind == kDragEntryItem) {
      std::memcpy(&entry.itemId, stored.payload, sizeof entry.itemId);
    }
  }
  return entries;
}

}  // namespace vq
