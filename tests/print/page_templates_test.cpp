/*
 * Takes a page's item list through applying a template, filling its slots and saving the page as a
 * template again. One flat list holds the pictures, slots and text boxes of several pages, told
 * apart by `page`, `templateSlot` and `freeText`. A slot and its picture name one another through
 * `partnerId`, so both sides must change together. Applying comes before filling, which looks for
 * the slots that applying added. The last case needs no items and checks the arithmetic of the
 * generated grid.
 */
#include "print/templates/page_templates.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <set>

#include "print/templates/builtin_templates.h"

using namespace vq;

namespace {

// An A4 template relative to the paper.
PrintTemplate A4Template(std::initializer_list<LayoutElement> elements) {
  PrintTemplate t;
  t.LoadFromRecord(ConvertLayoutElements("t", 0, 1, 210, 297, elements), "Userdefined\\t.xml");
  return t;
}

// Two picture slots 120 mm square with a caption strip between them: the first ends at 130, the
// strip runs from 135 to 145, the second starts at 155.
PrintTemplate Captioned() {
  return A4Template({{45, 10, 120, 120, 0, kImageElement, "Text"},
                     {45, 135, 120, 10, 0, kTextElement, "Text"},
                     {45, 155, 120, 120, 0, kImageElement, "Text"}});
}

PlacedImageState Picture(std::uint32_t id, std::int16_t page) {
  PlacedImageState p;
  p.uniqueId = id;
  p.page = page;
  p.positionMm = {20, 30, 40, 50};
  return p;
}

std::size_t SlotsOn(const PageItems& items, std::int16_t page) {
  return static_cast<std::size_t>(std::count_if(items.begin(), items.end(), [&](const auto& i) {
    return i.page == page && i.templateSlot != 0;
  }));
}

}  // namespace

TEST_CASE("applying a template replaces the page's slots and keeps its pictures") {
  PageItems items = {Picture(1, 1), Picture(2, 2)};
  TemplatePaper paper{210, 297, {5, 5, 200, 287}, false, 0, 0};
  TextFont font;
  font.colour = 0xff;
  const PrintTemplate t = Captioned();
  CHECK(ApplyTemplateToPage(items, 1, &t, paper, font) == 3);
  // The second run must first take off the three slots of the first, or the page would hold six.
  CHECK(ApplyTemplateToPage(items, 1, &t, paper, font) == 3);
  CHECK(SlotsOn(items, 1) == 3);
  CHECK(items.size() == 5);
  const auto caption =
      std::find_if(items.begin(), items.end(), [](const auto& i) { return i.freeText != 0; });
  REQUIRE(caption != items.end());
  CHECK(caption->templateSlot == 1);
  CHECK(caption->blocks[0].plainText == "Text");
  // The caption comes out with colour 0 although the font handed over has 0xff.
  CHECK(caption->blocks[0].font.colour == 0);
  CHECK(caption->positionMm.y == 135);
  std::set<std::uint32_t> ids;
  for (const auto& i : items) ids.insert(i.uniqueId);
  CHECK(ids.size() == items.size());

  // A picture in a slot loses its link when the slots go; no template leaves none.
  auto slot =
      std::find_if(items.begin(), items.end(), [](const auto& i) { return i.templateSlot != 0; });
  auto picture =
      std::find_if(items.begin(), items.end(), [](const auto& i) { return i.uniqueId == 1; });
  // The link is set by hand on both sides. The two iterators hold only until the next call changes
  // the list.
  slot->partnerId = 1;
  picture->partnerId = slot->uniqueId;
  CHECK(ApplyTemplateToPage(items, 1, nullptr, paper, font) == 0);
  CHECK(SlotsOn(items, 1) == 0);
  CHECK(items.size() == 2);
  for (const auto& i : items) CHECK(i.partnerId == 0);
}

