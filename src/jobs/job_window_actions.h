#pragma once
// What the job manager's buttons do beyond the window itself: adding and editing entries,
// copying parameters, running, deleting, the thumbnails, several jobs in a row. Each takes
// the session, changes the job and then calls SyncJobEntryList.
#include <string>

#include "jobs/job_manager.h"

namespace vq {

void AddCurrentFrameToJob(JobManagerSession& session);
void AddAllFramesToJob(JobManagerSession& session);
// The Edit toggle and the selection rule while editing (after every selection change).
void ToggleJobEntryEditing(JobManagerSession& session);
void FollowJobSelectionWhileEditing(JobManagerSession& session);
void CopyScanParametersToSelection(JobManagerSession& session);
// The check of the selected (or all) entries and the run.
void StartJobRun(JobManagerSession& session);
void StopJobRun(JobManagerSession& session);
void DeleteSelectedJobEntries(JobManagerSession& session);
void RunMultiJob(JobManagerSession& session);
// The thread that builds the entries' thumbnails: stopped before every change of the job.
void StopThumbnailThread(JobManagerSession& session);
void StartThumbnailThread(JobManagerSession& session);
// Scrolls the list to its last item, then starts the thumbnails.
void ScrollJobListToEnd(JobManagerSession& session);
// Asks where the missing source file of an entry went, while a job is read.
[[nodiscard]] MissingFileAnswer AskForMissingJobSource(JobManagerSession& session,
                                                       const std::string& path,
                                                       std::string& chosen);

}  // namespace vq
