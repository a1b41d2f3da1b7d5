/*
 * Converts regions to and from flat byte records and keeps them in a record store under a type, an
 * id and a name. Loading resolves the name to an id if needed, asks for the size, reads the bytes
 * and decodes them; a failure at one of these steps gives no region. Id 0 stands for "no record"
 * throughout. The snapshot keeps the raw bytes and never decodes them, so a restore writes back
 * exactly what was read.
 */
#include "retouch/region_record.h"

#include <cstdio>
#include <cstring>

namespace vq {

std::vector<std::uint8_t> EncodeRegionRecord(const Region& region, const IntRect& reference) {
  const std::vector<IntRect> rects = region.Rects();
  const IntRect box = region.Bounds();
  RegionRecordHead head{};
  head.referenceLeft = reference.left;
  head.referenceTop = reference.top;
  head.referenceRight = reference.right;
  head.referenceBottom = reference.bottom;
  head.headerSize = kRegionDataHeaderBytes;
  head.kind = 1;
  head.rectCount = static_cast<std::uint32_t>(rects.size());
  head.rectBytes = head.rectCount * kRegionRectBytes;
  head.boxLeft = box.left;
  head.boxTop = box.top;
  head.boxRight = box.right;
  head.boxBottom = box.bottom;
  // The head takes 48 bytes and a rectangle 16, so two rectangles make a record of 80 bytes.
  std::vector<std::uint8_t> bytes(sizeof head + rects.size() * kRegionRectBytes);
  std::memcpy(bytes.data(), &head, sizeof head);
  std::uint8_t* at = bytes.data() + sizeof head;
  for (const IntRect& r : rects) {
    const std::int32_t values[4] = {r.left, r.top, r.right, r.bottom};
    std::memcpy(at, values, sizeof values);
    at += kRegionRectBytes;
  }
  return bytes;
}

std::optional<StoredRegion> DecodeRegionRecord(std::span<const std::uint8_t> bytes) {
  RegionRecordHead head{};
  if (bytes.size() < sizeof head) return std::nullopt;
  std::memcpy(&head, bytes.data(), sizeof head);
  // The size test above keeps this subtraction from wrapping. A 100-byte record has room for 52 /
  // 16 = 3 rectangles, so a count of 4 is refused before memory is allocated for it; bytes left
  // over are ignored.
  const std::size_t room = (bytes.size() - sizeof head) / kRegionRectBytes;
  if (head.headerSize != kRegionDataHeaderBytes || head.kind != 1 || head.rectCount > room) {
    return std::nullopt;
  }
  std::vector<IntRect> rects(head.rectCount);
  const std::uint8_t* at = bytes.data() + sizeof head;
  for (IntRect& r : rects) {
    std::int32_t values[4];
    std::memcpy(values, at, sizeof values);
    r = {values[0], values[1], values[2], values[3]};
    at += kRegionRectBytes;
  }
  StoredRegion stored;
  // Rebuilds the bands from the rectangles, so their stored order doesn't matter; the box in the
  // head is not used.
  stored.region = Region::FromRects(rects);
  stored.reference = {head.referenceLeft, head.referenceTop, head.referenceRight,
                      head.referenceBottom};
  return stored;
}

std::int32_t FindRegionRecordId(ResourceFile store, FourCC type, std::string_view name) {
  if (name.empty() || name.size() > static_cast<std::size_t>(kRecordNameCapacity)) return 0;
  // A string_view need not end in a NUL, which the C string passed below must have.
  const std::string text(name);
  std::int32_t id = 0;
  return FindRecordByName(store, type, text.c_str(), &id) ? id : 0;
}

std::optional<StoredRegion> LoadRegionRecord(ResourceFile store, std::int32_t id,
                                             std::string_view name, FourCC type) {
  // A nonzero id wins, and the name is then not looked at.
  if (id == 0) id = FindRegionRecordId(store, type, name);
  std::uint32_t size = 0;
  if (id == 0 || !GetRecordSize(store, type, id, &size)) return std::nullopt;
  std::vector<std::uint8_t> bytes(size);
  if (!ReadRecord(store, type, id, bytes.data(), size)) return std::nullopt;
  std::optional<StoredRegion> stored = DecodeRegionRecord(bytes);
  // The record's bytes don't hold the id, so a caller that loaded by name learns it here.
  if (stored) stored->id = id;
  return stored;
}

Status StoreRegionRecord(ResourceFile store, const Region& region, std::int32_t id,
                         std::string_view name, const IntRect& reference, FourCC type) {
  // Tested first, so an overlong name reports TooLarge even when the id is out of range too.
  if (name.size() > static_cast<std::size_t>(kRecordNameCapacity)) {
    return Status(StatusCode::TooLarge);
  }
  if (name.empty() || id < kFirstRegionId || id > kLastRegionId) return Status(StatusCode::BadData);
  const std::vector<std::uint8_t> bytes = EncodeRegionRecord(region, reference);
  const std::string text(name);
  // AddRecord replaces the record of the id in one step, so the old one stays until then.
  return AddRecord(store, type, id, bytes.data(), static_cast<std::uint32_t>(bytes.size()),
                   text.c_str());
}

bool DeleteRegionRecord(ResourceFile store, std::string_view name, FourCC type) {
  if (name.empty()) return true;
  const std::int32_t id = FindRegionRecordId(store, type, name);
  return id != 0 && DeleteRecord(store, type, id).IsOk();
}

std::int32_t FreeRegionRecordId(ResourceFile store, FourCC type) {
  std::int32_t id = 0;
  return FindFreeRecordId(store, type, &id, kFirstRegionId, kLastRegionId + 1) ? id : 0;
}

RegionRecordSnapshot::RegionRecordSnapshot(ResourceFile store, FourCC type, std::string_view name)
    : type_(type), name_(name) {
  const std::int32_t id = FindRegionRecordId(store, type, name);
  std::uint32_t size = 0;
  if (id == 0 || !GetRecordSize(store, type, id, &size)) return;
  bytes_.resize(size);
  if (!ReadRecord(store, type, id, bytes_.data(), size)) {
    bytes_.clear();
    return;
  }
  // Set last: a nonzero id_ means bytes_ holds a completely read record, and the early returns
  // leave 0, which RestoreIfGone takes as nothing to restore.
  id_ = id;
}

bool RegionRecordSnapshot::RestoreIfGone(ResourceFile store) const {
  // The test goes by name, so a record stored again under another id counts as present.
  if (id_ == 0 || FindRegionRecordId(store, type_, name_) != 0) return true;
  std::int32_t id = id_;
  std::uint32_t size = 0;
  // Getting a size means the id is in use. AddRecord would replace that record, which bears
  // another name, so a free id is taken instead.
  if (GetRecordSize(store, type_, id, &size)) id = FreeRegionRecordId(store, type_);
  if (id == 0) return false;
  return AddRecord(store, type_, id, bytes_.data(), static_cast<std::uint32_t>(bytes_.size()),
                   name_.c_str())
      .IsOk();
}

std::string RedEyeRegionName(std::int32_t id) {
  char text[32];
  // The longest text, 8 characters and an 11-character negative id, fits with its NUL. Id 7 gives
  // "Red_Eye.7".
  std::snprintf(text, sizeof text, "Red_Eye.%ld", static_cast<long>(id));
  return text;
}

}  // namespace vq
