/*
 * Runs a six-sector and a twelve-sector layer over a small bitmap whose pixels are all red. The
 * twelve-sector table is rebuilt first, since both ApplyLayersToDib and the expected colour depend
 * on it.
 */
#include "colorcorrect/dib_corrections.h"

#include <doctest/doctest.h>

#include <vector>

namespace vq {
namespace {

TEST_CASE("layers correct a clipped rectangle of a 32-bit bitmap in blue, green, red order") {
  constexpr int kWidth = 3, kHeight = 2;
  std::vector<std::uint8_t> pixels(kWidth * kHeight * 4);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    pixels[i * 4 + 2] = 255;  // red
  }
  const DibView dib = ViewRows(pixels.data(), kWidth, kHeight, kWidth * 4, 32);
  CorrectionLayerList list{};
  list.count = 2;
  list.layers[0] = MakeNewLayer();
  list.layers[0].sixSectorMatrix[0 * 6 + 3] = 26;  // red colours: more cyan
  list.layers[1] = MakeNewLayer();
  list.layers[1].kind = 2;
  list.layers[1].twelveSectorMatrix[0 * 6 + 0] = -15;
  LayerTables tables;
  REQUIRE(InitLayerTables(&tables));
  RebuildTwelveSectorLayers(nullptr, false, list, &tables, true, nullptr);
  // The rectangle reaches past the 3 x 2 bitmap and must be clipped, which leaves columns 1 and 2
  // of both rows, pixels 1, 2, 4 and 5.
  ApplyLayersToDib(dib, {1, 0, 10, 10}, nullptr, false, list, &tables, true, nullptr);

  // Column 0 lies outside the rectangle.
  CHECK(pixels[2] == 255);
  CHECK(pixels[1] == 0);
  // The others: (189, 0, 0) from the six-sector layer, then the twelve-sector table.
  std::uint8_t expected[3] = {189, 0, 0};
  ApplyColourLutRow(expected, expected, tables.luts[1].get(), 1, {3, 1}, {3, 1}, 0, 0, nullptr);
  for (int i : {1, 2, 4, 5}) {
    CHECK(pixels[i * 4 + 2] == expected[0]);
    CHECK(pixels[i * 4 + 1] == expected[1]);
    CHECK(pixels[i * 4 + 0] == expected[2]);
    CHECK(pixels[i * 4 + 3] == 0);
  }
  // The first layer leaves green at 0, so a positive value proves that the second one had an
  // effect.
  CHECK(expected[1] > 0);
  FreeLayerTables(&tables);
}

}  // namespace
}  // namespace vq
