#include "core/sleep.h"

#include <chrono>
#include <thread>

namespace vq {

void SleepTicks(std::int32_t ticks) {
  if (ticks > 0) std::this_thread::sleep_for(std::chrono::milliseconds(TicksToMilliseconds(ticks)));
}

}  // namespace vq
