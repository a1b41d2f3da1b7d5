// The job manager's Start, Stop and Delete: the check of the files a run will write, with
// its questions, the run over the selected (or all) waiting entries, and taking entries out.
#include <windows.h>

#include <string>
#include <vector>

#include "core/callback_guard.h"
#include "core/error_log.h"
#include "core/module_instance.h"
#include "jobs/job_run_actions.h"
#include "jobs/job_run_host.h"
#include "jobs/job_window_actions.h"
#include "formats/resource_ids.h"
#include "jobs/resource_ids.h"
#include "ui/alerts.h"
#include "core/resource_ids.h"
#include "ui/message_ids.h"
#include "ui/module_resources.h"

namespace vq {
namespace {

// Built on first use, so it exists whenever SetJobRunHost is called, whatever the start-up order
// of other static objects.
JobRunHost& InstalledHost() {
  static JobRunHost host;
  return host;
}

// Takes a copy of the job's settings, so a run can advance the start index without touching the
// job; RunSelection carries it back. A host function that is not set counts as false.
JobOutputSetup SetupOf(const JobList& job) {
  const JobRunHost& host = JobRunHostOf();
  const JobDescription& description = job.Description();
  JobOutputSetup setup;
  setup.outputLocation = description.outputLocation;
  setup.format = description.outputFormat;
  setup.options = description.outputOptions;
  setup.dcsPlateFiles = host.dcsPlateFiles && host.dcsPlateFiles();
  setup.pageSaverAvailable = host.pageSaverAvailable && host.pageSaverAvailable();
  return setup;
}

// Positions are 1-based, so entries[i] is position i + 1 and matches flag i of a selection. The
// pointers are the list's own: no entry may be removed while they are in use.
std::vector<JobItem*> EntriesOf(const JobList& job) {
  std::vector<JobItem*> entries;
  for (std::int32_t position = 1; position <= job.Count(); ++position) {
    entries.push_back(job.EntryAt(position));
  }
  return entries;
}

// The TIFF question: OK writes the entries the format refuses as TIFF.
bool AgreeToTiff(std::int32_t reason) {
  std::string text = LoadModuleString(IDS_JOB_FORMAT_NOT_FOR_ALL);
  text += "\n" + LoadModuleString(IDS_NOTE) + ":\n" + LoadModuleString(reason) + "\n\n" +
          LoadModuleString(IDS_JOB_SAVE_AS_TIFF);
  const std::string caption = LoadModuleString(IDS_WARNING_CAPTION);
  // Closing the box counts as a no, like Cancel.
  return MessageBoxA(GetActiveWindow(), text.c_str(), caption.c_str(),
                     MB_OKCANCEL | MB_ICONINFORMATION) == IDOK;
}

// A folder of that name counts as well, since no file can be created in its place.
bool FileExists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

void RedrawEntries(const JobManagerSession& session) {
  const HWND list = GetDlgItem(session.window, IDC_JOBS_ENTRIES);
  if (list == nullptr) return;
  InvalidateRect(list, nullptr, FALSE);
  // InvalidateRect just marks the list for painting; this paints it at once, so a new state shows
  // while the run is still busy.
  UpdateWindow(list);
}

// Needs a flag for each entry of the job, as JobRunSelection makes them, because selection is
// indexed without a test.
void RunSelection(JobManagerSession& session, const std::vector<bool>& selection) {
  const JobRunHost& host = JobRunHostOf();
  JobList& job = *session.job;
  JobOutputSetup setup = SetupOf(job);
  const std::vector<JobItem*> entries = EntriesOf(job);
  std::int32_t count = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (selection[i] && entries[i]->GetRunState() == JobRunState::Waiting) ++count;
  }
  if (count == 0 || !host.borrow) return;
  // A stopped run leaves this flag set; without the reset the next run would end before its first
  // entry.
  job.stopRequested = false;
  JobRunOutcome outcome;
  {
    // Lives until the closing brace, together with the silenced alerts, so the job is updated and
    // the preview refreshed after both have ended.
    const std::unique_ptr<BorrowedSaveSetup> borrowed = host.borrow(setup);
    if (borrowed == nullptr) return;
    // Unattended: a problem of one entry shows only as its state in the list.
    const AlertsSilenced quiet;
    JobRunServices services;
    services.pointOutputAt = [&](const std::string& path) { return borrowed->PointOutputAt(path); };
    services.entryChanged = [&](std::size_t) { RedrawEntries(session); };
    // Two ways to stop: the job's own flag, set by StopJobRun, and a cancel reported by the
    // borrowed setup.
    services.stopRequested = [&] { return job.stopRequested || borrowed->Cancelled(); };
    services.currentSource = host.currentSource;
    outcome = RunJobEntries(setup, entries, selection, services);
  }
  // Records a stop that came through the borrowed setup in the job too.
  if (outcome.stopped) job.stopRequested = true;
  // Entries that failed also changed their state, so the job is marked modified even if no file
  // was written. From start index 5, three written files leave the job at 8.
  if (outcome.modified) {
    JobDescription description = job.Description();
    description.outputOptions.startIndex = setup.options.startIndex;
    job.SetDescription(std::move(description));
    job.MarkModified();
  }
  if (outcome.refreshMain && host.refreshPreview) host.refreshPreview();
}

}  // namespace

