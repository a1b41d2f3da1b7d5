// Operations of the job manager that are not built yet, each off: nothing is taken.
#include "jobs/job_window_actions.h"

namespace vq {}  // namespace vq
