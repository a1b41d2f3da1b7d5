// One entry of the job opened in the main window: the main window's tools then work on the
// entry's settings; its Scan button stores them into the entry, and ending the editing
// offers to keep the changes and gives the main window back its own picture and frames.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "jobs/job_add_host.h"
#include "jobs/job_editing.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_manager_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"
#include "lighttable/light_table_window.h"
#include "prefs/options_record.h"
#include "ui/module_resources.h"

namespace vq {

struct JobEntryEditing {
  std::vector<FrameSettings> frames;
  OptionsRecord options{};
  std::optional<PreviewOrientation> previewOrientation;
  bool transparency = false;
};

namespace {

// The preview caches of scanner sources are not swapped: an image file has none.
const std::array<std::string, 4> kNoCaches{};
const EntryCacheFolders kNoCacheFolders{};

JobItem* EditedEntry(const JobManagerSession& session) {
  return session.editing && session.job ? session.job->EntryAt(session.editedPosition) : nullptr;
}

// Whether no field of the main window holds a value still to be confirmed; otherwise the
// field shows it again.
void RebuildTitles() {
  const JobManagerHost& host = JobManagerHostOf();
  if (host.rebuildTitles) host.rebuildTitles();
}

bool FieldEditsConfirmed() {
  const JobManagerHost& host = JobManagerHostOf();
  return !host.confirmFieldEdits || host.confirmFieldEdits();
}

// The application's state with the current frame as the main window holds it now.
std::optional<JobCurrentState> CurrentState() {
  const JobEntryHost& host = JobEntryHostOf();
  if (!host.currentState) return std::nullopt;
  const JobCurrentState current = host.currentState();
  if (current.frame == nullptr || current.options == nullptr) return std::nullopt;
  *current.frame = JobAddHostOf().CurrentFrame(*current.frame);
  return current;
}

bool EditedEntryDiffers(const JobManagerSession& session) {
  const JobItem* entry = EditedEntry(session);
  const std::optional<JobCurrentState> current = CurrentState();
  return entry != nullptr && current && entry->DiffersFromCurrent(*current);
}

void StoreIntoEditedEntry(JobManagerSession& session) {
  JobItem* entry = EditedEntry(session);
  const std::optional<JobCurrentState> current = CurrentState();
  if (entry == nullptr || !current) return;
  entry->UpdateFromCurrent(*current);
  session.job->MarkModified();
  SyncJobEntryList(session);
}

bool AskToKeepChanges(const JobManagerSession& session) {
  return MessageBoxA(session.window, LoadModuleString(IDS_JOB_ENTRY_SAVE_CHANGES).c_str(),
                     LoadModuleString(IDS_JOBS_WINDOW_TITLE).c_str(),
                     MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The options, material and preview orientation the editing replaced.
void GiveBack(const JobEntryEditing& saved) {
  const JobEntryHost& host = JobEntryHostOf();
  if (!host.currentState) return;
  const JobCurrentState current = host.currentState();
  if (current.options != nullptr) *current.options = saved.options;
  if (current.previewOrientation != nullptr && saved.previewOrientation) {
    *current.previewOrientation = *saved.previewOrientation;
  }
  if (host.setMaterial) host.setMaterial(saved.transparency, false, 0);
}

bool OpenEntry(JobManagerSession& session, std::int32_t position) {
  JobItem* entry = session.job ? session.job->EntryAt(position) : nullptr;
  const JobAddHost& add = JobAddHostOf();
  const JobEntryHost& host = JobEntryHostOf();
  if (entry == nullptr || !entry->SelectOwnSource() || !host.currentState) return false;
  const JobCurrentState current = host.currentState();
  if (current.options == nullptr) return false;
  auto saved = std::make_shared<JobEntryEditing>();
  saved->frames = add.currentFrames ? add.currentFrames() : std::vector<FrameSettings>{};
  saved->options = *current.options;
  if (current.previewOrientation != nullptr)
    saved->previewOrientation = *current.previewOrientation;
  saved->transparency = host.transparency && host.transparency();
  // The entry's source, development, material and orientation come first, then its frame.
  if (!entry->PrepareRun(kNoCaches, kNoCacheFolders)) {
    entry->FinishRun(kNoCaches, kNoCacheFolders);
    GiveBack(*saved);
    return false;
  }
  entry->MakeCurrent();
  session.entryEditing = std::move(saved);
  session.editing = true;
  session.editedPosition = session.clickedPosition = position;
  RebuildTitles();
  return true;
}

// The main window gets its own picture, frames and options back.
void CloseEntry(JobManagerSession& session) {
  if (JobItem* entry = EditedEntry(session)) entry->FinishRun(kNoCaches, kNoCacheFolders);
  if (const std::shared_ptr<JobEntryEditing> saved = std::move(session.entryEditing)) {
    GiveBack(*saved);
    const JobAddHost& add = JobAddHostOf();
    if (add.restoreFrames) add.restoreFrames(saved->frames);
  }
  session.editing = false;
  session.editedPosition = session.clickedPosition = 0;
  RebuildTitles();
}

void EndEditing(JobManagerSession& session) {
  CloseEntry(session);
  EnableWorkrosterControls(session, true, false);
  SyncJobEntryList(session);
}

// The selection goes back to the edited entry alone.
void ReselectEditedEntry(const JobManagerSession& session) {
  const HWND list = GetDlgItem(session.window, IDC_JOBS_ENTRIES);
  SendMessageA(list, LB_SETSEL, FALSE, -1);
  SendMessageA(list, LB_SETSEL, TRUE, session.editedPosition - 1);
  UpdateWorkrosterButtons(session);
}

}  // namespace

void ToggleJobEntryEditing(JobManagerSession& session) {
  if (session.executing || !session.job) return;
  if (session.editing) {
    if (!FieldEditsConfirmed()) return;
    if (EditedEntryDiffers(session) && AskToKeepChanges(session)) StoreIntoEditedEntry(session);
    EndEditing(session);
    return;
  }
  const std::vector<std::int32_t> selected = SelectedJobPositions(session);
  if (selected.empty()) return;
  // The entry is edited in the main window: the light table steps aside and the job
  // manager goes with the main window.
  if (LightTableVisible() && HideLightTable(true, true)) ReattachWorkroster();
  if (!OpenEntry(session, selected.front())) return;
  EnableWorkrosterControls(session, false, false);
  SyncJobEntryList(session);
}

void FollowJobSelectionWhileEditing(JobManagerSession& session) {
  if (!session.editing) return;
  const std::vector<std::int32_t> selected = SelectedJobPositions(session);
  if (selected.size() != 1 || selected.front() == session.editedPosition) return;
  if (!FieldEditsConfirmed()) {
    ReselectEditedEntry(session);
    return;
  }
  if (EditedEntryDiffers(session) && AskToKeepChanges(session)) StoreIntoEditedEntry(session);
  CloseEntry(session);
  if (!OpenEntry(session, selected.front())) EnableWorkrosterControls(session, true, false);
  SyncJobEntryList(session);
}

void StoreEditedJobEntry() {
  JobManagerSession* const session = JobManager();
  if (session == nullptr || !session->editing || !FieldEditsConfirmed()) return;
  StoreIntoEditedEntry(*session);
}

void FinishJobEntryEditFromMain() {
  JobManagerSession* const session = JobManager();
  if (session == nullptr || !session->editing) return;
  if (EditedEntryDiffers(*session) && AskToKeepChanges(*session)) {
    if (!FieldEditsConfirmed()) return;
    StoreIntoEditedEntry(*session);
  }
  EndEditing(*session);
}

}  // namespace vq
