// A printed page cut into bands: every row once, top to bottom, each band within its
// budget, and at least a row a band however narrow the budget.
#include "print/printing/print_bands.h"

#include <doctest/doctest.h>

using namespace vq;

TEST_CASE("a page is cut into bands covering every row once, each within the budget") {
  struct Case {
    std::int32_t width, height;
    std::size_t budget;
    std::vector<BandRows> bands;
  };
  const Case cases[] = {
      {100, 10, 100 * 4 * 4, {{0, 4}, {4, 4}, {8, 2}}},  // the last band takes the rest
      {100, 8, 100 * 4 * 4, {{0, 4}, {4, 4}}},
      {100, 3, std::size_t{1} << 30, {{0, 3}}},  // a large budget: one band
      {100, 2, 1, {{0, 1}, {1, 1}}},             // a budget below a row still moves on
      {0, 10, 1000, {}},
      {10, 0, 1000, {}},
      {-5, 10, 1000, {}},
  };
  for (const Case& c : cases) {
    CAPTURE(c.width);
    CAPTURE(c.height);
    CHECK(CutIntoBands(c.width, c.height, c.budget) == c.bands);
  }
}

TEST_CASE("an A4 page at 1200 dpi goes out in bands of the default budget") {
  const std::int32_t width = 9921, height = 14031;
  const std::vector<BandRows> bands = CutIntoBands(width, height);
  std::int32_t next = 0;
  for (const BandRows& band : bands) {
    CHECK(band.top == next);
    CHECK(static_cast<std::size_t>(band.rows) * width * kBandPixelBytes <= kBandBudgetBytes);
    next += band.rows;
  }
  CHECK(next == height);
  CHECK(bands.size() < 40);
}
