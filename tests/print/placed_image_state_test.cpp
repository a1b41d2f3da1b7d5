#include "print/items/placed_image_state.h"

#include <doctest/doctest.h>

#include <vector>

#include "print/items/placed_image_measures.h"

using namespace vq;

namespace {

PlacedImageState Item(std::uint32_t id, std::int16_t page = 1) {
  PlacedImageState item;
  item.uniqueId = id;
  item.page = page;
  return item;
}

PlacedImageState Slot(std::uint32_t id, double x, double y, std::int16_t page = 1) {
  PlacedImageState slot = Item(id, page);
  slot.templateSlot = 1;
  slot.positionMm = {x, y, 50, 50};
  return slot;
}

std::vector<std::uint32_t> Ids(const std::vector<PlacedImageState>& items) {
  std::vector<std::uint32_t> ids;
  for (const auto& item : items) ids.push_back(item.uniqueId);
  return ids;
}

}  // namespace

TEST_CASE("a copied item keeps its origin id, its unique id and the target's height warning") {
  PlacedImageState source = Item(7);
  source.originId = "C:\\Pictures\\beach.tif";
  source.partnerId = 3;
  source.heightWarning = 0;
  source.blocks[1].SetPlainText("over the picture");
  source.blocks[1].font.version = 9;
  source.frames[2].on = 1;

  PlacedImageState target;
  target.CopyFrom(source);
  CHECK(target.originId == source.originId);
  CHECK(target.uniqueId == 7);
  CHECK(target.partnerId == 3);
  CHECK(target.heightWarning == 1);
  CHECK(target.blocks[1].plainText == "over the picture");
  CHECK(target.blocks[1].font.version == 1);
  CHECK(target.frames[2].on == 1);
}

TEST_CASE("text blocks cut what does not fit") {
  TextBlock block;
  CHECK(block.richText.size() == 203);
  block.SetPlainText(std::string(9000, 'a'));
  CHECK(block.plainText.size() == 8191);
  block.SetRichText(std::string(9000, '{'));
  CHECK(block.richText.size() == 8192);
}

TEST_CASE("unique ids are taken below the smallest or above the largest, then renumbered") {
  CHECK(NextUniqueId({}) == 1);
  std::vector<PlacedImageState> items{Item(5), Item(9)};
  CHECK(NextUniqueId(items) == 4);
  items = {Item(1), Item(9)};
  CHECK(NextUniqueId(items) == 10);
  items = {Item(1), Item(0xFFFFFFFFu)};
  CHECK(NextUniqueId(items) == 0);

  // Renumbering rewrites partner links through the old ids; a link to no item stays.
  items = {Slot(40, 0, 0), Item(0xFFFFFFFFu), Item(12)};
  items[0].partnerId = 0xFFFFFFFFu;
  items[1].partnerId = 40;
  items[2].partnerId = 77;
  RenumberItems(items);
  CHECK(Ids(items) == std::vector<std::uint32_t>{1, 2, 3});
  CHECK(items[0].partnerId == 2);
  CHECK(items[1].partnerId == 1);
  CHECK(items[2].partnerId == 77);
  CHECK(NextUniqueId(items) == 4);
}

TEST_CASE("every filled slot stands directly before its picture") {
  // Slots 1 and 2, a free picture 3, pictures 4 (in slot 2) and 5 (in slot 1).
  std::vector<PlacedImageState> items{Slot(1, 0, 0), Slot(2, 60, 0), Item(3), Item(4)};
  items[1].partnerId = 4;
  items[3].partnerId = 2;
  PlacedImageState picture = Item(5);
  picture.partnerId = 1;
  items[0].partnerId = 5;
  AddItemKeepingPartners(items, picture);
  CHECK(Ids(items) == std::vector<std::uint32_t>{3, 2, 4, 1, 5});

  // Partners are found by id; unlinking clears both sides.
  CHECK(PartnerOf(items, 4) == std::optional<std::size_t>{3});
  UnlinkPartner(items, 4);
  CHECK(items[3].partnerId == 0);
  CHECK(items[4].partnerId == 0);
  CHECK_FALSE(PartnerOf(items, 4));
  // An empty slot stays where it is.
  RelinkPartners(items);
  CHECK(Ids(items) == std::vector<std::uint32_t>{3, 2, 4, 1, 5});
}