TEST_CASE("applying a template puts the page's pictures into its slots in reading order") {
  PlacedImageState wide = Picture(1, 1), tall = Picture(2, 1), spare = Picture(3, 1);
  wide.base.pictureRect = wide.base.itemRect = {0, 0, 60, 40};
  tall.base.pictureRect = tall.base.itemRect = {0, 0, 40, 60};
  spare.base.pictureRect = spare.base.itemRect = {0, 0, 30, 30};
  // The tall picture stands first in the list, so it goes to the first slot in reading order
  // although its id is 2.
  PageItems items = {tall, wide, spare};
  TemplatePaper paper{210, 297, {5, 5, 200, 287}, false, 0, 0};
  // A portrait slot below a landscape one, and a caption slot between them.
  const PrintTemplate t = A4Template({{10, 150, 80, 120, 0, kImageElement, ""},
                                      {10, 10, 120, 80, 0, kImageElement, ""},
                                      {10, 100, 120, 10, 0, kTextElement, ""}});
  REQUIRE(ApplyTemplateToPage(items, 1, &t, paper, TextFont{}) == 3);
  const SlotFilling filling{true, true, {210, 297, 210, 297}, 297, {}};
  CHECK(FillTemplateSlots(items, 1, filling) == 2);

  const auto byId = [&](std::uint32_t id) {
    return *std::find_if(items.begin(), items.end(),
                         [&](const auto& i) { return i.uniqueId == id; });
  };
  const PlacedImageState first = byId(2), second = byId(1);
  const PlacedImageState top = byId(first.partnerId), bottom = byId(second.partnerId);
  CHECK(top.positionMm.y == 10);  // the upper slot comes first in reading order
  CHECK(bottom.positionMm.y == 150);
  CHECK(top.partnerId == 2);
  // The tall picture turns into the wide slot and fills it: unturned its frame is the
  // slot's turned by a quarter about the same centre.
  CHECK(first.base.angle == 90);
  // The upper slot spans 10 to 130 by 10 to 90, so its centre is (70, 50); the frame of 80 x 120
  // about it starts at (30, -10).
  CHECK(first.positionMm.width == doctest::Approx(80));
  CHECK(first.positionMm.height == doctest::Approx(120));
  CHECK(first.positionMm.x + first.positionMm.width / 2 == doctest::Approx(70));
  CHECK(first.positionMm.y + first.positionMm.height / 2 == doctest::Approx(50));
  CHECK(second.base.angle == 90);
  // The lower slot's centre is (50, 210), and a frame 120 wide about it starts at 50 - 60 = -10,
  // off the paper until it is turned.
  CHECK(second.positionMm.x == doctest::Approx(-10));
  CHECK(second.positionMm.width == doctest::Approx(120));
  CHECK(byId(3).partnerId == 0);  // no slot left for it
  // Each slot stands directly before its picture.
  for (std::size_t k = 0; k < items.size(); ++k)
    if (items[k].templateSlot == 0 && items[k].partnerId != 0)
      CHECK(items[k - 1].uniqueId == items[k].partnerId);

  CHECK_FALSE(FillTemplateSlot(items, 1, 2, filling));  // not a slot
  CHECK_FALSE(FillTemplateSlot(items, 999, 3, filling));
}

TEST_CASE("saving a page keeps slots, free pictures and text boxes; text boxes leave the page") {
  PageItems items;
  PlacedImageState slotA = Picture(1, 1), inA = Picture(2, 1), slotB = Picture(3, 1),
                   inB = Picture(4, 1), free = Picture(5, 1), text = Picture(6, 1),
                   elsewhere = Picture(7, 2);
  slotA.templateSlot = slotB.templateSlot = 1;
  slotA.partnerId = 2, inA.partnerId = 1, slotB.partnerId = 4, inB.partnerId = 3;
  text.freeText = 1;
  text.blocks[0].SetPlainText("Hello");
  text.positionMm = {1, 2, 3, 4};
  items = {slotA, inA, slotB, inB, free, text, elsewhere};
  const TemplateRecord r = SavePageAsTemplate(items, 1, "Mine", 210, 297);
  CHECK(std::string(r.nameStr) == "Mine");
  CHECK(r.type == 1);
  CHECK(r.paperWidth == 210);
  // Two slots, the free picture and the text box. Pictures 2 and 4 add nothing because their slots
  // stand for them, and item 7 is on another page.
  REQUIRE(r.elements.size() == 4);
  CHECK(r.elements[2].eleType == kImageElement);
  CHECK(r.elements[3].eleType == kTextElement);
  // The text of a text box travels in `eleFontStyle`, whatever the field is called.
  CHECK(std::string(r.elements[3].eleFontStyle) == "Hello");
  CHECK(r.elements[3].boxV == 4);
  // Saving changes the list it is given: the text box goes, leaving six of the seven items.
  CHECK(items.size() == 6);
  CHECK(std::none_of(items.begin(), items.end(), [](const auto& i) { return i.freeText != 0; }));
}

TEST_CASE("the generated grid's cell, name and fallback") {
  const RectD content{5, 5, 200, 287};
  const GridLayoutCell three = GridLayoutCellSize(content, 5, 3, 2);
  CHECK_FALSE(three.fellBack);
  CHECK(three.widthMm == 62.5);  // (200 - 10) / 3 in whole numbers, less a half
  CHECK(three.heightMm == 140.5);
  // 6.25 and 14.05 cm, both rounded up at the half.
  CHECK(GridLayoutName(three) == "6.3 x 14.1 cm");
  const TemplateRecord r = GridLayoutTemplate(three);
  CHECK(r.type == 3);
  REQUIRE(r.elements.size() == 1);
  CHECK(r.elements[0].boxH == 62.5);

  // 99 columns need 98 gaps of 5 mm, 490 in a width of 200, so the grid becomes 2 x 2. (200 - 5) /
  // 2 gives 97 in whole numbers, here without the half taken off.
  const GridLayoutCell tooMany = GridLayoutCellSize(content, 5, 99, 2);
  CHECK(tooMany.fellBack);
  CHECK(tooMany.countX == 2);
  CHECK(tooMany.countY == 2);
  CHECK(tooMany.widthMm == 97);
  CHECK(tooMany.heightMm == 141);
  CHECK(GridLayoutTemplatePath() == "Userdefined\\Auto Generated Layout.xml");
  // 4000000000 is above the largest signed 32-bit value, 2147483647, so the number must be written
  // as unsigned.
  CHECK(ProposedTemplateName(4000000000u) == "Template_4000000000");
}
