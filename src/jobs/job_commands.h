#pragma once
// The job commands of the job manager's menu: new, open, close, save, save as and delete,
// with their questions, and the Open and Delete submenus built from the job files of the
// current device.
#include <string>

#include "jobs/job_manager.h"

namespace vq {

// Rebuilds the job-file list and both submenus of the window's Job menu.
void RebuildJobFileMenus(JobManagerSession& session);
// False when the user cancelled; true without a job, or when it is saved or may be dropped.
[[nodiscard]] bool ConfirmSaveJob(JobManagerSession& session);
// A new empty job "Untitled-N", whose name is not that of any job folder.
void NewJob(JobManagerSession& session);
// False when the user cancelled the save question.
bool CloseJob(JobManagerSession& session, bool ask);
void SaveJob(JobManagerSession& session, bool as);
// The Delete submenu's command: one job of the list, or with `position` 0 all of them.
void DeleteJobFiles(JobManagerSession& session, int position);
// The Open submenu's command: the job at the 1-based position of the job-file list.
void OpenJobFile(JobManagerSession& session, int position);

// The caption, the output texts and the list in the state of the job.
void ShowJobCaption(const JobManagerSession& session);
void ShowJobOutputLabels(const JobManagerSession& session);

}  // namespace vq