// The window is held still for the run: the list and the job's commands wait until it ends,
// whatever ended it.
void ExecuteCurrentJob(JobManagerSession& session, const std::vector<bool>& selection) {
  StopThumbnailThread(session);
  // While this is set, StartJobRun and DeleteSelectedJobEntries return at once, which keeps the
  // entry pointers held by RunSelection valid.
  session.executing = true;
  EnableWorkrosterControls(session, false, true);
  // A standard exception is logged here and goes no further, so the steps below still give the
  // window back its controls and its thumbnail thread.
  try {
    RunSelection(session, selection);
  } catch (const std::exception&) {
    WriteErrorLog(ErrorLogInstance(), "QZ_Workroster Execute failed");
  }
  session.executing = false;
  EnableWorkrosterControls(session, true, true);
  SyncJobEntryList(session);
  StartThumbnailThread(session);
}

void SetJobRunHost(JobRunHost host) { InstalledHost() = std::move(host); }
const JobRunHost& JobRunHostOf() { return InstalledHost(); }

// The questions go from format to source to existing files, and the first no ends them. Replacing
// a source picture cannot be agreed to: the user is told and the run is off.
bool ConfirmJobOutput(const JobOutputCheck& check, HWND owner) {
  if (check.unsupported && !AgreeToTiff(check.reason)) return false;
  const HMODULE module = ModuleInstance();
  if (check.overwritesSource) {
    (void)ShowAlert(module, IDS_WARNING_CAPTION, IDS_OUTPUT_REPLACES_SOURCE, false, owner);
    return false;
  }
  if (check.exists) {
    return ShowAlert(module, IDS_WARNING_CAPTION, IDS_JOB_OUTPUTS_EXIST, true, owner) == IDYES;
  }
  return true;
}

JobOutputCheck CheckCurrentJobFiles(const JobManagerSession& session,
                                    const std::vector<bool>& selection) {
  // An empty result raises no question in ConfirmJobOutput.
  if (!session.job) return {};
  const JobRunHost& host = JobRunHostOf();
  const std::vector<JobItem*> entries = EntriesOf(*session.job);
  const std::string source = host.currentSource ? host.currentSource() : std::string();
  return CheckJobOutput(SetupOf(*session.job), entries, selection, source, FileExists);
}

bool CheckCurrentJobOutput(JobManagerSession& session, const std::vector<bool>& selection) {
  // With nothing to write there is nothing to ask, so this counts as agreed.
  if (!session.job || session.job->Count() == 0) return true;
  const bool agreed = ConfirmJobOutput(CheckCurrentJobFiles(session, selection), session.window);
  // Runs whichever answer was given.
  UpdateWorkrosterButtons(session);
  return agreed;
}

void StartJobRun(JobManagerSession& session) {
  if (!session.job || session.executing || session.editing || session.job->Count() == 0) return;
  // Read once, so that the check and the run work on the same entries even if the list's selection
  // changes while a question is open.
  const std::vector<std::int32_t> selected = SelectedJobPositions(session);
  const std::vector<bool> selection =
      JobRunSelection(static_cast<std::size_t>(session.job->Count()), selected);
  // Without a location the files would land wherever the process happens to stand.
  if (session.job->Description().outputLocation.empty()) {
    (void)ShowAlert(ModuleInstance(), IDS_WARNING_CAPTION, IDS_SAVE_NO_LOCATION, false,
                    session.window);
    return;
  }
  if (!CheckCurrentJobOutput(session, selection)) return;
  ExecuteCurrentJob(session, selection);
}

void StopJobRun(JobManagerSession& session) {
  // Just sets the flag; RunJobEntries looks at it before it goes on to the next entry.
  if (session.job) session.job->stopRequested = true;
}

void DeleteSelectedJobEntries(JobManagerSession& session) {
  if (!session.job || session.executing || session.editing) return;
  StopThumbnailThread(session);
  try {
    // Removing from the back relies on ascending positions: with 2 and 4 selected, taking out 2
    // first would move the other to 3, and removing 4 would then hit the wrong entry.
    std::vector<std::int32_t> selected = SelectedJobPositions(session);
    // From the last, so that the positions before it stay as they are.
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
      (void)session.job->RemoveEntry(*it);
    }
  } catch (const std::exception&) {
    WriteErrorLog(ErrorLogInstance(), "QZ_Workroster deleteEntries failed");
  }
  // Also needed after an exception, since some entries may be gone by then.
  SyncJobEntryList(session);
  StartThumbnailThread(session);
}

}  // namespace vq
