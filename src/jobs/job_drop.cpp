#include "jobs/job_drop.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/app_folders.h"
#include "formats/image_file_types.h"
#include "jobs/batch_options_dialog.h"
#include "jobs/job_add_host.h"
#include "jobs/job_commands.h"
#include "jobs/job_entry_adding.h"
#include "jobs/job_entry_host.h"
#include "jobs/job_run.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"
#include "lighttable/drag_record_data.h"
#include "lighttable/light_table_session.h"
#include "lighttable/thumbnail_grid_pane.h"
#include "lighttable/thumbnail_item.h"

namespace vq {
namespace {

// A dropped name longer than this is no file of ours.
constexpr std::size_t kLongestDroppedPath = 260;

enum class DropKind { None, ScanParameters, Files, LightTableImages };

// What the data is, in the order the list prefers: a frame's settings, then files, then the
// light table's own record.
DropKind KindOf(IDataObject* data) {
  const JobAddHost& host = JobAddHostOf();
  if (data == nullptr) return DropKind::None;
  if (host.droppedSettings && host.droppedSettings(data)) return DropKind::ScanParameters;
  if (host.droppedFilesPass && host.droppedFilesPass(data)) return DropKind::Files;
  if (const auto record = ReadDragRecord(data); record && !record->empty())
    return DropKind::LightTableImages;
  return DropKind::None;
}

// A picture to add; one of the light table with the turn and flips it shows it with.
struct OrientedImage {
  std::string path;
  bool shownTurned = false;  // the light table's: its orientation replaces the setting's
  bool quarterTurn = false;
  bool flipHorizontal = false;
  bool flipVertical = false;
};

OrientedImage ImageOfItem(const ThumbnailItem& item) {
  OrientedImage image;
  image.path = item.Path();
  image.shownTurned = true;
  item.GetPendingOrientation(&image.quarterTurn, &image.flipHorizontal, &image.flipVertical);
  return image;
}

// The pictures of the album the light table has chosen, when `folder` is that album's.
std::optional<std::vector<OrientedImage>> ChosenAlbumImages(const std::string& folder) {
  const LightTableSession* const table = RunningLightTable();
  std::string albums;
  if (table == nullptr || table->currentAlbum.empty() || !table->album ||
      !MakeAlbumsFolder(albums) || !IsSameFile(albums + table->currentAlbum, folder))
    return std::nullopt;
  std::vector<OrientedImage> images;
  for (const ThumbnailItem* item = table->album->GetFirstItem(); item != nullptr;
       item = item->GetNextItem()) {
    if (!item->Path().empty()) images.push_back(ImageOfItem(*item));
  }
  return images;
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
    case DropKind::LightTableImages:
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

// The pictures of a folder: the chosen album's as the light table shows them, else the
// image files in it (not in its sub-folders).
std::vector<OrientedImage> FolderImages(const std::string& folder) {
  if (std::optional<std::vector<OrientedImage>> album = ChosenAlbumImages(folder)) return *album;
  std::vector<OrientedImage> images;
  for (std::string& file : ImageFilesInFolder(folder)) images.push_back({std::move(file)});
  return images;
}

// The pictures a drop names, in order: a folder only when it is the one thing dropped.
std::vector<OrientedImage> DroppedImages(const std::vector<std::string>& paths) {
  if (paths.size() == 1 && paths.front().size() <= kLongestDroppedPath && IsFolder(paths.front()))
    return FolderImages(paths.front());
  std::vector<OrientedImage> images;
  for (const std::string& path : paths) {
    if (path.size() <= kLongestDroppedPath && !IsFolder(path) && IsSupportedImageFile(path))
      images.push_back({path});
  }
  return images;
}

// The record's pictures in order: paths as dropped files (a folder only when it is the one
// entry), the light table's items of the running drag by their ids. An id of no live item
// and entries of other kinds name nothing.
std::vector<OrientedImage> RecordImages(const std::vector<DraggedEntry>& record) {
  std::vector<OrientedImage> images;
  for (const DraggedEntry& entry : record) {
    if (entry.kind == kDragEntryPath) {
      const std::vector<std::string> paths = {entry.path};
      if (record.size() == 1 || !IsFolder(entry.path)) {
        for (OrientedImage& image : DroppedImages(paths)) images.push_back(std::move(image));
      }
    } else if (entry.kind == kDragEntryItem) {
      if (const ThumbnailItem* item = ResolveDraggedItem(entry.itemId)) {
        images.push_back(ImageOfItem(*item));
      }
    }
  }
  return images;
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

// Entries of the pictures; the light table's turned and flipped as it showed them.
bool AddImages(JobManagerSession& session, const BatchOptions& options,
               const std::vector<OrientedImage>& images) {
  StopThumbnailThread(session);
  bool added = false;
  for (const OrientedImage& image : images) {
    BatchOptions oriented = options;
    if (image.shownTurned) {
      oriented.settings.flipHorizontal = image.flipHorizontal ? 1 : 0;
      oriented.settings.flipVertical = image.flipVertical ? 1 : 0;
      oriented.settings.quarterTurns = image.quarterTurn ? 1 : 0;
    }
    added = Append(session, MakeImageFileEntry(oriented, image.path)) || added;
  }
  SyncJobEntryList(session);
  ScrollJobListToEnd(session);
  return added;
}

bool DropFiles(JobManagerSession& session, IDataObject* data) {
  const JobAddHost& host = JobAddHostOf();
  if (!host.droppedPaths) return false;
  const std::vector<OrientedImage> images = DroppedImages(host.droppedPaths(data));
  if (images.empty()) return false;  // two folders, or nothing readable: nothing to ask
  SetForegroundWindow(session.window);
  BatchOptions options;
  if (!RunBatchOptionsDialog(session.window, BatchOptionsCaller::Drop, options)) return false;
  return AddImages(session, options, images);
}

// The light table's record; its questions belong to the light table's window while it shows.
bool DropLightTableImages(JobManagerSession& session, IDataObject* data) {
  const std::optional<std::vector<DraggedEntry>> record = ReadDragRecord(data);
  if (!record) return false;
  const std::vector<OrientedImage> images = RecordImages(*record);
  if (images.empty()) return false;
  const JobAddHost& host = JobAddHostOf();
  const HWND table = host.lightTableWindow ? host.lightTableWindow() : nullptr;
  const bool tableShown = table != nullptr && IsWindowVisible(table);
  BatchOptions options;
  if (!RunBatchOptionsDialog(tableShown ? table : session.window, BatchOptionsCaller::Drop,
                             options))
    return false;
  return AddImages(session, options, images);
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
    case DropKind::LightTableImages:
      return DropLightTableImages(*session, data);
    case DropKind::None:
      break;
  }
  return false;
}

}  // namespace vq
