#pragma once
// The record that light-table and print-layout drags carry as "QZ_MultiImage": a 12-byte
// head (the entry count and two zero words) and 268-byte entries. An entry holds a path, or
// the id of an item of this process that a drag registry resolves while that drag runs; no
// entry ever holds a pointer, so a record from elsewhere can name nothing but paths.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace vq {

inline constexpr std::int32_t kDragEntryPath = 2;  // a file or folder path follows
inline constexpr std::int32_t kDragEntryItem = 3;  // an item id of this process follows
inline constexpr std::size_t kDragPayloadBytes = 256;
// Far more than any drag carries; a larger count is a damaged record.
inline constexpr std::int32_t kMaxDragEntries = 100000;

struct DragRecordHead {
  std::int32_t count;
  std::int32_t reserved[2];
};
// Little-endian as stored. A path is zero-terminated within the payload; an item id is
// 8 bytes at its start, the rest zero.
struct DragRecordEntry {
  std::int32_t kind;
  std::int32_t offsetX;  // the pointer's offset from the entry's cell, in pixels
  std::int32_t offsetY;
  std::uint8_t payload[kDragPayloadBytes];
};
static_assert(sizeof(DragRecordHead) == 12 && offsetof(DragRecordHead, reserved) == 4);
static_assert(sizeof(DragRecordEntry) == 268);
static_assert(offsetof(DragRecordEntry, offsetX) == 4 && offsetof(DragRecordEntry, offsetY) == 8 &&
              offsetof(DragRecordEntry, payload) == 12);

// One entry as read or to be written: `path` for path entries, `itemId` for item entries;
// other kinds keep their number and neither.
struct DraggedEntry {
  std::int32_t kind = kDragEntryPath;
  std::int32_t offsetX = 0;
  std::int32_t offsetY = 0;
  std::string path;
  std::uint64_t itemId = 0;
};

// The record of the entries; a path longer than its payload leaves the entries unencoded
// (nothing).
[[nodiscard]] std::optional<std::vector<std::uint8_t>> EncodeDragRecord(
    std::span<const DraggedEntry> entries);
// The entries of a record; nothing when the count is negative or too large, the block is
// shorter than the count says, or a path is not terminated within its payload.
[[nodiscard]] std::optional<std::vector<DraggedEntry>> DecodeDragRecord(
    std::span<const std::uint8_t> block);

// The items of one drag by id. Ids are handed out between Begin and End only and resolve
// only then, and only while their item lives: an item that goes away while dragged calls
// Forget. Ids of an earlier drag never resolve in a later one.
template <class Item>
class DragItemRegistry {
 public:
  void Begin() {
    items_.clear();
    ++drag_;
    next_ = 1;
    active_ = true;
  }
  void End() {
    items_.clear();
    active_ = false;
  }
  [[nodiscard]] bool Active() const { return active_; }
  // The item's id in this drag; 0 (never resolved) outside a drag.
  [[nodiscard]] std::uint64_t Add(Item* item) {
    if (!active_ || item == nullptr) return 0;
    const std::uint64_t id = (drag_ << 32) | next_++;
    items_[id] = item;
    return id;
  }
  void Forget(const Item* item) {
    std::erase_if(items_, [item](const auto& pair) { return pair.second == item; });
  }
  [[nodiscard]] Item* Resolve(std::uint64_t id) const {
    if (!active_) return nullptr;
    const auto found = items_.find(id);
    return found == items_.end() ? nullptr : found->second;
  }

 private:
  std::unordered_map<std::uint64_t, Item*> items_;
  std::uint64_t drag_ = 0;
  std::uint64_t next_ = 1;
  bool active_ = false;
};

}  // namespace vq
