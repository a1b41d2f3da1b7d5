#include "core/row_ranges.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace vq {
namespace {

// More threads than this gain nothing on a band of a few hundred rows.
constexpr unsigned kMostRanges = 8;

bool RunGuarded(const std::function<bool(std::int32_t, std::int32_t)>& task, std::int32_t first,
                std::int32_t count) {
  try {
    return task(first, count);
  } catch (...) {
    return false;
  }
}

}  // namespace

bool ForEachRowRange(std::int32_t rows, std::int32_t minimumRows,
                     const std::function<bool(std::int32_t first, std::int32_t count)>& task) {
  if (rows <= 0) return true;
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  const auto byRows = static_cast<unsigned>(rows / std::max(minimumRows, std::int32_t{1}));
  const unsigned ranges = std::clamp(std::min({cores, kMostRanges, byRows}), 1u, kMostRanges);
  if (ranges == 1) return RunGuarded(task, 0, rows);

  std::atomic<bool> allDone{true};
  const auto rangeStart = [&](unsigned index) {
    return static_cast<std::int32_t>(static_cast<std::int64_t>(rows) * index / ranges);
  };
  const auto run = [&](unsigned index) {
    const std::int32_t first = rangeStart(index);
    if (!RunGuarded(task, first, rangeStart(index + 1) - first)) allDone = false;
  };
  std::vector<std::thread> threads;
  threads.reserve(ranges - 1);
  for (unsigned index = 1; index < ranges; ++index) {
    try {
      threads.emplace_back(run, index);
    } catch (const std::exception&) {
      run(index);  // no thread to be had: this range in the caller's thread
    }
  }
  run(0);
  for (std::thread& thread : threads) thread.join();
  return allDone;
}

}  // namespace vq