TEST_CASE("slots are read in the order of their position key") {
  // On A4 (k = 7): (100, 10) has key 170, (10, 30) 220, (0, 30) 210, (150, 10) 220.
  CHECK(SlotOrderKey({100, 10, 0, 0}, 297) == 170);
  CHECK(SlotOrderKey({10, 30, 0, 0}, 297) == 220);
  std::vector<PlacedImageState> items{Slot(1, 10, 30), Slot(2, 100, 10), Slot(3, 150, 10),
                                      Slot(4, 0, 30),  Item(5),          Slot(6, 0, 0, 2)};
  items[3].partnerId = 5;
  items[0].base.selected = 1;
  items[2].base.selected = 1;
  const auto rank = [&](std::size_t n, SlotFilter filter) {
    const auto found = FindTemplateSlot(items, n, filter, 297);
    return found ? items[*found].uniqueId : 0u;
  };
  // Keys 220 (slot 1), 170, 220 (slot 3), 210: slot 1 stays before slot 3 on the tie.
  CHECK(rank(0, {1}) == 2);
  CHECK(rank(1, {1}) == 4);
  CHECK(rank(2, {1}) == 1);
  CHECK(rank(3, {1}) == 3);
  CHECK(rank(4, {1}) == 0);
  CHECK(rank(1, {1, false, true}) == 1);
  CHECK(rank(0, {1, true, false}) == 1);
  CHECK(rank(0, {2}) == 6);
  CHECK(CountTemplateSlots(items, 1, false) == 4);
  CHECK(CountTemplateSlots(items, 1, true) == 2);
}

TEST_CASE("a picture's pixels, resolution and scale, without dividing by zero") {
  // The file's 3000 x 2000 pixels fill a 300 x 200 picture; the frame shows half of it.
  const IntRect picture{0, 0, 300, 200};
  CHECK(ItemPixelSize({0, 0, 150, 200}, picture, {3000, 2000}, false) == PixelSize{1500, 2000});
  CHECK(ItemPixelSize({0, 0, 150, 200}, picture, {2000, 3000}, true) == PixelSize{1500, 2000});
  CHECK_FALSE(ItemPixelSize({0, 0, 150, 200}, {5, 5, 5, 100}, {3000, 2000}, false));

  // 3000 pixels over 254 mm are 300 dpi; the other axis decides when it is lower.
  CHECK(PrintResolution({3000, 2000}, 254, 169.3) == 300);
  CHECK(PrintResolution({3000, 1000}, 254, 169.3) == 150);
  CHECK_FALSE(PrintResolution({3000, 2000}, 0, 169.3));
  CHECK_FALSE(PrintResolution({0, 2000}, 254, 169.3));
  CHECK(ScalePercent(300, 240) == 125);
  CHECK_FALSE(ScalePercent(300, 0));
  CHECK(PictureSizeForResolution({3000, 1500}, 300)->width == doctest::Approx(254));
  CHECK_FALSE(PictureSizeForResolution({3000, 1500}, 0));
}

TEST_CASE("size texts and turned angles") {
  CHECK(ItemSizeText(150, 100, LengthUnit::kCentimetre) == "15.0 x 10.0 cm");
  CHECK(ItemSizeText(127, 254, LengthUnit::kInch) == "5.0 x 10.0 inch");
  CHECK(ItemSizeText(127, 254, LengthUnit::kMillimetre).empty());
  CHECK(TurnAngle(0, -1) == 270);
  CHECK(TurnAngle(270, 1) == 0);
  CHECK(TurnAngle(45, 5) == 135);
}

TEST_CASE("the pointer's tip of a picture") {
  const std::string albums = "C:\\Data\\Albums\\";
  // A picture in an album is named from the albums folder on; 1500 pixels over 127 mm
  // print at 300 dpi.
  CHECK(ItemInfoText("C:\\Data\\Albums\\Trip\\a.jpg", albums, 127, 84.7, LengthUnit::kCentimetre,
                     PixelSize{1500, 1000}) ==
        "Albums\\Trip\\a.jpg\n12.7 x 8.5 cm\n1500 x 1000 Pix\n300 dpi");
  // Elsewhere, and with the case of the albums folder's name differing, the whole path.
  CHECK(ItemInfoText("D:\\albumsX\\b.tif", albums, 254, 254, LengthUnit::kInch, std::nullopt) ==
        "D:\\albumsX\\b.tif\n10.0 x 10.0 inch");
  CHECK(ItemInfoText("c:\\data\\albums\\c.jpg", albums, 100, 100, LengthUnit::kCentimetre,
                     std::nullopt) == "albums\\c.jpg\n10.0 x 10.0 cm");
  // A frame without a size gives no resolution line.
  CHECK(ItemInfoText("e.jpg", "", 0, 0, LengthUnit::kCentimetre, PixelSize{10, 10}) ==
        "e.jpg\n0.0 x 0.0 cm\n10 x 10 Pix");
}
