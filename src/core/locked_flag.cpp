#include "core/locked_flag.h"

namespace vq {

void InitLockedFlag(LockedFlag& latch) {
  const std::lock_guard hold(latch.lock);
  latch.flag = false;
}

void SetLockedFlag(LockedFlag& latch) {
  const std::lock_guard hold(latch.lock);
  latch.flag = true;
}

bool GetLockedFlag(LockedFlag& latch) {
  const std::lock_guard hold(latch.lock);
  return latch.flag;
}

}  // namespace vq
