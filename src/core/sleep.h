#pragma once
// Sleeps measured in milliseconds or in sixtieths of a second ("ticks").
#include <cstdint>

namespace vq {

// n ticks in whole milliseconds: n * 1000 / 60, so one tick is 16 ms.
[[nodiscard]] constexpr std::int64_t TicksToMilliseconds(std::int32_t ticks) noexcept {
  return std::int64_t{ticks} * 1000 / 60;
}

void SleepTicks(std::int32_t ticks);

}  // namespace vq
