// Operations of the job manager that are not built yet, each off: nothing is taken.
#include "jobs/job_editing.h"
#include "jobs/job_drop.h"
#include "jobs/job_window_actions.h"

namespace vq {

bool JobDropAccepts(IDataObject*, POINTL) { return false; }
bool JobDrop(IDataObject*, POINTL) { return false; }

bool IsEditingJob() { return false; }

// The job manager's entry work: nothing is added, edited, run or deleted.
void AddCurrentFrameToJob(JobManagerSession&) {}
void AddAllFramesToJob(JobManagerSession&) {}
void ToggleJobEntryEditing(JobManagerSession&) {}
void FollowJobSelectionWhileEditing(JobManagerSession&) {}
void CopyScanParametersToSelection(JobManagerSession&) {}
void RunMultiJob(JobManagerSession&) {}
void StopThumbnailThread(JobManagerSession&) {}
void StartThumbnailThread(JobManagerSession&) {}

}  // namespace vq
