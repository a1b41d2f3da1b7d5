#include "jobs/job_drop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "formats/image_file_types.h"
#include "jobs/batch_options_dialog.h"
#include "jobs/job_add_host.h"
#include "jobs/job_commands.h"
#include "jobs/job_entry_adding.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

// A dropped name longer than this is no file of ours.
constexpr std::size_t kLongestDroppedPath = 260;

enum class DropKind { None, ScanParameters, Files };

// What the data is, in the order the list prefers: a frame's settings before files.
DropKind KindOf(IDataObject* data) {
  const JobAddHost& host = JobAddHostOf();
  if (data == nullptr) return DropKind::None;
  if (host.droppedSettings && host.droppedSettings(data)) return DropKind::ScanParameters;
  if (host.droppedFilesPass && host.droppedFilesPass(data)) return DropKind::Files;
  return DropKind::None;
}

bool InList(const JobManagerSession& session, POINTL point) {
  const HWND list = GetDlgItem(session.window, IDC_JOBS_ENTRIES);
  RECT rect{};
  return list != nullptr && GetWindowRect(list, &rect) && PtInRect(&rect, POINT{point.x, point.y});
}

// A frame's settings make an entry of the main window's picture, so they need a job and
// the main window free to give its picture; files make their own job when none is open.
bool MayTake(const JobManagerSession* session, DropKind kind) {
  if (session == nullptr || session->window == nullptr || session->executing || session->editing)
    return false;
  switch (kind) {
    case DropKind::ScanParameters: {
      const JobAddHost& host = JobAddHostOf();
      return session->job && host.currentFrames && !host.currentFrames().empty();
    }
    case DropKind::Files:
      return true;
    case DropKind::None:
      break;
  }
  return false;
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The image files a drop names, in order: a folder only when it is the one thing dropped.
std::vector<std::string> DroppedImageFiles(const std::vector<std::string>& paths) {
  if (paths.size() == 1 && paths.front().size() <= kLongestDroppedPath && IsFolder(paths.front()))
    return ImageFilesInFolder(paths.front());
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    if (path.size() <= kLongestDroppedPath && !IsFolder(path) && IsSupportedImageFile(path))
      files.push_back(path);
  }
  return files;
}

// Appends an entry, making a job first when none is open.
bool Append(JobManagerSession& session, std::unique_ptr<JobItem> entry) {
  if (!entry) return false;
  if (!session.job) NewJob(session);
  if (!session.job) {
    MessageBeep(MB_ICONWARNING);
    return false;
  }
  session.job->AddEntry(std::move(entry));
  return true;
}

// The dropped settings as an entry of the main window's picture.
bool DropScanParameters(JobManagerSession& session, IDataObject* data) {
  const JobAddHost& host = JobAddHostOf();
  const std::optional<FrameSettings> settings = host.droppedSettings(data);
  if (!settings) return false;
  BatchOptions options;
  if (!RunBatchOptionsDialog(session.window, BatchOptionsCaller::Drop, options)) return false;
  // The dialog held the user: the main window may have moved on meanwhile.
  const JobEntryHost& entries = JobEntryHostOf();
  const std::string source = entries.currentSourcePath ? entries.currentSourcePath() : "";
  if (!MayTake(&session, DropKind::ScanParameters) || source.empty()) return false;
  options.useCurrent = true;  // the dropped settings are the entry's, whole
  StopThumbnailThread(session);
  session.job->AddEntry(MakeFrameEntry(options, *settings, source));
  SyncJobEntryList(session);
  ScrollJobListToEnd(session);
  return true;
}

bool AddImageFiles(JobManagerSession& session, const BatchOptions& options,
                   const std::vector<std::string>& files) {
  StopThumbnailThread(session);
  bool added = false;
  for (const std::string& file : files) {
    added = Append(session, MakeImageFileEntry(options, file)) || added;
  }
  SyncJobEntryList(session);
  ScrollJobListToEnd(session);
  return added;
}

bool DropFiles(JobManagerSession& session, IDataObject* data) {
  const JobAddHost& host = JobAddHostOf();
  if (!host.droppedPaths) return false;
  const std::vector<std::string> files = DroppedImageFiles(host.droppedPaths(data));
  if (files.empty()) return false;  // two folders, or nothing readable: nothing to ask
  SetForegroundWindow(session.window);
  BatchOptions options;
  if (!RunBatchOptionsDialog(session.window, BatchOptionsCaller::Drop, options)) return false;
  return AddImageFiles(session, options, files);
}

}  // namespace

bool CanDropOnJobList(IDataObject* data, POINTL point) {
  const JobManagerSession* session = JobManager();
  return session != nullptr && session->window != nullptr && InList(*session, point) &&
         MayTake(session, KindOf(data));
}

bool DropOnJobList(IDataObject* data, POINTL point) {
  JobManagerSession* session = JobManager();
  if (session == nullptr || session->window == nullptr || !InList(*session, point)) return false;
  const DropKind kind = KindOf(data);
  if (!MayTake(session, kind)) return false;
  switch (kind) {
    case DropKind::ScanParameters:
      return DropScanParameters(*session, data);
    case DropKind::Files:
      return DropFiles(*session, data);
    case DropKind::None:
      break;
  }
  return false;
}

}  // namespace vq
