#pragma once
// Regions stored by name in the record stores: masks ('MASK') in the preferences store,
// red-eye regions ('MRER') in the store of the image source. A record holds the rectangle
// the region was drawn in, (0, 0, width, height) in the image's unrotated orientation, and
// the region's rectangles in pixels of that rectangle, in the platform's region-data layout.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "colorcorrect/mask_region.h"
#include "core/four_cc.h"
#include "core/resource_file.h"
#include "core/status.h"
#include "retouch/region.h"

namespace vq {

inline constexpr FourCC kRedEyeRecordType = MakeFourCC("MRER");
inline constexpr std::int32_t kFirstRegionId = 1;
inline constexpr std::int32_t kLastRegionId = 65534;

// The head of a record: the reference rectangle and the region-data header.
struct RegionRecordHead {
  std::int32_t referenceLeft;
  std::int32_t referenceTop;
  std::int32_t referenceRight;
  std::int32_t referenceBottom;
  std::uint32_t headerSize;  // 32
  std::uint32_t kind;        // 1: rectangles
  std::uint32_t rectCount;
  std::uint32_t rectBytes;  // 16 per rectangle
  std::int32_t boxLeft;
  std::int32_t boxTop;
  std::int32_t boxRight;
  std::int32_t boxBottom;
};
static_assert(sizeof(RegionRecordHead) == 48);
static_assert(offsetof(RegionRecordHead, headerSize) == 16 &&
              offsetof(RegionRecordHead, rectCount) == 24 &&
              offsetof(RegionRecordHead, boxLeft) == 32);
inline constexpr std::uint32_t kRegionDataHeaderBytes = 32;
inline constexpr std::uint32_t kRegionRectBytes = 16;

struct StoredRegion {
  Region region;
  IntRect reference;  // the rectangle it was drawn in
  std::int32_t id = 0;
};

[[nodiscard]] std::vector<std::uint8_t> EncodeRegionRecord(const Region& region,
                                                           const IntRect& reference);
// None unless the bytes hold a rectangle-list header whose count the record can carry.
[[nodiscard]] std::optional<StoredRegion> DecodeRegionRecord(std::span<const std::uint8_t> bytes);

// The id of the record of that type and name; 0 when there is none.
[[nodiscard]] std::int32_t FindRegionRecordId(ResourceFile store, FourCC type,
                                              std::string_view name);
// The record `id`, or with id 0 the one of that name; none when missing or unreadable.
[[nodiscard]] std::optional<StoredRegion> LoadRegionRecord(ResourceFile store, std::int32_t id,
                                                           std::string_view name, FourCC type);
// Writes the region under the id and name, replacing a record of that id only once the new
// one is in place: a failed write keeps the old record. A name longer than a store's names
// is refused (TooLarge), an empty one or an id outside 1..65534 too (BadData).
Status StoreRegionRecord(ResourceFile store, const Region& region, std::int32_t id,
                         std::string_view name, const IntRect& reference, FourCC type);
// Deletes the record of that name; true at once for an empty name, false when none was deleted.
bool DeleteRegionRecord(ResourceFile store, std::string_view name, FourCC type);
// The lowest id in 1..65534 that no record of the type uses; 0 when all are taken.
[[nodiscard]] std::int32_t FreeRegionRecordId(ResourceFile store, FourCC type);
// A region record as it was when a tool opened, put back when the tool is cancelled after
// the record went (deleted from within it): a frame's name given back by Cancel must not
// name a region that is gone, which would leave the correction unbounded.
class RegionRecordSnapshot {
 public:
  // Keeps the record of that name; nothing for an empty name or a missing record.
  RegionRecordSnapshot(ResourceFile store, FourCC type, std::string_view name);
  // Writes the record back when no record of its name is left, under its id or, when that
  // id has been taken since, the lowest free one. True when nothing needed doing or the
  // write succeeded.
  bool RestoreIfGone(ResourceFile store) const;

 private:
  FourCC type_;
  std::string name_;
  std::int32_t id_ = 0;
  std::vector<std::uint8_t> bytes_;
};

// The text of a fixed name field (a frame's mask or red-eye name): up to its first NUL, or
// the whole field when it has none.
template <std::size_t N>
[[nodiscard]] std::string_view RegionNameOf(const char (&field)[N]) {
  return {field, static_cast<std::size_t>(std::find(field, field + N, '\0') - field)};
}

// "Red_Eye." and the id: the name a new red-eye region gets.
[[nodiscard]] std::string RedEyeRegionName(std::int32_t id);

}  // namespace vq
