#pragma once
// The batch options asked whenever images are added to a job: the settings the new entries
// start from and how they are processed.
#include <windows.h>

#include "jobs/batch_options.h"

namespace vq {

// Which text the Setting list's first item shows.
enum class BatchOptionsCaller { AddButtons, Drop };

// False on Cancel: `options` is untouched.
[[nodiscard]] bool RunBatchOptionsDialog(HWND owner, BatchOptionsCaller caller,
                                         BatchOptions& options);

}  // namespace vq
