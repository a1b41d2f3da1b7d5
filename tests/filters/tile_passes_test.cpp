/*
 * Tests the building blocks of the descreening filter: the kernel design, the tile with mirrored
 * borders, and the separable pass that uses both. A tile is created with a size and border, loaded
 * from memory or a file, and can then be filtered, rescaled or filled strip by strip from another
 * tile. The border must hold enough mirrored samples for the kernel to reach past the edge. Small
 * pictures with known values make each expected sample easy to work out by hand.
 */
#include <doctest/doctest.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "core/file_handle.h"
#include "filters/low_pass_fir.h"
#include "filters/padded_tile.h"
#include "filters/separable_low_pass.h"
#include "filters/screen_pictures.h"

namespace vq {

TEST_CASE("kernel design: odd lengths, unit sums, the Gaussian half a sample off its peak") {
  LowPassFir fir;
  const DoubleVector even = fir.Design(0.2, 24, 0);
  // An even length is raised to the next odd one, so that the kernel has a middle tap.
  CHECK(even.Count() == 25);
  CHECK(fir.Design(0.2, 5, 6).Count() == 5);
  const DoubleVector gauss = fir.Design(0.3, 25, 6);
  CHECK(gauss.Sum() == doctest::Approx(1.0));
  // The symmetry is not a given: the formula below is centred on 12.5, which alone would make taps
  // 12 and 13 equal. The second half must therefore mirror the first.
  for (int k = 0; k < 25; ++k) CHECK(gauss[k] == doctest::Approx(gauss[24 - k]));
  CHECK(gauss[11] == doctest::Approx(gauss[13]));
  CHECK(gauss[12] > gauss[11]);
  // The middle tap is not the Gaussian's peak: it lies 0.5 samples off.
  const double m = 12.5;
  // Here z is 6 x -0.5 / 12.5 = -0.24, so the middle tap lies just under the peak. Comparing it
  // with tap 0 as a ratio cancels the scaling to a unit sum.
  const double z = 20.0 * 0.3 * (12 - m) / m;
  CHECK(gauss[12] / gauss[0] ==
        doctest::Approx(std::exp(-0.5 * z * z) /
                        std::exp(-0.5 * (20.0 * 0.3 * (0 - m) / m) * (20.0 * 0.3 * (0 - m) / m))));
}

TEST_CASE("the two-dimensional kernel sums to 1 and collapses to the taps along an axis") {
  for (const int length : {3, 17, 25}) {
    CAPTURE(length);
    LowPassFir fir;
    (void)fir.Design(0.25, length, 0);
    fir.Build2D();
    const DoubleMatrix& k = fir.Kernel2D();
    REQUIRE(k.Rows() == length);
    REQUIRE(k.Columns() == length);
    CHECK(k.Sum() == doctest::Approx(1.0));
    // Adding up a column must give the one-dimensional tap, so that a picture varying along one
    // axis is filtered as the taps alone would do it.
    for (int j = 0; j < length; ++j) {
      double column = 0.0;
      for (int i = 0; i < length; ++i) column += k.At(i, j);
      // The scale of 1 makes the tolerance practically absolute, which taps close to zero need.
      CHECK(column == doctest::Approx(fir.Taps()[j]).epsilon(1e-9).scale(1.0));
      // The kernel must treat rows and columns alike, so elements swapped across the diagonal are
      // equal.
      CHECK(k.At(j, length - 1 - j) == doctest::Approx(k.At(length - 1 - j, j)));
    }
  }
}

TEST_CASE("loading rows mirrors the borders, clamped to the rows and columns that exist") {
  // Two rows of 5 samples, one plane, border 2.
  const std::vector<std::uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
  PaddedTile8 tile;
  tile.Create(5, 2, 1, 2);
  REQUIRE(tile.LoadRows(2, false, source, {}));
  // Row points at the first real sample, so the two border samples before it and the two after the
  // five are reached by offsets from -2 to 6.
  const std::vector<std::uint8_t> row0(tile.Row(0, 0) - 2, tile.Row(0, 0) + 7);
  CHECK(row0 == std::vector<std::uint8_t>{2, 1, 1, 2, 3, 4, 5, 5, 4});
  // Mirroring repeats the edge itself: row -1 is row 0 and row -2 is row 1. Below, row 2 is row 1
  // again and row 3 is row 0.
  CHECK(tile.SampleAt(-1, 0, 0) == 1);  // the first row twice
  CHECK(tile.SampleAt(-2, 0, 0) == 6);
  CHECK(tile.SampleAt(2, 4, 0) == 10);  // the last row twice
  CHECK(tile.SampleAt(3, 4, 0) == 5);

  // Narrower and shorter than the border: the one sample everywhere.
  PaddedTile16 narrow;
  narrow.Create(1, 1, 1, 3);
  const std::vector<std::uint16_t> one = {777};
  REQUIRE(narrow.LoadRows(1, false, one, {}));
  for (int k = -3; k < 4; ++k) {
    for (int x = -3; x < 4; ++x) CHECK(narrow.SampleAt(k, x, 0) == 777);
  }
  // With no rows there is nothing to mirror, so the load is refused.
  CHECK_FALSE(narrow.LoadRows(0, false, one, {}));
}

TEST_CASE("tiles go to a file in planar rows and come back from it, 16-bit") {
  const std::string path = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                           "/vq_padded_tile_test.raw";
  std::remove(path.c_str());
  const auto picture = test::ScreenPicture<std::uint16_t>(13, 5, 3, 4.0, 0.5, 0.3);
  PaddedTile16 tile;
  tile.Create(13, 5, 3, 4);
  REQUIRE(tile.LoadRows(5, false, picture.samples, {}));
  {
    UniqueFileHandle file(OpenOrCreateFile(path.c_str()));
    REQUIRE(file);
    REQUIRE(tile.WriteToFile(file.Get()));
    PaddedTile16 back;
    back.Create(13, 5, 3, 4);
    REQUIRE(back.LoadFromFile(5, file.Get()));
    // The range takes in the border of 4 on each side, which shows that loading from a file
    // rebuilds the same mirrored samples as loading from memory.
    for (int k = -4; k < 9; ++k) {
      for (int p = 0; p < 3; ++p) {
        for (int x = -4; x < 17; ++x) REQUIRE(back.SampleAt(k, x, p) == tile.SampleAt(k, x, p));
      }
    }
    PaddedTile16 tall;
    tall.Create(13, 9, 3, 4);
    // Fewer rows in the file than asked for is a failure, not a partly filled tile.
    CHECK_FALSE(tall.LoadFromFile(9, file.Get()));  // the file holds 5 rows
  }
  CHECK_FALSE(tile.WriteToFile({}));
  std::remove(path.c_str());
}

TEST_CASE("rescaling keeps a constant picture and reduces a screen to its mean") {
  PaddedTile8 flat;
  flat.Create(40, 30, 1, 12);
  std::vector<std::uint8_t> grey(40 * 30, 100);
  REQUIRE(flat.LoadRows(30, false, grey, {}));
  // The target is given as height, then width: 15 rows of 20. The result has no border, so it has
  // to be loaded anew before a filter can reach past its edges.
  flat.Rescale(0.5, 0.5, 15, 20);
  CHECK(flat.Width() == 20);
  CHECK(flat.Height() == 15);
  CHECK(flat.Border() == 0);
  for (int y = 0; y < 15; ++y) {
    for (int x = 0; x < 20; ++x) CHECK(std::abs(flat.SampleAt(y, x, 0) - 100) <= 1);
  }
  // Enlarging works too.
  PaddedTile8 ramp;
  ramp.Create(8, 8, 1, 12);
  std::vector<std::uint8_t> values(64);
  for (int i = 0; i < 64; ++i) values[i] = static_cast<std::uint8_t>((i % 8) * 20);
  REQUIRE(ramp.LoadRows(8, false, values, {}));
  ramp.Rescale(2.0, 2.0, 16, 16);
  // Columns 0, 4 and 8 of the doubled picture correspond to source columns 0, 2 and 4 with values
  // 0, 40 and 80. Testing the order alone leaves room for the smoothing.
  CHECK(ramp.SampleAt(5, 8, 0) > ramp.SampleAt(5, 4, 0));
  CHECK(ramp.SampleAt(5, 4, 0) > ramp.SampleAt(5, 0, 0));
}

TEST_CASE("strips take their margins from the source or carry them from the last strip") {
  PaddedTile8 source;
  source.Create(4, 12, 1, 3);
  std::vector<std::uint8_t> rows(48);
  for (int i = 0; i < 48; ++i) rows[i] = static_cast<std::uint8_t>(i / 4);  // row number
  REQUIRE(source.LoadRows(12, false, rows, {}));
  PaddedTile8 strip;
  strip.Create(4, 4, 1, 2);
  // Starts at source row 0 and carries nothing, so the margins come from the source, whose border
  // of 3 covers the strip's 2.
  strip.FillFromSource(4, 0, 0, 1, 0, source);
  CHECK(strip.SampleAt(-2, 0, 0) == 1);  // source row -2, the mirrored row 1
  CHECK(strip.SampleAt(3, -2, 0) == 3);
  CHECK(strip.SampleAt(5, 0, 0) == 5);
  // Marks a row of the strip so that a carried margin can be told from one read again; the source
  // would give 2 here.
  strip.SampleRef(2, 0, 0) = 99;
  // The strip now starts at source row 4 and takes over its own last 2 rows as the upper margin.
  // This works only if the strips are filled in order, since those rows must still be in the tile.
  strip.FillFromSource(4, 0, 4, 1, 2, source);
  CHECK(strip.SampleAt(-2, 0, 0) == 99);  // own row 2, carried
  CHECK(strip.SampleAt(-1, 0, 0) == 3);
  CHECK(strip.SampleAt(0, 0, 0) == 4);
  CHECK(strip.SampleAt(5, 3, 0) == 9);
}

TEST_CASE_TEMPLATE("the separable pass: plain and SSE twins agree, flat areas stay flat", T,
                   std::uint8_t, std::uint16_t) {
  LowPassFir fir;
  (void)fir.Design(0.3, 7, 6);
  for (const int planes : {1, 3}) {
    // Widths below, at and just above multiples of 4, together with 1 and 3, exercise the leftover
    // samples that a vector loop has to handle separately.
    for (const int width : {1, 3, 4, 5, 17, 64, 67, 130}) {
      CAPTURE(planes);
      CAPTURE(width);
      const int height = 9;
      const auto samples = test::NoiseSamples<T>(static_cast<std::size_t>(width) * height * planes,
                                                 static_cast<unsigned>(width));
      PaddedTile<T> plain, sse, scratch;
      for (PaddedTile<T>* tile : {&plain, &sse, &scratch}) tile->Create(width, height, planes, 4);
      REQUIRE(plain.LoadRows(height, false, samples, {}));
      REQUIRE(sse.LoadRows(height, false, samples, {}));
      REQUIRE(SeparableLowPass(plain, scratch, 0, 0, fir, SimdPath::Plain));
      // The scratch tile still holds what the plain run left, so the result must not depend on its
      // contents.
      REQUIRE(SeparableLowPass(sse, scratch, 0, 0, fir, ChooseSimdPath(true)));
      bool same = true;
      // One border row on either side is compared as well. Seven taps reach 3 rows and the border
      // has 4, so that row still has all its neighbours.
      for (int k = -1; k < height + 1; ++k) {
        for (int p = 0; p < planes; ++p) {
          for (int x = 0; x < width; ++x)
            same = same && plain.SampleAt(k, x, p) == sse.SampleAt(k, x, p);
        }
      }
      CHECK(same);
    }
  }
  PaddedTile<T> flat, scratch;
  flat.Create(20, 10, 3, 4);
  scratch.Create(20, 10, 3, 4);
  const std::vector<T> constant(20 * 10 * 3, T{200});
  REQUIRE(flat.LoadRows(10, false, constant, {}));
  REQUIRE(SeparableLowPass(flat, scratch, 0, 0, fir, SimdPath::Plain));
  // Each pass truncates its float sum: a flat area may lose a level per pass.
  for (int x = 0; x < 20; ++x) CHECK(std::abs(int{flat.SampleAt(5, x, 2)} - 200) <= 2);
  // A kernel wider than the border is refused.
  (void)fir.Design(0.3, 11, 6);
  // Eleven taps reach 5 samples to each side, but the border has 4.
  CHECK_FALSE(SeparableLowPass(flat, scratch, 0, 0, fir, SimdPath::Plain));
}

}  // namespace vq
