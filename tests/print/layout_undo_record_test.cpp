/*
 * Checks the byte layout of the layout undo records and the refusal of bad ones. The cases build a
 * snapshot, write it to bytes, look at single fields through At at fixed offsets, then read the
 * bytes back and compare. The offset checks catch a field that moved in writer and reader alike,
 * which a round trip alone would pass. Damaged copies are made by patching a good record, so one
 * wrong value at a time decides the outcome.
 */
#include "print/layout_undo_record.h"

#include <doctest/doctest.h>

#include <array>
#include <cstring>
#include <vector>

using namespace vq;

namespace {

// Copies with memcpy because fields need not be aligned: the first item starts at 270, so its
// position doubles begin at 270 + 1192 = 1462, which is no multiple of 8. There is no bounds
// check, so the record's size has to be checked before offsets are read, and T must have exactly
// the stored width.
template <typename T>
T At(const std::vector<std::uint8_t>& data, std::size_t offset) {
  T value;
  std::memcpy(&value, data.data() + offset, sizeof value);  // the test hosts are little-endian
  return value;
}

// An item with every field away from its default.
PlacedImageState FullItem() {
  PlacedImageState item;
  item.base.path = "C:\\Pictures\\dunes.tif";
  item.base.pictureRect = {-10, -5, 310, 205};
  item.base.itemRect = {0, 0, 300, 200};
  item.base.angle = 90;
  item.base.selected = 1;
  item.base.isPicture = 1;
  item.base.quarterTurns = 1;
  item.base.flipV = 1;
  item.base.scale = 1.0f;
  item.page = 3;
  item.reserved[1] = -2;
  item.positionMm = {12.5, 40.25, 150, 100};
  item.cropMode = 1;
  item.blocks[0].SetPlainText("caption");
  item.blocks[0].placement = TextPlacement::kAbove;
  item.blocks[0].font.faceName = "Georgia";
  item.blocks[0].font.style = 0x40000;
  item.blocks[0].font.colour = 0x00FF8040;
  item.blocks[1].SetRichText("{\\rtf1 over}");
  item.blocks[1].quarterTurns = 3;
  item.blocks[1].mirrorH = 1;
  item.freeText = 0;
  item.heightWarning = 0;
  item.templateSlot = 1;
  item.currentBlock = 1;
  item.orientationCode = 6;
  // All four bytes differ, so a wrong byte order or a lost half shows up in the checks.
  item.uniqueId = 0xA1B2C3D4u;
  item.partnerId = 17;
  item.originId = "C:\\Pictures\\dunes.tif";
  // The values sit at the edges: a negative distance needs a signed field, and 65535 is the
  // largest 16-bit value, which would come back as -1 from a signed one.
  item.frames[4] = {1, 10, -20, 65535, 0, 1000};
  return item;
}

// Compares field by field with CHECK, which goes on after a failure, so one run shows each
// compared field that differs. A field added to the item needs its own line here.
void CheckSame(const PlacedImageState& a, const PlacedImageState& b) {
  CHECK(a.base.path == b.base.path);
  CHECK(a.base.pictureRect == b.base.pictureRect);
  CHECK(a.base.itemRect == b.base.itemRect);
  CHECK(a.base.angle == b.base.angle);
  CHECK(a.base.selected == b.base.selected);
  CHECK(a.base.isPicture == b.base.isPicture);
  CHECK(a.base.quarterTurns == b.base.quarterTurns);
  CHECK(a.base.flipV == b.base.flipV);
  CHECK(a.page == b.page);
  CHECK(a.reserved[1] == b.reserved[1]);
  CHECK(std::memcmp(&a.positionMm, &b.positionMm, sizeof a.positionMm) == 0);
  CHECK(a.cropMode == b.cropMode);
  for (int k = 0; k < 2; ++k) {
    const TextBlock& x = a.blocks[k];
    const TextBlock& y = b.blocks[k];
    CHECK(x.plainText == y.plainText);
    CHECK(x.richText == y.richText);
    CHECK(x.placement == y.placement);
    CHECK(x.alignment == y.alignment);
    CHECK(x.mirrorH == y.mirrorH);
    CHECK(x.quarterTurns == y.quarterTurns);
    CHECK(x.font.faceName == y.font.faceName);
    CHECK(x.font.style == y.font.style);
    CHECK(x.font.colour == y.font.colour);
    CHECK(x.font.size == y.font.size);
  }
  CHECK(a.heightWarning == b.heightWarning);
  CHECK(a.templateSlot == b.templateSlot);
  CHECK(a.currentBlock == b.currentBlock);
  CHECK(a.orientationCode == b.orientationCode);
  CHECK(a.uniqueId == b.uniqueId);
  CHECK(a.partnerId == b.partnerId);
  CHECK(a.originId == b.originId);
  for (int f = 0; f < kImageFramesPerItem; ++f) {
    const ImageFrame& x = a.frames[f];
    const ImageFrame& y = b.frames[f];
    CHECK(x.on == y.on);
    CHECK(x.size == y.size);
    CHECK(x.distance == y.distance);
    CHECK(x.red == y.red);
    CHECK(x.green == y.green);
    CHECK(x.blue == y.blue);
  }
}

}  // namespace

