/*
 * Converts the layout, its items and the page settings to flat byte records and back, placing
 * values by offset constants instead of copying structs. A layout record is a 270-byte header
 * followed by item images of equal size; WriteLayoutSnapshot and ReadLayoutSnapshot cut the buffer
 * into these and hand each one to WriteItemImage or ReadItemImage, which use the Put and Get pairs
 * for rectangles, text blocks and frames. The page settings form a separate record with an 80-byte
 * head and 16-byte guide rows. Writers and readers share the offsets, so a field changed on one
 * side must change on the other.
 */
#include "print/layout_undo_record.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

#include "print/record_bytes.h"

namespace vq {
namespace {

using record_bytes::Get;
using record_bytes::GetFont;
using record_bytes::GetText;
using record_bytes::Put;
using record_bytes::PutFont;
using record_bytes::PutText;

// Where each field of an item lies in its image. The light-table entry's part comes first,
// then the item's own fields in their order with 32-bit alignment (doubles on 8).
namespace item_at {
constexpr std::size_t kPath = 0, kPathBytes = 260;
// A rectangle takes 16 bytes, so kItemRect ends at 292; the angle is a double and moves up to 296,
// the next multiple of 8.
constexpr std::size_t kPictureRect = 260, kItemRect = 276, kAngle = 296;
constexpr std::size_t kSelected = 304, kMarked = 305, kBandMarked = 306, kIsPicture = 307;
constexpr std::size_t kQuarterTurns = 308, kFlipH = 310, kFlipV = 311, kScale = 312;
// The scale ends at 316. From there to 1184 no field is written or read, and the image holds
// zeros.
constexpr std::size_t kOwn = 1184;  // the entry's part is 1,184 bytes
// The page and the two reserved 16-bit values end at kOwn + 6; the position's four doubles start
// at kOwn + 8, which is 1192, again a multiple of 8.
constexpr std::size_t kPage = kOwn, kReserved = kOwn + 2, kPosition = kOwn + 8;
constexpr std::size_t kCropMode = kOwn + 40, kBlock0 = kOwn + 44;
constexpr std::size_t kFreeText = kOwn + 16724, kHeightWarning = kOwn + 16725;
constexpr std::size_t kTemplateSlot = kOwn + 16726, kBlock1 = kOwn + 16728;
constexpr std::size_t kCurrentBlock = kOwn + 33408, kOrientationCode = kOwn + 33412;
constexpr std::size_t kUniqueId = kOwn + 33416, kPartnerId = kOwn + 33420;
constexpr std::size_t kOriginId = kOwn + 33424, kFrames = kOwn + 33680;
// The 5 has to agree with kImageFramesPerItem, which drives the frame loops; more frames than that
// would be placed past kEnd.
constexpr std::size_t kFrameBytes = 20, kEnd = kFrames + 5 * kFrameBytes;
}  // namespace item_at

namespace block_at {
// These offsets count from the start of a block, so both blocks of an item use the same set.
constexpr std::size_t kPlain = 0, kPlacement = 8192, kAlignment = 8196, kMirrorH = 8200;
constexpr std::size_t kMirrorV = 8201, kQuarterTurns = 8202, kFontVersionDefault = 8204;
// The font takes 276 bytes (8208 to 8484) and the rich text 8192 (8484 to 16676), followed by its
// 4-byte length.
constexpr std::size_t kFont = 8208, kRich = 8484, kRichLength = 16676, kEnd = 16680;
}  // namespace block_at

// The 4 bytes between the two blocks hold the free-text flag, the height warning, the template
// slot and one unused byte. This and the next two checks stop the build when a block grows without
// the item offsets being moved along.
static_assert(item_at::kBlock1 - item_at::kBlock0 - block_at::kEnd == 4);
static_assert(item_at::kFreeText == item_at::kBlock0 + block_at::kEnd);
static_assert(item_at::kCurrentBlock == item_at::kBlock1 + block_at::kEnd);
static_assert(block_at::kRich == block_at::kFont + record_bytes::kTextFontBytes);
// Only tail padding may follow the last frame: kEnd is 34964, and the image's 34968 bytes are the
// next multiple of 8.
static_assert(item_at::kEnd <= kItemImageBytes && kItemImageBytes - item_at::kEnd < 8);
static_assert(item_at::kScale + 4 <= item_at::kOwn);

void PutRect(std::span<std::uint8_t> out, std::size_t at, const IntRect& r) {
  Put(out, at, r.left);
  Put(out, at + 4, r.top);
  Put(out, at + 8, r.right);
  Put(out, at + 12, r.bottom);
}

// The braces fill IntRect in its member order, so this relies on left, top, right, bottom being
// declared in the order PutRect stores them.
IntRect GetRect(std::span<const std::uint8_t> in, std::size_t at) {
  return {Get<std::int32_t>(in, at), Get<std::int32_t>(in, at + 4), Get<std::int32_t>(in, at + 8),
          Get<std::int32_t>(in, at + 12)};
}

// Writes one block at `at`. Unused bytes, such as the two before the font, are not touched here,
// so the caller must have cleared the buffer.
void PutBlock(std::span<std::uint8_t> out, std::size_t at, const TextBlock& block) {
  PutText(out, at + block_at::kPlain, kTextBlockBytes, block.plainText);
  Put(out, at + block_at::kPlacement, static_cast<std::int32_t>(block.placement));
  Put(out, at + block_at::kAlignment, static_cast<std::int32_t>(block.alignment));
  Put(out, at + block_at::kMirrorH, block.mirrorH);
  Put(out, at + block_at::kMirrorV, block.mirrorV);
  Put(out, at + block_at::kQuarterTurns, block.quarterTurns);
  Put(out, at + block_at::kFontVersionDefault, block.fontVersionDefault);
  PutFont(out, at + block_at::kFont, block.font);
  // The rich text fills its field; its length says how much of it is in use.
  const std::size_t length = std::min(block.richText.size(), kTextBlockBytes);
  // Longer rich text is cut to the field, and the rest of the field keeps the zeros of the cleared
  // image. The length is stored as well, so the text does not depend on a terminator when it is
  // read back.
  std::memcpy(out.data() + at + block_at::kRich, block.richText.data(), length);
  Put(out, at + block_at::kRichLength, static_cast<std::int32_t>(length));
}

TextBlock GetBlock(std::span<const std::uint8_t> in, std::size_t at) {
  TextBlock block;
  block.plainText = GetText(in, at + block_at::kPlain, kTextBlockBytes);
  block.placement = static_cast<TextPlacement>(Get<std::int32_t>(in, at + block_at::kPlacement));
  block.alignment = static_cast<TextAlignment>(Get<std::int32_t>(in, at + block_at::kAlignment));
  block.mirrorH = Get<std::uint8_t>(in, at + block_at::kMirrorH);
  block.mirrorV = Get<std::uint8_t>(in, at + block_at::kMirrorV);
  block.quarterTurns = Get<std::int16_t>(in, at + block_at::kQuarterTurns);
  block.fontVersionDefault = Get<std::int16_t>(in, at + block_at::kFontVersionDefault);
  block.font = GetFont(in, at + block_at::kFont);
  // The length comes from the record and is clamped before it is used: a stored -5 gives an empty
  // text, and a value above kTextBlockBytes gives the whole field, so the copy cannot run past the
  // field.
  const auto stored = Get<std::int32_t>(in, at + block_at::kRichLength);
  const std::size_t length =
      static_cast<std::size_t>(std::clamp<std::int32_t>(stored, 0, kTextBlockBytes));
  block.richText.assign(reinterpret_cast<const char*>(in.data() + at + block_at::kRich), length);
  return block;
}

// Uses 18 of a row's 20 bytes: the flag at 0, then size and distance from 4, then three 16-bit
// colour values from 12. Bytes 1 to 3 and 18 to 19 are left as they were.
void PutFrame(std::span<std::uint8_t> out, std::size_t at, const ImageFrame& frame) {
  Put(out, at, frame.on);
  Put(out, at + 4, frame.size);
  Put(out, at + 8, frame.distance);
  Put(out, at + 12, frame.red);
  Put(out, at + 14, frame.green);
  Put(out, at + 16, frame.blue);
}

ImageFrame GetFrame(std::span<const std::uint8_t> in, std::size_t at) {
  return {Get<std::uint8_t>(in, at),       Get<std::uint32_t>(in, at + 4),
          Get<std::int32_t>(in, at + 8),   Get<std::uint16_t>(in, at + 12),
          Get<std::uint16_t>(in, at + 14), Get<std::uint16_t>(in, at + 16)};
}

}  // namespace

// The span has a fixed extent, so the buffer's size is settled by its type and the constant
// offsets need no checks while running.
void WriteItemImage(const PlacedImageState& item, std::span<std::uint8_t, kItemImageBytes> out) {
  using namespace item_at;
  // Clears gaps and unused text space first, so that equal items give equal bytes and nothing from
  // the buffer's earlier use ends up in the record.
  std::fill(out.begin(), out.end(), std::uint8_t{0});
  const PlacedPicture& base = item.base;
  PutText(out, kPath, kPathBytes, base.path);
  PutRect(out, kPictureRect, base.pictureRect);
  PutRect(out, kItemRect, base.itemRect);
  Put(out, kAngle, base.angle);
  Put(out, kSelected, base.selected);
  Put(out, kMarked, base.marked);
  Put(out, kBandMarked, base.bandMarked);
  Put(out, kIsPicture, base.isPicture);
  Put(out, kQuarterTurns, base.quarterTurns);
  Put(out, kFlipH, base.flipH);
  Put(out, kFlipV, base.flipV);
  Put(out, kScale, base.scale);

  Put(out, kPage, item.page);
  Put(out, kReserved, item.reserved[0]);
  Put(out, kReserved + 2, item.reserved[1]);
  Put(out, kPosition, item.positionMm.x);
  Put(out, kPosition + 8, item.positionMm.y);
  Put(out, kPosition + 16, item.positionMm.width);
  Put(out, kPosition + 24, item.positionMm.height);
  Put(out, kCropMode, item.cropMode);
  PutBlock(out, kBlock0, item.blocks[0]);
  Put(out, kFreeText, item.freeText);
  Put(out, kHeightWarning, item.heightWarning);
  Put(out, kTemplateSlot, item.templateSlot);
  PutBlock(out, kBlock1, item.blocks[1]);
  Put(out, kCurrentBlock, item.currentBlock);
  Put(out, kOrientationCode, item.orientationCode);
  Put(out, kUniqueId, item.uniqueId);
  Put(out, kPartnerId, item.partnerId);
  PutText(out, kOriginId, kOriginIdBytes, item.originId);
  // Frame rows lie 20 bytes apart, so frame 2 starts at kFrames + 40.
  for (std::size_t f = 0; f < kImageFramesPerItem; ++f) {
    PutFrame(out, kFrames + f * kFrameBytes, item.frames[f]);
  }
}

// Mirrors WriteItemImage field by field. The type given to Get sets how many bytes are read, so it
// must match the width that was written at that offset.
PlacedImageState ReadItemImage(std::span<const std::uint8_t, kItemImageBytes> in) {
  using namespace item_at;
  PlacedImageState item;
  PlacedPicture& base = item.base;
  base.path = GetText(in, kPath, kPathBytes);
  base.pictureRect = GetRect(in, kPictureRect);
  base.itemRect = GetRect(in, kItemRect);
  base.angle = Get<double>(in, kAngle);
  base.selected = Get<std::uint8_t>(in, kSelected);
  base.marked = Get<std::uint8_t>(in, kMarked);
  base.bandMarked = Get<std::uint8_t>(in, kBandMarked);
  base.isPicture = Get<std::uint8_t>(in, kIsPicture);
  base.quarterTurns = Get<std::int16_t>(in, kQuarterTurns);
  base.flipH = Get<std::uint8_t>(in, kFlipH);
  base.flipV = Get<std::uint8_t>(in, kFlipV);
  base.scale = Get<float>(in, kScale);

  item.page = Get<std::int16_t>(in, kPage);
  item.reserved[0] = Get<std::int16_t>(in, kReserved);
  item.reserved[1] = Get<std::int16_t>(in, kReserved + 2);
  item.positionMm = {Get<double>(in, kPosition), Get<double>(in, kPosition + 8),
                     Get<double>(in, kPosition + 16), Get<double>(in, kPosition + 24)};
  item.cropMode = Get<std::uint8_t>(in, kCropMode);
  item.blocks[0] = GetBlock(in, kBlock0);
  item.freeText = Get<std::uint8_t>(in, kFreeText);
  item.heightWarning = Get<std::uint8_t>(in, kHeightWarning);
  item.templateSlot = Get<std::uint8_t>(in, kTemplateSlot);
  item.blocks[1] = GetBlock(in, kBlock1);
  // There are two blocks, so a stored value other than 1 becomes 0 (a 7 reads as 0) and the result
  // stays a valid index into `blocks`.
  item.currentBlock = Get<std::int32_t>(in, kCurrentBlock) == 1 ? 1 : 0;
  item.orientationCode = Get<std::int16_t>(in, kOrientationCode);
  item.uniqueId = Get<std::uint32_t>(in, kUniqueId);
  item.partnerId = Get<std::uint32_t>(in, kPartnerId);
  item.originId = GetText(in, kOriginId, kOriginIdBytes);
  for (std::size_t f = 0; f < kImageFramesPerItem; ++f) {
    item.frames[f] = GetFrame(in, kFrames + f * kFrameBytes);
  }
  return item;
}

namespace {
namespace snapshot_at {
constexpr std::size_t kVersionText = 0, kKind = 256, kPageCount = 260, kCurrentPage = 262;
// Items start at 270, which is not a multiple of 8: the first item's angle lies at 270 + 296 =
// 566. The alignment of item offsets holds within an image, not within the record, so fields have
// to go through Get and Put and not through a struct laid over the bytes.
constexpr std::size_t kItemSize = 264, kCount = 268, kItems = 270;
}  // namespace snapshot_at
static_assert(snapshot_at::kItems == kLayoutSnapshotHeaderBytes);

namespace pages_at {
// The head takes 80 bytes, the size of five guide rows, which is where the + 5 in the size
// calculations comes from. The guide count sits between the display flags.
constexpr std::size_t kVersion = 0, kGrid = 8, kTemplatesShown = 64, kGuidesShown = 68;
constexpr std::size_t kCount = 72, kTextBoxesShown = 76, kGuides = 80;
}  // namespace pages_at
}  // namespace

// Builds the whole record in memory before returning it; with too many items it returns nothing
// and allocates nothing.
std::optional<std::vector<std::uint8_t>> WriteLayoutSnapshot(const LayoutSnapshot& snapshot) {
  using namespace snapshot_at;
  if (snapshot.items.size() > kMaxSnapshotItems) return std::nullopt;
  // One item gives 270 + 34968 = 35238 bytes. The largest count, 32767, gives 1,145,796,726, which
  // still fits the 32-bit size used when the record is stored.
  std::vector<std::uint8_t> data(kItems + snapshot.items.size() * kItemImageBytes);
  const std::span<std::uint8_t> out(data);
  PutText(out, kVersionText, kVersionTextBytes, snapshot.versionText);
  Put(out, kKind, static_cast<std::int32_t>(snapshot.kind));
  Put(out, kPageCount, snapshot.pageCount);
  Put(out, kCurrentPage, snapshot.currentPage);
  // Stored so that a reader whose item image has another size turns the record down instead of
  // cutting it at the wrong places.
  Put(out, kItemSize, static_cast<std::int32_t>(kItemImageBytes));
  // The limit checked above is the largest 16-bit signed value, so this cast cannot turn the count
  // negative.
  Put(out, kCount, static_cast<std::int16_t>(snapshot.items.size()));
  for (std::size_t k = 0; k < snapshot.items.size(); ++k) {
    WriteItemImage(snapshot.items[k],
                   out.subspan(kItems + k * kItemImageBytes).first<kItemImageBytes>());
  }
  return data;
}

// Checks the header and the total size before it reads any item, and returns either a complete
// snapshot or nothing.
std::optional<LayoutSnapshot> ReadLayoutSnapshot(std::span<const std::uint8_t> data) {
  using namespace snapshot_at;
  // Has to come first: the reads below reach into the header, which a shorter record does not have
  // in full.
  if (data.size() < kItems) return std::nullopt;
  const auto kind = Get<std::int32_t>(data, kKind);
  const auto itemSize = Get<std::int32_t>(data, kItemSize);
  const auto count = Get<std::int16_t>(data, kCount);
  if (itemSize != static_cast<std::int32_t>(kItemImageBytes) || count < 0) return std::nullopt;
  // The size must match exactly, so a cut record and one with extra bytes at the end are both
  // refused. A negative count was turned away above; cast to an unsigned size it would become
  // huge.
  if (data.size() != kItems + static_cast<std::size_t>(count) * kItemImageBytes) {
    return std::nullopt;
  }
  // Compared as a plain number, so that only the two named values are ever cast to SnapshotKind.
  if (kind != static_cast<std::int32_t>(SnapshotKind::kFinal) &&
      kind != static_cast<std::int32_t>(SnapshotKind::kUndoable)) {
    return std::nullopt;
  }
  LayoutSnapshot snapshot;
  snapshot.versionText = GetText(data, kVersionText, kVersionTextBytes);
  snapshot.kind = static_cast<SnapshotKind>(kind);
  snapshot.pageCount = Get<std::int16_t>(data, kPageCount);
  snapshot.currentPage = Get<std::int16_t>(data, kCurrentPage);
  // A page count of 0 is accepted, and then the current page can only be 0 as well. With 3 pages,
  // current pages 0 to 3 pass and 4 is refused.
  if (snapshot.pageCount < 0 || static_cast<std::size_t>(snapshot.pageCount) > kMaxPrintPages ||
      snapshot.currentPage < 0 || snapshot.currentPage > snapshot.pageCount) {
    return std::nullopt;
  }
  // The count has been matched against the bytes present, so this reservation is bounded by the
  // size of the record.
  snapshot.items.reserve(static_cast<std::size_t>(count));
  for (std::size_t k = 0; k < static_cast<std::size_t>(count); ++k) {
    snapshot.items.push_back(
        ReadItemImage(data.subspan(kItems + k * kItemImageBytes).first<kItemImageBytes>()));
  }
  return snapshot;
}

// The version field keeps 255 characters and a terminator, so the program's text is cut the same
// way before comparing; otherwise a longer version text would never equal its own stored form.
bool CanUndoTo(const LayoutSnapshot& snapshot, const std::string& versionText) {
  return snapshot.kind == SnapshotKind::kUndoable &&
         snapshot.versionText == versionText.substr(0, kVersionTextBytes - 1);
}

std::vector<std::uint8_t> WritePageListSnapshot(const PageListSnapshot& pages) {
  using namespace pages_at;
  // Three guides give (3 + 5) * 16 = 128 bytes, with rows at 80, 96 and 112. The vector starts
  // zeroed, which settles the bytes that no field covers.
  std::vector<std::uint8_t> data((pages.guides.size() + 5) * kPageListRowBytes);
  const std::span<std::uint8_t> out(data);
  const PrintGrid& grid = pages.grid;
  Put(out, kVersion, kPageListVersion);
  Put(out, kGrid, grid.active);
  Put(out, kGrid + 4, grid.type);
  Put(out, kGrid + 8, grid.units);
  Put(out, kGrid + 16, grid.offsetX);
  Put(out, kGrid + 24, grid.offsetY);
  Put(out, kGrid + 32, grid.valueX);
  Put(out, kGrid + 40, grid.valueY);
  Put(out, kGrid + 48, grid.red);
  Put(out, kGrid + 49, grid.green);
  Put(out, kGrid + 50, grid.blue);
  // The three display flags are stored as 32-bit 0 or 1, whatever nonzero value the grid held.
  Put(out, kTemplatesShown, static_cast<std::int32_t>(grid.templatesActive != 0));
  Put(out, kGuidesShown, static_cast<std::int32_t>(grid.guidesActive != 0));
  Put(out, kCount, static_cast<std::int32_t>(pages.guides.size()));
  Put(out, kTextBoxesShown, static_cast<std::int32_t>(grid.textBoxesActive != 0));
  // Rows are written for unused guides too, with `used` at 0, so slot positions survive a round
  // trip.
  for (std::size_t g = 0; g < pages.guides.size(); ++g) {
    const LayoutGuide& guide = pages.guides[g];
    const std::size_t at = kGuides + g * kPageListRowBytes;
    Put(out, at, guide.used);
    Put(out, at + 1, guide.horizontal);
    Put(out, at + 2, guide.page);
    Put(out, at + 8, guide.positionMm);
  }
  return data;
}

std::optional<PageListSnapshot> ReadPageListSnapshot(std::span<const std::uint8_t> data) {
  using namespace pages_at;
  // The size test stands before the version read, so a record shorter than the head is refused
  // without being read.
  if (data.size() < kGuides || Get<std::int32_t>(data, kVersion) != kPageListVersion) {
    return std::nullopt;
  }
  const auto count = Get<std::int32_t>(data, kCount);
  // No guides need exactly 80 bytes and one needs 96; a count that does not account for the whole
  // record is refused before `guides` is resized from it.
  if (count < 0 || data.size() != (static_cast<std::size_t>(count) + 5) * kPageListRowBytes) {
    return std::nullopt;
  }
  PageListSnapshot pages;
  PrintGrid& grid = pages.grid;
  grid.active = Get<std::uint8_t>(data, kGrid);
  grid.type = Get<std::int32_t>(data, kGrid + 4);
  grid.units = Get<std::int32_t>(data, kGrid + 8);
  grid.offsetX = Get<double>(data, kGrid + 16);
  grid.offsetY = Get<double>(data, kGrid + 24);
  grid.valueX = Get<double>(data, kGrid + 32);
  grid.valueY = Get<double>(data, kGrid + 40);
  grid.red = Get<std::uint8_t>(data, kGrid + 48);
  grid.green = Get<std::uint8_t>(data, kGrid + 49);
  grid.blue = Get<std::uint8_t>(data, kGrid + 50);
  grid.templatesActive = Get<std::int32_t>(data, kTemplatesShown) != 0;
  grid.guidesActive = Get<std::int32_t>(data, kGuidesShown) != 0;
  grid.textBoxesActive = Get<std::int32_t>(data, kTextBoxesShown) != 0;
  pages.guides.resize(static_cast<std::size_t>(count));
  for (std::size_t g = 0; g < pages.guides.size(); ++g) {
    const std::size_t at = kGuides + g * kPageListRowBytes;
    // Filled in member order: used, horizontal, page, position. Bytes 4 to 7 of a row are padding
    // that puts the position on a multiple of 8 within the row.
    pages.guides[g] = {Get<std::uint8_t>(data, at), Get<std::uint8_t>(data, at + 1),
                       Get<std::uint16_t>(data, at + 2), Get<double>(data, at + 8)};
  }
  return pages;
}

}  // namespace vq
