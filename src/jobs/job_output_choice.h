#pragma once
// The job's output settings: the save dialog with the file naming shows the job's folder,
// base name, format and naming; what is confirmed becomes the job's and is kept as the
// default of later jobs.
#include "jobs/job_manager.h"

namespace vq {

// False when the user cancelled or the chosen location does not fit the job.
[[nodiscard]] bool ChooseJobOutput(JobManagerSession& session);

// The output of a new job: the location chosen last for a job, else `saveLocation`, with the
// default base name when it is a folder; the format and options of the last job, else
// `currentFormat` and no options.
[[nodiscard]] JobDescription DefaultJobOutput(OutputFormat currentFormat,
                                              const std::string& saveLocation);

}  // namespace vq