TEST_CASE("a layout snapshot keeps every item field at its offset") {
  LayoutSnapshot snapshot;
  snapshot.versionText = "Vornaquill v1.0.0";
  snapshot.pageCount = 4;
  snapshot.currentPage = 3;
  snapshot.items = {FullItem(), PlacedImageState{}};
  const auto data = WriteLayoutSnapshot(snapshot);
  REQUIRE(data);
  // A 270-byte header and 34968 bytes for each item: 270 + 69936 = 70206. Stopping here on a
  // mismatch keeps the reads below inside the data.
  REQUIRE(data->size() == 270 + 2 * 34968);

  CHECK(std::strcmp(reinterpret_cast<const char*>(data->data()), "Vornaquill v1.0.0") == 0);
  CHECK(At<std::int32_t>(*data, 256) == 2);
  CHECK(At<std::int16_t>(*data, 260) == 4);
  CHECK(At<std::int16_t>(*data, 262) == 3);
  // The record carries its own item size, which lets the reader refuse items of another layout.
  CHECK(At<std::int32_t>(*data, 264) == 34968);
  CHECK(At<std::int16_t>(*data, 268) == 2);
  // The first item's own fields, from its start at 270.
  const std::size_t item = 270;
  CHECK(At<std::int16_t>(*data, item + 1184) == 3);         // page
  CHECK(At<double>(*data, item + 1192) == 12.5);            // position x
  CHECK(At<double>(*data, item + 1216) == 100);             // vertical size
  CHECK(At<std::uint8_t>(*data, item + 1224) == 1);         // crop mode
  CHECK(At<std::int32_t>(*data, item + 1228 + 8192) == 3);  // placement above
  CHECK(std::strcmp(reinterpret_cast<const char*>(data->data() + item + 1228 + 8208 + 10),
                    "Georgia") == 0);                            // font name
  CHECK(At<std::int32_t>(*data, item + 1228 + 16676) == 203);    // rich text length
  CHECK(At<std::uint8_t>(*data, item + 17910) == 1);             // template slot
  // The second text block starts at 17912. A block ends with its rich text length, so it takes
  // 16676 + 4 = 16680 bytes, and 17912 + 16680 = 34592 is where the current block number follows.
  CHECK(At<std::int16_t>(*data, item + 17912 + 8202) == 3);      // text turns
  CHECK(At<std::int32_t>(*data, item + 34592) == 1);             // current block
  CHECK(At<std::uint32_t>(*data, item + 34600) == 0xA1B2C3D4u);  // unique id
  CHECK(At<std::uint32_t>(*data, item + 34604) == 17);           // partner id
  CHECK(std::strcmp(reinterpret_cast<const char*>(data->data() + item + 34608),
                    "C:\\Pictures\\dunes.tif") == 0);                    // origin id
  // Frames take 20 bytes each, so index 4 begins 80 bytes into the frames.
  CHECK(At<std::int32_t>(*data, item + 34864 + 4 * 20 + 8) == -20);      // frame 5 distance
  CHECK(At<std::uint16_t>(*data, item + 34864 + 4 * 20 + 12) == 65535);  // frame 5 red
  // The second item starts right after the first.
  CHECK(At<std::uint8_t>(*data, item + 34968 + 17909) == 1);  // height warning

  const auto back = ReadLayoutSnapshot(*data);
  REQUIRE(back);
  CHECK(back->versionText == snapshot.versionText);
  CHECK(back->pageCount == 4);
  CHECK(back->currentPage == 3);
  REQUIRE(back->items.size() == 2);
  CheckSame(back->items[0], snapshot.items[0]);
  CheckSame(back->items[1], snapshot.items[1]);
  CHECK(CanUndoTo(*back, "Vornaquill v1.0.0"));
  CHECK_FALSE(CanUndoTo(*back, "Vornaquill v1.0.1"));
}

TEST_CASE("an empty layout is a 270-byte record; final snapshots end undo") {
  LayoutSnapshot snapshot;
  snapshot.versionText = "v";
  snapshot.kind = SnapshotKind::kFinal;
  const auto data = WriteLayoutSnapshot(snapshot);
  REQUIRE(data);
  CHECK(data->size() == 270);
  const auto back = ReadLayoutSnapshot(*data);
  REQUIRE(back);
  CHECK(back->items.empty());
  // The version text matches here, so the final kind alone refuses the undo.
  CHECK_FALSE(CanUndoTo(*back, "v"));
}

