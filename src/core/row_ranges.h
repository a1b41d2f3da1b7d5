#pragma once
// Work on the rows of a band spread over the processor's cores: each range of rows goes to
// its own thread, the caller's among them, and the call returns when all are done.
#include <cstdint>
#include <functional>

namespace vq {

// Runs `task(first, count)` on ranges that cover rows 0..rows-1, each of at least
// `minimumRows` rows (fewer rows make one range, run in the caller's thread). The ranges
// must not share anything `task` writes. True when every range's task returned true; a
// task that throws counts as false.
[[nodiscard]] bool ForEachRowRange(std::int32_t rows, std::int32_t minimumRows,
                                   const std::function<bool(std::int32_t first, std::int32_t count)>& task);

}  // namespace vq
