/*
 * Checks where a caption's box lands around its picture and which wrap width is requested for it,
 * using a measurer that returns a fixed size and records the width it was asked for.
 */
#include "print/text/caption_layout.h"

#include <doctest/doctest.h>

using namespace vq;

namespace {

PlacedImageState Picture(TextPlacement placement, TextAlignment alignment, int turns = 0) {
  PlacedImageState item;
  item.base.isPicture = 1;
  item.blocks[0].plainText = "caption";
  item.blocks[0].placement = placement;
  item.blocks[0].alignment = alignment;
  item.blocks[0].quarterTurns = static_cast<std::int16_t>(turns);
  return item;
}

// A picture 100 pixels square on an area of 400 by 600.
const CaptionFrame kFrame{{10, 50, 110, 150}, {0, 0, 400, 600}, 0};

MeasureCaption Fixed(int width, int height, int* asked = nullptr) {
  return [=](int w) {
    if (asked != nullptr) *asked = w;
    return TextSize{width, height};
  };
}

}  // namespace

TEST_CASE("a caption goes beside its picture by its placement, 2 pixels away") {
  struct Case {
    TextPlacement placement;
    TextAlignment alignment;
    int turns;
    IntRect rect;
    int asked;
  };
  // Below and centred, a width of 40 about the middle 60 gives 40 to 80, starting at 150 + 2.
  // Above and below ask for the picture's width; at the right the room is 400 - 112 = 288. A
  // quarter turn swaps the sides, so 40 by 20 covers 20 by 40 and the picture's height is asked
  // for.
  const Case cases[] = {
      {TextPlacement::kBelow, TextAlignment::kCentre, 0, {40, 152, 80, 172}, 100},
      {TextPlacement::kBelow, TextAlignment::kRight, 0, {70, 152, 110, 172}, 100},
      {TextPlacement::kAbove, TextAlignment::kLeft, 0, {10, 28, 50, 48}, 100},
      {TextPlacement::kRight, TextAlignment::kLeft, 0, {112, 90, 152, 110}, 288},
      {TextPlacement::kLeft, TextAlignment::kLeft, 0, {-32, 90, 8, 110}, 8},
      // Turned a quarter and placed left, a left-aligned caption lies at the bottom.
      {TextPlacement::kLeft, TextAlignment::kLeft, 1, {-12, 110, 8, 150}, 100},
      {TextPlacement::kLeft, TextAlignment::kLeft, 3, {-12, 50, 8, 90}, 100},
  };
  for (const Case& c : cases) {
    int asked = 0;
    const CaptionBox box =
        LayOutCaption(Picture(c.placement, c.alignment, c.turns), 0, kFrame, Fixed(40, 20, &asked));
    INFO(box.rect.left, " ", box.rect.top, " ", box.rect.right, " ", box.rect.bottom);
    CHECK(box.rect == c.rect);
    CHECK(asked == c.asked);
  }
}

TEST_CASE("text boxes fill their box less a margin; pictures without text have no caption") {
  PlacedImageState box;
  box.freeText = 1;
  CHECK(LayOutCaption(box, 0, kFrame, Fixed(10, 10)).rect == IntRect{14, 54, 106, 146});
  CaptionFrame printed = kFrame;
  printed.scale = 3;
  const CaptionBox big = LayOutCaption(box, 0, printed, Fixed(10, 500));
  // The margin grows with the scale: 4 pixels become 12.
  CHECK(big.rect == IntRect{22, 62, 98, 138});
  // Text higher than its box does not enlarge the box; its full height is still reported.
  CHECK(big.measured.height == 500);

  PlacedImageState empty;
  empty.base.isPicture = 1;
  bool measured = false;
  const CaptionBox none = LayOutCaption(empty, 0, kFrame, [&](int) {
    measured = true;
    return TextSize{};
  });
  CHECK(none.rect == IntRect{0, 0, 0, 0});
  CHECK_FALSE(measured);
}
