#include "pipeline/sharpen_tables.h"

#include <doctest/doctest.h>

namespace vq {
namespace {

TEST_CASE("images without scanner data get the defaults") {
  std::span<const SharpenRow> table;
  REQUIRE(GetDeviceSharpenTable(12, {}, &table));
  REQUIRE(table.size() == 2);
  CHECK(table[0].amount == 70);
  CHECK(table[1].matrixSize == 3);
  CHECK_FALSE(GetDeviceSharpenTable(7, {}, &table));
  CHECK(AutoSharpenLevel({}) == std::optional<std::int16_t>(3));
  // Scanners that offer only 4, 5 and 6 give level 1; a family without tables none.
  CHECK(AutoSharpenLevel({16, 123, false, false}) == std::optional<std::int16_t>(1));
  CHECK_FALSE(AutoSharpenLevel({8, 9999, false, false}));
}

TEST_CASE("scanner groups offer their kinds and tables") {
  std::span<const SharpenRow> table;
  struct Case {
    SharpenSource source;
    std::uint8_t kind;
    bool found;
    std::size_t rows;
    std::int32_t secondAmount;
  };
  const Case cases[] = {
      {{2, 4900, true, false}, 4, true, 8, 35},
      {{2, 4900, false, false}, 4, false, 0, 0},  // needs the origin flag
      {{2, 4900, true, false}, 9, false, 0, 0},   // not offered
      {{16, 123, false, false}, 4, true, 10, 45},
      {{16, 123, true, true}, 4, true, 10, 7},    // negative with the flag
      {{16, 123, false, true}, 4, true, 10, 45},  // negative without the flag
      {{8, 9999, true, false}, 4, false, 0, 0},   // model unknown to its group
      {{8, 600, true, false}, 11, true, 2, 60},   // table not supplied: the default
      {{25, 1, false, false}, 10, false, 0, 0},
  };
  for (const Case& c : cases) {
    CAPTURE(c.source.deviceKind);
    CAPTURE(c.source.model);
    CAPTURE(int(c.kind));
    REQUIRE(GetDeviceSharpenTable(c.kind, c.source, &table) == c.found);
    if (!c.found) continue;
    CHECK(table.size() == c.rows);
    CHECK(table[c.rows > 2 ? 1 : 0].amount == c.secondAmount);
  }
}

}  // namespace
}  // namespace vq
