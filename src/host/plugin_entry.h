#pragma once
// The plug-in entry: the re-entry guard, the state block carried through the host's data
// handle, and the dispatch of the host's selectors.
#include <cstdint>

#include "host/acquire_record.h"

namespace vq {

// The whole work of the exported entry. `data` points at the host's data handle (a movable
// global memory block, or 0 before the first call); `result` receives the result code.
void RunPluginEntry(std::int16_t selector, AcquireRecord* record, std::intptr_t* data,
                    std::int16_t* result) noexcept;

}  // namespace vq
