#pragma once
// A latch shared between the user-interface thread and worker threads: false after
// InitLockedFlag, true once set, each access under the flag's own lock. The lock lives and
// dies with the record, so there is nothing to delete by hand.
#include <mutex>

namespace vq {

struct LockedFlag {
  bool flag = false;
  std::mutex lock;
};

void InitLockedFlag(LockedFlag& latch);
void SetLockedFlag(LockedFlag& latch);
[[nodiscard]] bool GetLockedFlag(LockedFlag& latch);

}  // namespace vq
