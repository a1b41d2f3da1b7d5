// Row ranges cover every row once, and a failing or throwing range fails the whole call, with
// threads started for the call and with kept workers, also from two threads at once.
#include <doctest/doctest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/row_ranges.h"

using namespace vq;

namespace {

using Split = std::function<bool(std::int32_t rows, std::int32_t minimumRows, RowTask task)>;

// Both ways of splitting rows: threads for the call, and three kept helpers.
template <typename Check>
void ForBothWays(Check check) {
  RowWorkers workers(3);
  REQUIRE(workers.Helpers() == 3);
  const Split perCall = [](std::int32_t rows, std::int32_t minimum, RowTask task) {
    return ForEachRowRange(rows, minimum, task);
  };
  const Split kept = [&workers](std::int32_t rows, std::int32_t minimum, RowTask task) {
    return workers.ForEachRange(rows, minimum, task);
  };
  for (const Split* split : {&perCall, &kept}) {
    CAPTURE(split == &kept);
    check(*split);
  }
}

bool CoversOnce(const Split& split, std::int32_t rows, std::int32_t minimum) {
  std::vector<std::atomic<int>> seen(static_cast<std::size_t>(rows));
  const bool done = split(rows, minimum, [&](std::int32_t first, std::int32_t count) {
    for (std::int32_t r = first; r < first + count; ++r) ++seen[static_cast<std::size_t>(r)];
    return count >= 1;
  });
  bool once = true;
  for (const auto& count : seen) once = once && count == 1;
  return done && once;
}

}  // namespace

TEST_CASE("row ranges cover each row exactly once") {
  ForBothWays([](const Split& split) {
    for (const std::int32_t rows : {0, 1, 2, 3, 7, 8, 100, 301}) {
      CAPTURE(rows);
      CHECK(CoversOnce(split, rows, 1));
      CHECK(CoversOnce(split, rows, 8));
    }
  });
}

TEST_CASE("a range that fails or throws fails the call, and the others still run") {
  ForBothWays([](const Split& split) {
    std::atomic<int> ran{0};
    // The last range fails: there is one however many cores there are.
    CHECK_FALSE(split(200, 8, [&](std::int32_t first, std::int32_t count) {
      ++ran;
      return first + count != 200;
    }));
    CHECK(ran >= 1);
    CHECK_FALSE(split(200, 8, [](std::int32_t first, std::int32_t count) -> bool {
      if (first + count == 200) throw std::runtime_error("range failed");
      return true;
    }));
    // The workers are still there for the next call.
    CHECK(CoversOnce(split, 50, 1));
  });
}

TEST_CASE("kept workers serve two callers at once, and a range's own split stays in its thread") {
  RowWorkers workers(3);
  std::atomic<bool> allCovered{true};
  const auto caller = [&] {
    for (int band = 0; band < 200; ++band) {
      std::vector<std::atomic<int>> seen(40);
      const bool done = workers.ForEachRange(40, 1, [&](std::int32_t first, std::int32_t count) {
        const std::thread::id outer = std::this_thread::get_id();
        bool sameThread = true;
        // A step inside a range that splits its rows again.
        const bool inner = workers.ForEachRange(count, 1, [&](std::int32_t f, std::int32_t c) {
          sameThread = sameThread && std::this_thread::get_id() == outer;
          for (std::int32_t r = first + f; r < first + f + c; ++r)
            ++seen[static_cast<std::size_t>(r)];
          return true;
        });
        return inner && sameThread;
      });
      for (const auto& count : seen) allCovered = allCovered && count == 1;
      allCovered = allCovered && done;
    }
  };
  std::thread other(caller);
  caller();
  other.join();
  CHECK(allCovered);
}
