#include "core/thread_priority.h"

#include <sys/resource.h>

namespace vq {

// On Linux a thread's nice value is its own; one step up is "below normal".
void LowerCurrentThreadPriority() {
  (void)setpriority(PRIO_PROCESS, 0, getpriority(PRIO_PROCESS, 0) + 1);
}

}  // namespace vq
