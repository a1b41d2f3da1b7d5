/*
 * Sets a fixed level, so a repeated call lowers the thread no further.
 */
#include "core/thread_priority.h"

#include <windows.h>

namespace vq {

void LowerCurrentThreadPriority() {
  SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace vq
