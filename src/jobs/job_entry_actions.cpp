// Adding entries to the open job from the main window: its current frame or all its frames.
// Each addition asks the batch options first; Cancel adds nothing.
#include <windows.h>

#include <string>
#include <vector>

#include "jobs/batch_options_dialog.h"
#include "jobs/job_add_host.h"
#include "jobs/job_entry_adding.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

// Adding needs an open job that is neither running nor being edited; a null session counts as no.
bool MayAdd(const JobManagerSession* session) {
  return session != nullptr && session->job && !session->executing && !session->editing;
}

void AddFrames(JobManagerSession& session, bool all) {
  if (!MayAdd(&session)) return;
  const JobAddHost& host = JobAddHostOf();
  const JobEntryHost& entries = JobEntryHostOf();
  std::vector<FrameSettings> frames =
      host.currentFrames ? host.currentFrames() : std::vector<FrameSettings>{};
  const std::string source =
      entries.currentSourcePath ? entries.currentSourcePath() : std::string();
  if (frames.empty() || source.empty()) {
    MessageBeep(MB_ICONWARNING);
    return;
  }
  BatchOptions options;
  if (!RunBatchOptionsDialog(session.window, BatchOptionsCaller::AddButtons, options)) return;
  // The empty check above guarantees a first element, so this can only shrink the list and never
  // adds a default frame.
  if (!all) frames.resize(1);
  // Comes after the last early return, so a refusal or Cancel leaves the thumbnail thread as it
  // was. From here on the job's entries change; ScrollJobListToEnd starts the thread again.
  StopThumbnailThread(session);
  for (const FrameSettings& frame : frames) {
    session.job->AddEntry(MakeFrameEntry(options, frame, source));
  }
  // The list box must hold the new rows before the scroll below counts them.
  SyncJobEntryList(session);
  ScrollJobListToEnd(session);
}

}  // namespace

void AddCurrentFrameToJob(JobManagerSession& session) { AddFrames(session, false); }
void AddAllFramesToJob(JobManagerSession& session) { AddFrames(session, true); }

// Also restarts the thumbnail thread, even when the list is empty. Rows count from zero: with 12
// entries the scroll asks for row 11.
void ScrollJobListToEnd(JobManagerSession& session) {
  const HWND list = GetDlgItem(session.window, IDC_JOBS_ENTRIES);
  const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
  if (count > 0) SendMessageA(list, LB_SETTOPINDEX, static_cast<WPARAM>(count - 1), 0);
  StartThumbnailThread(session);
}

}  // namespace vq
