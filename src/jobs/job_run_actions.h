#pragma once
// The check before a job runs, with its questions: the TIFF fallback, an output that would
// replace its own picture (refused) and files that are there already.
#include <vector>

#include "jobs/job_manager.h"

namespace vq {

// `selection` has one flag per entry. False: the run must not start.
[[nodiscard]] bool CheckCurrentJobOutput(JobManagerSession& session,
                                         const std::vector<bool>& selection);

}  // namespace vq
