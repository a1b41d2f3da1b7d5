#pragma once
// The job manager: one modeless window beside the main window that holds at most one open
// job and lists its entries. Everything here runs on the user-interface thread.
#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "jobs/job_list.h"

namespace vq {

// The window's own pictures and hook, made with the window and gone with it.
struct JobManagerWindowParts;

// The state of the job manager while the plug-in is loaded. The job outlives the window:
// closing the window leaves the job open.
struct JobManagerSession {
  JobManagerSession();
  ~JobManagerSession();
  JobManagerSession(const JobManagerSession&) = delete;
  JobManagerSession& operator=(const JobManagerSession&) = delete;

  HWND window = nullptr;
  std::unique_ptr<JobManagerWindowParts> windowParts;
  std::unique_ptr<JobList> job;
  bool editing = false;
  std::int32_t editedPosition = 0;   // 1-based; 0 when not editing
  std::int32_t clickedPosition = 0;  // the entry clicked last while editing
  bool executing = false;
  std::vector<std::string> jobFiles;  // the job files of the current device, in order found
  int nextUntitled = 1;               // the number of the next "Untitled-" job
  bool passOnKey = false;             // one translated key goes on to ordinary processing
  HWND multiJobDialog = nullptr;      // while Multi Job runs: its keys, and no second one
  // What the main window held before an entry was opened for editing; none while not editing.
  std::shared_ptr<struct JobEntryEditing> entryEditing;
  // The thread that reads the entries' thumbnails, and what it was given; none while idle.
  std::shared_ptr<struct JobThumbnailThread> thumbnails;
};

// The session, or null before the plug-in made it.
[[nodiscard]] JobManagerSession* JobManager();

// Opens the window (true at once when it is open); false when it cannot be made.
[[nodiscard]] bool OpenWorkroster();
// Brings the window to the front, opening it first when it is not open.
void ShowWorkroster();
// When the window is open it takes the owner of the moment (the light table while that is
// in front, else the main window), so that it stays above the window the user works in.
void ReattachWorkroster();
// Stops a running job and the thumbnails and destroys the window; the job stays open.
void CloseWorkroster();
[[nodiscard]] bool IsWorkrosterOpen();
// At the end of the main window: the window closed, the job discarded.
void ShutdownWorkroster();
[[nodiscard]] bool IsExecutingJobs();
// Redraws the buttons after a change elsewhere.
void RefreshWorkroster();
// After colour, display or device settings changed elsewhere: every entry of the open job
// computes its sizes again and its row is drawn anew with the corrections of the moment.
void RefreshJobThumbnails();
// Before a scan: a modified job is offered for saving; false when the user cancelled.
[[nodiscard]] bool ConfirmJobSaved();

// The selected entries of the window's list, as 1-based positions in order.
[[nodiscard]] std::vector<std::int32_t> SelectedJobPositions(const JobManagerSession& session);
// After entries were added, removed or changed: the list gets one item per entry, redrawn,
// and the buttons, caption and output texts follow.
void SyncJobEntryList(JobManagerSession& session);
// The window's buttons in the state of the session.
void UpdateWorkrosterButtons(const JobManagerSession& session);
// Enables or disables the window's controls for a run (menu included) or for editing.
void EnableWorkrosterControls(const JobManagerSession& session, bool enable, bool withMenu);

}  // namespace vq
