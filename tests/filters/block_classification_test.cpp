/*
 * Checks how a picture is divided into overlapping blocks, scored and sorted into text and other
 * content. A grid is first sized by Init; pixel statistics then become cell scores, scores above a
 * limit become neighbour counts, and those lead to the text marks that IsBlockAccepted consults.
 * The early cases set cells by hand to test one stage at a time, while the later ones run
 * ClassifyBlocks on drawn pictures. Counting must come before marking, because the marks build on
 * the counts.
 */
#include <doctest/doctest.h>

#include <cmath>

#include "filters/block_grid.h"

namespace vq {

TEST_CASE("the grid's geometry and its neighbour counts with the border bonus") {
  BlockGrid wide;
  wide.Init(1000, 100, 64, 16);
  // The step is block size less overlap, 64 - 16. Counts round up, so a partial block gets a cell:
  // 1000 / 48 is 20.8 and gives 21 columns, 100 / 48 is 2.1 and gives 3 rows.
  CHECK(wide.Step() == 48);
  CHECK(wide.Columns() == 21);
  CHECK(wide.Rows() == 3);

  BlockGrid grid;
  grid.Init(150, 150, 75, 25);
  REQUIRE(grid.Rows() == 3);
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) grid.Cell(i, j).score = 500;
  }
  grid.CountNeighboursAbove(322);
  // All nine cells are above 322. A corner has 3 real neighbours and gains 2, a side cell has 5
  // and gains 1, the centre has its full 8 and gains nothing.
  CHECK(grid.Cell(0, 0).textNeighbours == 5);
  CHECK(grid.Cell(0, 1).textNeighbours == 6);
  CHECK(grid.Cell(1, 1).textNeighbours == 8);
  CHECK(grid.Threshold() == 322);
  // Many text neighbours and a text cell: detail; a screen flag overrides.
  CHECK_FALSE(grid.IsBlockAccepted(80, 80, 4));
  // Pixel (80, 80) falls in cell (1, 1), as the step is 75 - 25 = 50.
  grid.Cell(1, 1).isScreen = 1;
  CHECK(grid.IsBlockAccepted(80, 80, 4));

  BlockGrid plain;  // what retain-text off leaves: every pixel a screen pixel
  plain.Init(300, 200, 75, 25);
  CHECK(plain.IsBlockAccepted(0, 0, 4));
  CHECK(plain.IsBlockAccepted(199, 299, 4));
}

TEST_CASE("sensitivity limits: 322 at the default, colour limits follow 1 / s below 40") {
  const TextSensitivity standard = TextSensitivity::For(50.0f, 255.0);
  CHECK(standard.scoreThreshold == 322);
  CHECK(standard.deviationThreshold == 40);
  CHECK(standard.colour[0] == doctest::Approx(0.04 * 255));
  const TextSensitivity deep = TextSensitivity::For(50.0f, 65535.0);
  CHECK(deep.deviationThreshold == 40);  // on the 8-bit scale at 16 bits too
  CHECK(deep.colour[0] == doctest::Approx(0.04 * 65535));
  const TextSensitivity low = TextSensitivity::For(20.0f, 255.0);  // s = 2, H = 2.5
  CHECK(low.colour[0] == doctest::Approx(0.045 * 2.5 * 255));
  CHECK(low.neutralTextured == doctest::Approx(0.035 * 2.5 * 255));
  // The square root of 2, halved, times 0.16 * 255 is about 28.9, cut to 28; the default gives 40.
  CHECK(low.deviationThreshold == static_cast<int>(std::sqrt(2.0f) / 2.0f * 0.16f * 255.0f));
}

TEST_CASE("scores: partial blocks are scaled up except in the first column") {
  BlockGrid grid;
  grid.Init(300, 100, 75, 25);
  for (const int column : {0, 2}) {
    BlockGridCell& cell = grid.Cell(0, column);
    // Both cells get the same 3000 pixels of a possible 75 * 75 = 5625, so only their column can
    // make the scores differ.
    cell.greyTextured = 100;
    cell.lumaSum = 3000 * 128;
    grid.ScoreCell(column, 0, 3000, 255.0);
  }
  CHECK(grid.Cell(0, 0).score == 600);
  CHECK(grid.Cell(0, 2).score == 1200);  // 5625 / 3000 + 1 = 2
  CHECK(grid.Cell(0, 2).meanLuma == doctest::Approx(128.0 / 255.0));
  grid.ScoreCell(99, 99, 5625, 255.0);  // clamped to the last cell
  CHECK(grid.Cell(1, 5).pixelCount == 5625);
}

namespace {

// A picture of `size` with its deviation map: text strokes (dark, textured) on white, or a
// smooth coloured gradient.
struct ClassifiedPicture {
  PaddedTile8 tile;
  PaddedTile8 map;
  BlockGrid grid;

  ClassifiedPicture(int size, bool text) {
    tile.Create(size, size, 3, 0);
    map.Create(size, size, 1, 0);
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        // Strokes are 6 pixels wide in a period of 18. The deviation is high just on their outer
        // columns, 0 and 5, as it would be along real edges.
        const bool edge = text && (x % 18 == 5 || x % 18 == 0) && y % 70 < 50;
        const bool ink = text && x % 18 < 6 && y % 70 < 50;
        const std::uint8_t grey = ink ? 10 : 250;
        tile.SampleRef(y, x, 0) = text ? grey : static_cast<std::uint8_t>(60 + x / 4);
        tile.SampleRef(y, x, 1) = text ? grey : static_cast<std::uint8_t>(90 + y / 5);
        tile.SampleRef(y, x, 2) = text ? grey : 200;
        map.SampleRef(y, x, 0) = edge ? 90 : 2;
      }
    }
    grid.Init(size, size, 75, 25);
    // Runs last, since it reads the filled tile and map and writes into the sized grid.
    ClassifyBlocks(tile, map, grid, TextSensitivity::For(50.0f, 255.0));
  }
};

}  // namespace

TEST_CASE("text on white scores high and is marked, a smooth coloured photo scores low") {
  ClassifiedPicture text(400, true);
  ClassifiedPicture photo(400, false);
  CHECK(text.grid.Cell(3, 3).score > 322);
  CHECK(photo.grid.Cell(3, 3).score < 0);
  for (ClassifiedPicture* picture : {&text, &photo}) {
    picture->grid.CountNeighboursAbove(322);
    picture->grid.MarkTextRegions();
  }
  CHECK(text.grid.Cell(3, 3).isText == 1);
  CHECK_FALSE(text.grid.IsBlockAccepted(200, 200, 4));
  CHECK(photo.grid.Cell(3, 3).isText == 0);
  CHECK(photo.grid.IsBlockAccepted(200, 200, 4));

  BlockGrid narrow;  // 5 rows: scores and counts, no flags
  narrow.Init(1000, 250, 75, 25);
  // 250 / 50 gives 5 rows, with the middle one all text. Cell (1, 5) therefore counts the three
  // cells below it, (2, 4) to (2, 6), yet nothing is marked.
  for (int j = 0; j < narrow.Columns(); ++j) narrow.Cell(2, j).score = 5000;
  narrow.CountNeighboursAbove(322);
  narrow.MarkTextRegions();
  CHECK(narrow.Cell(2, 5).isText == 0);
  CHECK(narrow.Cell(2, 5).isScreen == 0);
  CHECK(narrow.Cell(1, 5).textNeighbours == 3);
}

}  // namespace vq
