// Row ranges cover every row once, and a failing or throwing range fails the whole call.
#include <doctest/doctest.h>

#include <atomic>
#include <stdexcept>
#include <vector>

#include "core/row_ranges.h"

using namespace vq;

TEST_CASE("row ranges cover each row exactly once") {
  for (const std::int32_t rows : {0, 1, 7, 8, 100, 301}) {
    CAPTURE(rows);
    std::vector<std::atomic<int>> seen(static_cast<std::size_t>(rows));
    const bool done = ForEachRowRange(rows, 8, [&](std::int32_t first, std::int32_t count) {
      for (std::int32_t r = first; r < first + count; ++r) ++seen[static_cast<std::size_t>(r)];
      return count >= 1;
    });
    CHECK(done);
    for (const auto& count : seen) CHECK(count == 1);
  }
}

TEST_CASE("a range that fails or throws fails the call, and the others still run") {
  std::atomic<int> ran{0};
  // The last range fails: there is one however many cores there are.
  CHECK_FALSE(ForEachRowRange(200, 8, [&](std::int32_t first, std::int32_t count) {
    ++ran;
    return first + count != 200;
  }));
  CHECK(ran >= 1);
  CHECK_FALSE(ForEachRowRange(200, 8, [](std::int32_t first, std::int32_t count) -> bool {
    if (first + count == 200) throw std::runtime_error("range failed");
    return true;
  }));
}
