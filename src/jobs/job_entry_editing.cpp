// One entry of the job opened in the main window: the main window's tools then work on the
// entry's settings, and ending the editing offers to keep the changes and gives the main
// window back its own picture and frames.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "jobs/job_add_host.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"
#include "prefs/options_record.h"
#include "ui/module_resources.h"

namespace vq {

struct JobEntryEditing {
  std::vector<FrameSettings> frames;
  OptionsRecord options{};
  std::string source;
};

namespace {

bool OpenEntry(JobManagerSession& session, std::int32_t position) {
  JobItem* entry = session.job ? session.job->EntryAt(position) : nullptr;
  const JobEntryHost& host = JobEntryHostOf();
  const JobAddHost& add = JobAddHostOf();
  if (entry == nullptr || !entry->SelectOwnSource() || !host.currentState) return false;
  const JobCurrentState current = host.currentState();
  if (current.options == nullptr) return false;
  auto saved = std::make_shared<JobEntryEditing>();
  saved->frames = add.currentFrames ? add.currentFrames() : std::vector<FrameSettings>{};
  saved->options = *current.options;
  saved->source = host.currentSourcePath ? host.currentSourcePath() : std::string();
  if (const auto* file = dynamic_cast<const ImageFileJobItem*>(entry)) {
    if (!host.openSourceImage || !host.openSourceImage(file->imagePath)) return false;
  }
  entry->MakeCurrent();
  session.entryEditing = std::move(saved);
  session.editing = true;
  session.editedPosition = session.clickedPosition = position;
  return true;
}

// Offers to keep the changes of the edited entry; then the main window's own state returns.
void CloseEntry(JobManagerSession& session) {
  const JobEntryHost& host = JobEntryHostOf();
  JobItem* entry = session.job ? session.job->EntryAt(session.editedPosition) : nullptr;
  if (entry != nullptr && host.currentState) {
    const JobCurrentState current = host.currentState();
    if (current.frame != nullptr) *current.frame = JobAddHostOf().CurrentFrame(*current.frame);
    if (current.frame != nullptr && current.options != nullptr &&
        entry->DiffersFromCurrent(current) &&
        MessageBoxA(session.window, LoadModuleString(IDS_JOB_ENTRY_SAVE_CHANGES).c_str(),
                    LoadModuleString(IDS_JOBS_WINDOW_TITLE).c_str(),
                    MB_YESNO | MB_ICONQUESTION) == IDYES) {
      entry->UpdateFromCurrent(current);
      session.job->MarkModified();
    }
  }
  if (const std::shared_ptr<JobEntryEditing> saved = std::move(session.entryEditing)) {
    if (host.openSourceImage && !saved->source.empty()) (void)host.openSourceImage(saved->source);
    if (host.currentState) {
      const JobCurrentState current = host.currentState();
      if (current.options != nullptr) *current.options = saved->options;
    }
    const JobAddHost& add = JobAddHostOf();
    if (add.restoreFrames) add.restoreFrames(saved->frames);
  }
  session.editing = false;
  session.editedPosition = session.clickedPosition = 0;
}

}  // namespace

void ToggleJobEntryEditing(JobManagerSession& session) {
  if (session.executing || !session.job) return;
  if (session.editing) {
    CloseEntry(session);
    EnableWorkrosterControls(session, true, false);
  } else {
    const std::vector<std::int32_t> selected = SelectedJobPositions(session);
    if (selected.empty() || !OpenEntry(session, selected.front())) return;
    EnableWorkrosterControls(session, false, false);
  }
  SyncJobEntryList(session);
}

void FollowJobSelectionWhileEditing(JobManagerSession& session) {
  if (!session.editing) return;
  const std::vector<std::int32_t> selected = SelectedJobPositions(session);
  if (selected.size() != 1 || selected.front() == session.editedPosition) return;
  CloseEntry(session);
  if (!OpenEntry(session, selected.front())) EnableWorkrosterControls(session, true, false);
  SyncJobEntryList(session);
}

}  // namespace vq