TEST_CASE("damaged layout records are refused") {
  LayoutSnapshot snapshot;
  snapshot.items.resize(1);
  const auto good = *WriteLayoutSnapshot(snapshot);
  // Overwrites as many bytes as the type of value has, which is why each patch below spells out
  // int32_t or int16_t: a plain int at 268 would run two bytes into the first item.
  const auto with = [&](std::size_t offset, auto value) {
    auto data = good;
    std::memcpy(data.data() + offset, &value, sizeof value);
    return data;
  };
  std::vector<std::uint8_t> cut(good.begin(), good.end() - 1);
  const std::vector<std::vector<std::uint8_t>> bad{
      cut,
      std::vector<std::uint8_t>(good.begin(), good.begin() + 200),
      with(264, std::int32_t{34960}),  // another item size
      with(268, std::int16_t{2}),      // more items than bytes
      with(268, std::int16_t{-1}),
      with(256, std::int32_t{3}),   // unknown kind
      with(260, std::int16_t{-4}),  // page count
      with(262, std::int16_t{5}),   // current page beyond the count
  };
  for (const auto& data : bad) CHECK_FALSE(ReadLayoutSnapshot(data));

  // Text fields without their NUL and an oversized rich text length stay within their fields.
  auto unterminated = good;
  // Fills the 256-byte origin id right up to the frames at 34864, so an unbounded read would run
  // on into them. The result is cut to 255 characters.
  std::memset(unterminated.data() + 270 + 34608, 'x', 256);
  // These bytes are 65535 in little-endian order; the reader cuts the length to the 8192 the field
  // holds instead of refusing the record.
  std::memcpy(unterminated.data() + 270 + 1228 + 16676, "\xff\xff\x00\x00", 4);
  const auto read = ReadLayoutSnapshot(unterminated);
  REQUIRE(read);
  CHECK(read->items[0].originId.size() == 255);
  CHECK(read->items[0].blocks[0].richText.size() == 8192);

  // One item over the limit makes the writer return nothing rather than a shortened record.
  snapshot.items.resize(kMaxSnapshotItems + 1);
  CHECK_FALSE(WriteLayoutSnapshot(snapshot));
}

TEST_CASE("the page settings record keeps the grid, the display flags and the guides") {
  PageListSnapshot pages;
  pages.grid.active = 1;
  pages.grid.type = 2;
  pages.grid.units = 3;
  pages.grid.offsetX = 1.5;
  pages.grid.valueY = 2.25;
  pages.grid.blue = 200;
  pages.grid.templatesActive = 1;
  pages.grid.textBoxesActive = 1;
  pages.guides = {{1, 1, 2, 33.5}, {1, 0, 1, 100}};
  const auto data = WritePageListSnapshot(pages);
  // The fixed part takes 80 bytes and each guide 16, so two guides give 80 + 32 = 112.
  REQUIRE(data.size() == 7 * 16);
  CHECK(At<std::int32_t>(data, 0) == 3);
  CHECK(At<std::int32_t>(data, 8 + 8) == 3);
  CHECK(At<double>(data, 8 + 16) == 1.5);
  CHECK(At<std::uint8_t>(data, 8 + 50) == 200);
  CHECK(At<std::int32_t>(data, 64) == 1);
  CHECK(At<std::int32_t>(data, 68) == 0);
  CHECK(At<std::int32_t>(data, 72) == 2);
  CHECK(At<std::int32_t>(data, 76) == 1);
  CHECK(At<std::int16_t>(data, 80 + 2) == 2);
  CHECK(At<double>(data, 96 + 8) == 100);

  const auto back = ReadPageListSnapshot(data);
  REQUIRE(back);
  CHECK(back->grid.units == 3);
  CHECK(back->grid.valueY == 2.25);
  CHECK(back->grid.templatesActive == 1);
  CHECK(back->grid.guidesActive == 0);
  REQUIRE(back->guides.size() == 2);
  CHECK(back->guides[0].horizontal == 1);
  CHECK(back->guides[0].positionMm == 33.5);
  CHECK(back->guides[1].page == 1);

  auto counted = data;
  // Changes the low byte of the guide count: three guides would need 80 + 48 = 128 bytes, but
  // there are 112.
  counted[72] = 3;  // one guide more than the record holds
  CHECK_FALSE(ReadPageListSnapshot(counted));
  auto versioned = data;
  // The writer stores version 3; a record marked 2 is refused, not converted.
  versioned[0] = 2;
  CHECK_FALSE(ReadPageListSnapshot(versioned));
}
