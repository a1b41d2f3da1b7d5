// Operations of the job manager that are not built yet, each off: nothing is taken.
#include "jobs/job_window_actions.h"

namespace vq {

// Without the question, reading a job whose source is missing is cancelled.
MissingFileAnswer AskForMissingJobSource(JobManagerSession&, const std::string&, std::string&) {
  return MissingFileAnswer::Cancel;
}

}  // namespace vq
