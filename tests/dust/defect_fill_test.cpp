/*
 * Plants defects in small flat images, fills them from their surroundings and checks the result
 * pixel by pixel. The image helper pairs samples with a label map, and a fill reads the labels to
 * tell defects from known pixels. The last test calls the fill and the row shift directly to reach
 * the arguments they refuse.
 */
#include "dust/defect_fill.h"

#include <doctest/doctest.h>

#include "dust_images.h"

namespace vq {
namespace {

using test::PlanarImage;

TEST_CASE("fill weights fall off with the distance from the centre") {
  const std::vector<int> w2 = NeighbourWeights(2);
  REQUIRE(w2.size() == 25);
  CHECK(w2[12] == 0);
  // Index 6 of the 5 x 5 table is row 1, column 1, one step diagonally from the centre at 12;
  // index 0 is the corner.
  CHECK(w2[6] == 4);
  CHECK(w2[0] == 1);
  CHECK(NeighbourWeights(3)[3 * 7 + 2] == 9);
}

TEST_CASE("defects fill from the edges inward, protected and unreachable pixels keep their value") {
  PlanarImage<std::uint8_t> image(9, 9, 1, 90);
  // A 3 x 3 defect: its centre has no clean neighbour and is filled last, from the ring.
  image.Plant(3, 3, 3, 3, 250);
  for (int r = 3; r < 6; ++r) {
    for (int c = 3; c < 6; ++c) image.Label(r, c) = 2;
  }
  image.At(4, 4) = 0;
  image.Label(0, 8) = 8;  // protected: never filled
  image.At(0, 8) = 7;
  std::vector<std::uint8_t> order;
  REQUIRE(image.Fill(3, &order));
  for (int r = 3; r < 6; ++r) {
    for (int c = 3; c < 6; ++c) CHECK(image.At(r, c) == 90);
  }
  CHECK(image.At(0, 8) == 7);

  // A defect with nothing known around it keeps its value.
  PlanarImage<std::uint8_t> lost(3, 3, 1, 44);
  std::fill(lost.map.begin(), lost.map.end(), 2);
  REQUIRE(lost.Fill(5, &order));
  CHECK(lost.At(1, 1) == 44);
}

TEST_CASE("a pixel filled earlier in a level is known to the later ones, in every plane") {
  PlanarImage<std::uint16_t> image(7, 3, 3, 1000);
  // Two adjacent defects of one level: (1, 3) is filled after (1, 2) and from it.
  image.At(1, 2, 1) = 60000;
  // Both planted values lie far from 1000, so averaging in a defect not yet filled would miss the
  // checks below.
  image.At(1, 3, 1) = 30000;
  image.Label(1, 2) = 2;
  image.Label(1, 3) = 1;
  std::vector<std::uint8_t> order;
  REQUIRE(image.Fill(3, &order));
  CHECK(image.At(1, 2, 1) == 1000);
  CHECK(image.At(1, 3, 1) == 1000);
  CHECK(image.At(1, 2, 0) == 1000);
}

TEST_CASE("fill refuses other windows and colour modes; rows move to the buffer's top") {
  PlanarImage<std::uint8_t> image(4, 4, 1, 1);
  std::vector<std::uint8_t> order(16);
  FillBuffer<std::uint8_t> f;
  f.image = image.samples.data();
  f.map = image.map.data();
  f.order = order.data();
  f.rows = 4;
  f.width = 4;
  f.rowStride = 4;
  CHECK_FALSE(FillMarkedPixels(4, f, {0, 4, 0, 4, 0, 4}, {}));
  f.colourMode = static_cast<FrameColorMode>(1);
  CHECK_FALSE(FillMarkedPixels(3, f, {0, 4, 0, 4, 0, 4}, {}));

  std::vector<std::uint16_t> rows(20 * 3 * 2);
  for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<std::uint16_t>(i);
  REQUIRE(ShiftRows(10, 15, FrameColorMode::Color, 2, rows.data()));
  // Rows are 2 * 3 = 6 samples, so row 10 starts at 60; the five moved rows end at index 29 and
  // the next sample stays 30.
  CHECK(rows[0] == 60);
  CHECK(rows[29] == 89);
  CHECK(rows[30] == 30);
  CHECK_FALSE(ShiftRows<std::uint16_t>(0, 1, FrameColorMode::Grey, 2, nullptr));
}

}  // namespace
}  // namespace vq
