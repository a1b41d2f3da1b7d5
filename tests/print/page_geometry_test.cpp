/*
 * Checks conversions between millimetres and view pixels, the rectangle fitting built on them, the
 * initial size of a new picture, the search for a free place and the tables of photo sizes. The
 * unit tests use literal expectations worked out by hand, mostly at one pixel per millimetre so
 * that both units carry the same numbers. The free-place search is also compared with a slow
 * reference scan on random crowded pages. Results that may be missing come back as optionals, so
 * the tests require a value before they read through it.
 */
#include "print/page/page_geometry.h"

#include <doctest/doctest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "print/photo_size_templates.h"

using namespace vq;

namespace {

// A4 shown 1 mm per pixel.
const ViewScale kOneMmPerPixel{210, 297, 210, 297};

// Edges are half-open: rectangles that merely touch do not overlap. With a.right = 10 and b.left =
// 10, the test 10 < 10 fails. This lets a gap of exactly the wanted spacing count as enough.
bool Overlap(const IntRect& a, const IntRect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// The plain scan, pixel by pixel, that the edge scan must agree with.
std::optional<IntRect> PlainScan(const IntRect& area, const std::vector<IntRect>& occupied,
                                 std::int32_t w, std::int32_t h, std::int32_t sx, std::int32_t sy) {
  // Rows are the outer loop, so the result is the topmost free place and, within that row, the
  // leftmost. The <= bounds allow an item to end exactly on the area's right or bottom edge.
  for (std::int32_t y = area.top; y + h <= area.bottom; ++y) {
    for (std::int32_t x = area.left; x + w <= area.right; ++x) {
      // The spacing is added to the candidate on all four sides and tested against other items,
      // not against the area. An item may therefore sit directly on the area's border.
      const IntRect grown{x - sx, y - sy, x + w + sx, y + h + sy};
      bool free = true;
      for (const IntRect& r : occupied) free = free && !Overlap(grown, r);
      if (free) return IntRect{x, y, x + w, y + h};
    }
  }
  // Also reached when the item is wider or higher than the area, because then the loop bodies
  // never test a place.
  return std::nullopt;
}

}  // namespace

TEST_CASE("lengths convert between millimetres, centimetres, inches and view pixels") {
  struct Row {
    double value;
    LengthUnit from, to;
    double expected;
  };
  // The first row converts 25.4 inches, not 1, so the factor shows up squared: 25.4 * 25.4 =
  // 645.16. View pixels equal millimetres at this scale, hence 15 cm gives 150.
  const Row rows[] = {
      {25.4, LengthUnit::kInch, LengthUnit::kMillimetre, 645.16},
      {1, LengthUnit::kInch, LengthUnit::kMillimetre, 25.4},
      {10, LengthUnit::kMillimetre, LengthUnit::kCentimetre, 1},
      {15, LengthUnit::kCentimetre, LengthUnit::kViewPixel, 150},
      {2.54, LengthUnit::kCentimetre, LengthUnit::kInch, 1},
  };
  for (const Row& row : rows) {
    const auto out = ConvertLength(row.value, row.from, row.to, kOneMmPerPixel);
    REQUIRE(out);
    CHECK(*out == doctest::Approx(row.expected));
  }
  // The two axes are averaged: 2 mm per pixel across, 1 mm down.
  const ViewScale uneven{200, 100, 100, 100};
  // Three pixels at the mean of (2 + 1) / 2 = 1.5 mm each make 4.5 mm.
  CHECK(*ConvertLength(3, LengthUnit::kViewPixel, LengthUnit::kMillimetre, uneven) ==
        doctest::Approx(4.5));
  CHECK_FALSE(
      ConvertLength(1, static_cast<LengthUnit>(7), LengthUnit::kMillimetre, kOneMmPerPixel));
  // Without a content rectangle there is no pixel size: nothing, never a division by zero.
  CHECK_FALSE(ConvertLength(1, LengthUnit::kMillimetre, LengthUnit::kViewPixel, ViewScale{}));
}

// The printable area holds edges, not sizes: the right edge is 210 - 5 = 205 and the bottom edge
// 297 - 5 = 292.
TEST_CASE("without a printer the page is A4 with 5 mm margins") {
  const PaperGeometry paper = FallbackPaper();
  CHECK(paper.widthMm == 210);
  CHECK(paper.heightMm == 297);
  CHECK(paper.area == PrintableArea{5, 5, 205, 292});
}

TEST_CASE("millimetre rectangles and view rectangles") {
  const ViewScale half{210, 297, 420, 594};  // 0.5 mm per pixel
  // The millimetre rectangle is x, y, width, height, while the view rectangle is left, top, right,
  // bottom. The width of 30.2 mm is 60.4 pixels and ends up as 60, so converting back below gives
  // 30 mm, not 30.2.
  CHECK(MmToViewRect({10, 20, 30.2, 40}, half) == IntRect{20, 40, 80, 120});
  const RectD mm = ViewRectToMm({20, 40, 80, 120}, half);
  CHECK(mm.x == doctest::Approx(10));
  CHECK(mm.width == doctest::Approx(30));
  const RectD zero = ViewRectToMm({0, 0, 0, 0}, half);
  CHECK(zero.width == 0);
  CHECK(zero.height == 0);
  // View coordinates keep 16 bits.
  CHECK(RoundViewCoordinate(65536.0 + 7.4) == 7);
}

// The proportion is width over height. The side that is too short grows and the other stays: 2
// widens 100 to 200, 0.5 heightens it to 200. With the flag set the extra 100 pixels are split
// evenly, giving -50 to 150; without it the top-left corner stays put.
TEST_CASE("a rectangle fitted to a proportion covers it along one axis") {
  CHECK(FitRectToRatio({0, 0, 100, 100}, 2, false) == IntRect{0, 0, 200, 100});
  CHECK(FitRectToRatio({0, 0, 100, 100}, 2, true) == IntRect{-50, 0, 150, 100});
  CHECK(FitRectToRatio({0, 0, 100, 100}, 0.5, false) == IntRect{0, 0, 100, 200});
}

TEST_CASE("a picture is carried along when its frame changes") {
  const IntRect oldItem{0, 0, 100, 100};
  // The picture is 140 x 120 and shares the frame's centre (50, 50). Scaled by 1.5 it becomes 210
  // x 180, and about the new centre (150, 100) that is 45 to 255 across and 10 to 190 down.
  const IntRect oldPicture{-20, -10, 120, 110};
  // Per axis: twice as wide, as high as before.
  CHECK(MapRectBetweenFrames(false, oldItem, oldPicture, {0, 0, 200, 100}) ==
        IntRect{-40, -10, 240, 110});
  // Proportionally the picture keeps covering the frame.
  // Proportionally, by the mean 1.5, about the frame's centre, still covering the frame.
  CHECK(MapRectBetweenFrames(true, oldItem, oldPicture, {50, 50, 250, 150}) ==
        IntRect{45, 10, 255, 190});
  // A picture that fills its frame exactly takes over the new frame. The mean factor of 0.45 and
  // 0.55 alone would give 50 x 50, too low for the frame's height of 55.
  CHECK(MapRectBetweenFrames(true, oldItem, oldItem, {5, 5, 50, 60}) == IntRect{5, 5, 50, 60});
  // The old frame has no width, so no scale factor can be formed; the new frame itself is the
  // answer.
  CHECK(MapRectBetweenFrames(true, {3, 3, 3, 9}, oldPicture, {5, 5, 50, 60}) ==
        IntRect{5, 5, 50, 60});
}

TEST_CASE("a new picture's size follows the size mode") {
  PlacementSettings settings;
  settings.longSideCm = 15;
  settings.shortSideCm = 10;
  struct Row {
    PlacementSize mode;
    std::int32_t w, h;
    double resolution;
    double widthCm, heightCm;
  };
  // In the last row the picture's own 72 plays no part: the expected size rests on 300 dots per
  // inch, which gives 25.4 x 12.7 cm.
  const Row rows[] = {
      {PlacementSize::kLongSide, 3000, 2000, 300, 15, 10},
      {PlacementSize::kLongSide, 2000, 3000, 300, 10, 15},
      {PlacementSize::kShortSide, 3000, 2000, 300, 15, 10},
      {PlacementSize::kOwnResolution, 1200, 600, 300, 10.16, 5.08},
      {PlacementSize::kFixedResolution, 3000, 1500, 72, 3000 / 300.0 * 2.54, 1500 / 300.0 * 2.54},
  };
  for (const Row& row : rows) {
    settings.mode = row.mode;
    const auto cm = InitialItemSizeCm(row.w, row.h, row.resolution, settings);
    REQUIRE(cm);
    CHECK(cm->width == doctest::Approx(row.widthCm));
    CHECK(cm->height == doctest::Approx(row.heightCm));
  }

  // The exact size is cut to whole centimetres and crops the picture to it.
  settings.mode = PlacementSize::kExactSize;
  settings.longSideCm = 15.7;
  settings.shortSideCm = 10.2;
  // 15.7 and 10.2 cm become 15 and 10, so the frame is 150 x 100. The 3:1 picture needs a width of
  // 300 to cover the height of 100, and centring leaves 75 pixels over on either side.
  const auto exact = InitialItemSize(3000, 1000, 300, settings, kOneMmPerPixel);
  REQUIRE(exact);
  CHECK(exact->item == IntRect{0, 0, 150, 100});
  CHECK(exact->picture == IntRect{-75, 0, 225, 100});

  // An empty picture or a resolution of 0 gives no size.
  settings.mode = PlacementSize::kOwnResolution;
  CHECK_FALSE(InitialItemSizeCm(3000, 2000, 0, settings));
  CHECK_FALSE(InitialItemSizeCm(0, 2000, 300, settings));
}

TEST_CASE("free places are found from the top-left, spaced from other items") {
  const IntRect area{5, 5, 205, 292};
  const IntRect item{0, 0, 90, 60};
  const IntRect noCaption{0, 0, 0, 0};
  const auto first = ScanForFreePlace(area, {}, item, noCaption, 5, 5);
  REQUIRE(first);
  CHECK(*first == IntRect{5, 5, 95, 65});

  std::vector<IntRect> occupied{*first};
  // The first item ends at 95, and 5 pixels of spacing put the next at 100. A third in this row
  // would start at 195 and end at 285, past the area's 205, so the next place lies in a new row at
  // 65 + 5 = 70.
  const auto second = ScanForFreePlace(area, occupied, item, noCaption, 5, 5);
  REQUIRE(second);
  CHECK(*second == IntRect{100, 5, 190, 65});

  // A caption below the item needs room too.
  occupied.push_back(*second);
  // The caption's rectangle is relative to the same origin as the item's. The place returned
  // covers the item alone, without the caption's 20 pixels.
  const IntRect caption{0, 60, 90, 80};
  const auto third = ScanForFreePlace(area, occupied, item, caption, 5, 5);
  REQUIRE(third);
  CHECK(*third == IntRect{5, 70, 95, 130});

  // An item larger than the area has no place.
  CHECK_FALSE(ScanForFreePlace(area, {}, {0, 0, 300, 10}, noCaption, 0, 0));
}

TEST_CASE("on a crowded page the edge scan finds the place the pixel scan finds") {
  // The fixed seed and the plain remainders, in place of a library distribution, make the pages
  // the same on each run and platform.
  std::mt19937 random(28);
  const IntRect area{5, 5, 205, 292};
  for (int round = 0; round < 60; ++round) {
    std::vector<IntRect> occupied;
    const int count = 5 + round % 25;
    for (int k = 0; k < count; ++k) {
      // Positions run from 5 to 194 and 5 to 284, sizes from 5 to 54, so the rectangles may
      // overlap each other or stick out of the area. The scan must cope with both.
      const std::int32_t x = 5 + static_cast<std::int32_t>(random() % 190);
      const std::int32_t y = 5 + static_cast<std::int32_t>(random() % 280);
      occupied.push_back({x, y, x + 5 + static_cast<std::int32_t>(random() % 50),
                          y + 5 + static_cast<std::int32_t>(random() % 50)});
    }
    const std::int32_t w = 10 + static_cast<std::int32_t>(random() % 40);
    const std::int32_t h = 10 + static_cast<std::int32_t>(random() % 40);
    const std::int32_t spacing = static_cast<std::int32_t>(random() % 6);
    const auto expected = PlainScan(area, occupied, w, h, spacing, spacing);
    const auto found =
        ScanForFreePlace(area, occupied, {0, 0, w, h}, {0, 0, 0, 0}, spacing, spacing);
    REQUIRE(found.has_value() == expected.has_value());
    if (found) CHECK(*found == *expected);
  }
}

TEST_CASE("the photo sizes pair up as portrait and landscape") {
  const auto portrait = PortraitPhotoSizes();
  const auto landscape = LandscapePhotoSizes();
  // The loop below indexes both lists with the same k, so unequal lengths must stop the test here.
  REQUIRE(portrait.size() == landscape.size());
  CHECK(portrait[0].name == "13x18  cm");
  for (std::size_t k = 0; k < portrait.size(); ++k) {
    CHECK(portrait[k].widthMm < portrait[k].heightMm);
    CHECK(portrait[k].widthMm == landscape[k].heightMm);
    CHECK(portrait[k].heightMm == landscape[k].widthMm);
  }
}
