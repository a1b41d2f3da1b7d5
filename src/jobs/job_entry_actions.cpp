// Adding entries to the open job: the main window's current frame or all its frames, and
// image files or a folder dropped on the job list. Each addition asks the batch options
// first; Cancel adds nothing.
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "formats/image_file_types.h"
#include "jobs/batch_options_dialog.h"
#include "jobs/job_add_host.h"
#include "jobs/job_drop.h"
#include "jobs/job_entry_adding.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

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
  if (!all) frames.resize(1);
  StopThumbnailThread(session);
  for (const FrameSettings& frame : frames) {
    session.job->AddEntry(MakeFrameEntry(options, frame, source));
  }
  SyncJobEntryList(session);
  StartThumbnailThread(session);
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The image files a drop names: a folder only when it is the one thing dropped.
std::vector<std::string> DroppedImageFiles(const std::vector<std::string>& paths) {
  if (paths.size() == 1 && IsFolder(paths.front())) return ImageFilesInFolder(paths.front());
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (!IsFolder(path) && IsSupportedImageFile(path)) files.push_back(path);
  }
  return files;
}

bool InList(const JobManagerSession& session, POINTL point) {
  const HWND list = GetDlgItem(session.window, IDC_JOBS_ENTRIES);
  RECT rect{};
  return list != nullptr && GetWindowRect(list, &rect) && PtInRect(&rect, POINT{point.x, point.y});
}

}  // namespace

void AddCurrentFrameToJob(JobManagerSession& session) { AddFrames(session, false); }
void AddAllFramesToJob(JobManagerSession& session) { AddFrames(session, true); }

bool JobDropAccepts(IDataObject* data, POINTL point) {
  const JobManagerSession* session = JobManager();
  const JobAddHost& host = JobAddHostOf();
  return MayAdd(session) && InList(*session, point) && host.droppedPaths &&
         !DroppedImageFiles(host.droppedPaths(data)).empty();
}

bool JobDrop(IDataObject* data, POINTL point) {
  JobManagerSession* session = JobManager();
  const JobAddHost& host = JobAddHostOf();
  if (!MayAdd(session) || !InList(*session, point) || !host.droppedPaths) return false;
  const std::vector<std::string> files = DroppedImageFiles(host.droppedPaths(data));
  if (files.empty()) return false;
  SetForegroundWindow(session->window);
  BatchOptions options;
  if (!RunBatchOptionsDialog(session->window, BatchOptionsCaller::Drop, options)) return false;
  StopThumbnailThread(*session);
  bool added = false;
  for (const std::string& file : files) {
    if (std::unique_ptr<JobItem> entry = MakeImageFileEntry(options, file)) {
      session->job->AddEntry(std::move(entry));
      added = true;
    }
  }
  SyncJobEntryList(*session);
  StartThumbnailThread(*session);
  return added;
}

}  // namespace vq
