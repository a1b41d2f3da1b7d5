#pragma once
// The check before a job runs, with its questions: the TIFF fallback, an output that would
// replace its own picture (refused) and files that are there already.
#include <vector>

#include "jobs/job_manager.h"
#include "jobs/job_run.h"

namespace vq {

// `selection` has one flag per entry. False: the run must not start.
[[nodiscard]] bool CheckCurrentJobOutput(JobManagerSession& session,
                                         const std::vector<bool>& selection);

// The check's findings for the job, without questions; `selection` as above.
[[nodiscard]] JobOutputCheck CheckCurrentJobFiles(const JobManagerSession& session,
                                                  const std::vector<bool>& selection);
// Asks what the findings call for: the TIFF question, the refusal of an output onto its
// picture and the question before replacing files. False: nothing may run.
[[nodiscard]] bool ConfirmJobOutput(const JobOutputCheck& check, HWND owner);
// Runs the job over the selection, after the check, with the window held still.
void ExecuteCurrentJob(JobManagerSession& session, const std::vector<bool>& selection);

}  // namespace vq
