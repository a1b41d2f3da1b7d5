/*
 * Checks the twelve-sector colour matrix in two parts: the folding of primary columns onto inks,
 * and the lookup table sampled from a built set. The matrix is twelve rows of six columns.
 * BuildMatrixLayer12 turns it into a set, BuildSectorLut8 samples that set into a table, and the
 * row engine run on the same grid colours must give the same bytes.
 */
#include "colorcorrect/twelve_sector_set.h"

#include <doctest/doctest.h>

#include <algorithm>
#include <memory>

namespace vq {
namespace {

// These are column numbers, so an entry is found at row * 6 + column.
enum { R, G, B, C, M, Y };

TEST_CASE("primary components that meet an ink component move onto the inks") {
  std::array<std::int16_t, kTwelveSectorEntries> m{};
  m[R] = 10;
  m[M] = 5;      // row 0: R folds onto M and Y
  // With no C or Y set in this row, G meets no ink and must not be folded.
  m[6 + G] = 7;  // row 1: G alone stays
  m[12 + B] = 4;
  m[12 + C] = 1;  // row 2: B folds onto C and M
  const auto f = FoldPrimaryColumns(m);
  CHECK(f[R] == 0);
  CHECK(f[M] == 15);
  CHECK(f[Y] == 10);
  CHECK(f[6 + G] == 7);
  CHECK(f[12 + B] == 0);
  CHECK(f[12 + C] == 5);
  CHECK(f[12 + M] == 4);
}

TEST_CASE("a sampled set reproduces the engine on the grid points") {
  std::array<std::int16_t, kTwelveSectorEntries> m{};
  TwelveSectorSet set;
  auto table = std::make_unique<ColourLut3D>();
  // An all-zero matrix must build a set that changes nothing, so its table has to equal the
  // identity grid byte for byte.
  REQUIRE(BuildMatrixLayer12(m, &set, nullptr, nullptr, false, false, nullptr) == 0);
  CHECK_FALSE(set.anyNonZero);
  BuildSectorLut8(table.get(), set);
  auto identity = std::make_unique<ColourLut3D>();
  FillIdentityGrid8(identity.get());
  CHECK(table->values == identity->values);
  // Grid points lie 8 apart, so index 4 gives 32; index 32 would give 256, which is held at 255 to
  // fit a byte.
  CHECK(identity->values[ColourLut3D::Index(32, 4, 0)] == 255);
  CHECK(identity->values[ColourLut3D::Index(32, 4, 0) + 1] == 32);

  m[0 * 6 + M] = 40;
  m[8 * 6 + B] = -30;
  REQUIRE(BuildMatrixLayer12(m, &set, nullptr, nullptr, false, false, nullptr) == 0);
  CHECK(set.anyNonZero);
  BuildSectorLut8(table.get(), set);
  for (int a = 0; a < kLutGridPoints; a += 4) {
    for (int b = 0; b < kLutGridPoints; b += 3) {
      for (int c = 0; c < kLutGridPoints; c += 5) {
        std::uint8_t px[3];
        std::copy_n(identity->values.data() + ColourLut3D::Index(a, b, c), 3, px);
        // Source and destination are the same pixel, so the engine has to work in place.
        ApplySelectiveColourRow8(px, px, set.entries, 1, 3, 1, 0, 0, nullptr);
        const std::uint8_t* t = table->values.data() + ColourLut3D::Index(a, b, c);
        CHECK(std::equal(px, px + 3, t));
      }
    }
  }
}

}  // namespace
}  // namespace vq
