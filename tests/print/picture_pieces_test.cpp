// Which part of the upright file a part of a placed picture shows must agree with how the
// placed picture's pixels are oriented; a band's piece holds what the band shows.
#include "print/printing/picture_pieces.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("each placed pixel maps back to the file's pixel it was oriented from") {
  ThumbnailPixels upright;
  upright.width = 3;
  upright.height = 2;
  for (std::uint32_t i = 0; i < 6; ++i) upright.pixels.push_back(i);
  for (int turns = 0; turns < 4; ++turns) {
    for (const bool flipH : {false, true}) {
      for (const bool flipV : {false, true}) {
        CAPTURE(turns);
        CAPTURE(flipH);
        CAPTURE(flipV);
        const ThumbnailPixels placed = OrientPixels(upright, turns, flipH, flipV);
        REQUIRE(placed.width == (turns % 2 ? 2 : 3));
        for (int y = 0; y < placed.height; ++y) {
          for (int x = 0; x < placed.width; ++x) {
            const PictureFraction shown{double(x) / placed.width, double(y) / placed.height,
                                        double(x + 1) / placed.width,
                                        double(y + 1) / placed.height};
            const PictureFraction file = UprightFraction(shown, turns, flipH, flipV);
            const int ux = static_cast<int>(file.left * upright.width + 0.5);
            const int uy = static_cast<int>(file.top * upright.height + 0.5);
            CHECK(placed.pixels[y * placed.width + x] == upright.pixels[uy * upright.width + ux]);
            CHECK((file.right - file.left) * upright.width == doctest::Approx(1));
          }
        }
      }
    }
  }
}

TEST_CASE("a band's piece covers what the band shows of the item, turned or not") {
  const RectD item{100, 100, 200, 100};
  // Upright: the rows the band shows, a pixel more each side, inside the item.
  const RectD band{0, 150, 1000, 20};
  const RectD piece = VisiblePiece(item, 0, band);
  CHECK(piece.x == 100);
  CHECK(piece.width == 200);
  CHECK(piece.y == 149);
  CHECK(piece.height == 22);
  // Half a turn shows the same rows of the mirrored item.
  const RectD turned = VisiblePiece(item, 180, band);
  CHECK(turned.y == doctest::Approx(129).epsilon(0.01));
  CHECK(turned.height == doctest::Approx(22).epsilon(0.05));
  // A quarter turn: the band's rows are a range of the item's columns.
  const RectD quarter = VisiblePiece(item, 90, {0, 120, 1000, 20});
  CHECK(quarter.height == 100);
  CHECK(quarter.width == doctest::Approx(22).epsilon(0.05));
  // A band above the item shows none of it.
  CHECK(VisiblePiece(item, 0, {0, 0, 1000, 50}).width == 0);
  CHECK(VisiblePiece(item, 30, {0, 0, 1000, 20}).width == 0);
}
