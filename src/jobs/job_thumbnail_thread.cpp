// The thread is given copies of what it needs (paths and frames), so it never reads the job
// while the user-interface thread changes it, and it never waits on that thread: it only
// posts. Pictures posted for a job that has changed since are dropped by their generation.
#include "jobs/job_thumbnail_thread.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "core/win32_callbacks.h"
#include "core/win32_handles.h"
#include "core/module_instance.h"
#include "jobs/job_entry_thumbnail.h"
#include "jobs/job_run_host.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

// How long a stop waits for the thread to end.
constexpr DWORD kStopWaitMs = 15000;

struct ThumbnailOrder {
  std::int32_t position = 0;
  std::string path;
  FrameSettings frame{};
  bool negative = false;
};

struct ThumbnailWork {
  std::atomic<bool> stop{false};
  HWND window = nullptr;
  std::uint32_t generation = 0;
  std::vector<ThumbnailOrder> orders;
};

struct MadeThumbnail {
  std::uint32_t generation = 0;
  std::int32_t position = 0;
  std::string path;
  JobThumbnail picture;
};

DWORD MakeThumbnails(void* given) {
  const std::unique_ptr<std::shared_ptr<ThumbnailWork>> held(
      static_cast<std::shared_ptr<ThumbnailWork>*>(given));
  ThumbnailWork& work = **held;
  for (const ThumbnailOrder& order : work.orders) {
    if (work.stop.load()) break;
    auto made = std::make_unique<MadeThumbnail>();
    made->generation = work.generation;
    made->position = order.position;
    made->path = order.path;
    made->picture = ReadFileEntryThumbnail(order.path, order.frame, order.negative);
    if (PostMessageA(work.window, kJobThumbnailMadeMessage, 0,
                     reinterpret_cast<LPARAM>(made.get())) != FALSE) {
      (void)made.release();  // the window owns it now
    }
  }
  return 0;
}

// The picture of the current source, which an entry of the current frame runs with; empty
// when there is none.
std::string CurrentSourcePath() {
  const JobRunHost& host = JobRunHostOf();
  return host.currentSource ? host.currentSource() : std::string();
}

// The file an entry's picture is read from: its own, or for an entry of the current frame
// the current source's; empty for the stored sources, which have no file.
std::string PictureFileOf(const JobItem& entry) {
  if (const auto* file = dynamic_cast<const ImageFileJobItem*>(&entry)) return file->imagePath;
  if (entry.Kind() == JobEntryKind::CurrentFrame) return CurrentSourcePath();
  return {};
}

// The built-in picture of a stored source without a preview, as the thumbnail's pixels.
JobThumbnail MissingPreviewThumbnail() {
  const GdiObject<HBITMAP> bitmap(
      static_cast<HBITMAP>(LoadImageA(ModuleInstance(), MAKEINTRESOURCEA(IDB_JOB_MISSING_PREVIEW),
                                      IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
  BITMAP shape{};
  if (!bitmap || GetObjectA(bitmap.Get(), sizeof shape, &shape) == 0) return {};
  const PixelSize fitted = FitJobThumbnail(shape.bmWidth, shape.bmHeight, false);
  if (fitted.width != shape.bmWidth || fitted.height != shape.bmHeight) return {};
  JobThumbnail picture;
  picture.width = shape.bmWidth;
  picture.height = shape.bmHeight;
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * 4 * picture.height);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.width;
  info.bmiHeader.biHeight = -picture.height;  // top row first, as the thumbnail keeps them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  const UniqueWindowDc screen = TakeWindowDc(nullptr);
  if (GetDIBits(screen.Get(), bitmap.Get(), 0, static_cast<UINT>(picture.height),
                picture.pixels.data(), &info, DIB_RGB_COLORS) != picture.height) {
    return {};
  }
  return picture;
}

std::vector<ThumbnailOrder> EntriesWithoutThumbnail(JobList& job, HWND list) {
  std::vector<ThumbnailOrder> orders;
  for (std::int32_t position = 1; position <= job.Count(); ++position) {
    JobItem* entry = job.EntryAt(position);
    if (entry == nullptr || entry->HasThumbnail()) continue;
    // A stored source without a picture of its own shows that it has none.
    if (entry->Kind() == JobEntryKind::PlainSource) {
      entry->thumbnail = MissingPreviewThumbnail();
      InvalidateRect(list, nullptr, FALSE);
      continue;
    }
    std::string path = PictureFileOf(*entry);
    if (path.empty()) continue;
    orders.push_back({position, std::move(path), entry->settings, entry->negative != 0});
  }
  return orders;
}

}  // namespace

struct JobThumbnailThread {
  KernelHandle thread;
  std::shared_ptr<ThumbnailWork> work;
  std::uint32_t generation = 0;
};

void StopThumbnailThread(JobManagerSession& session) {
  if (!session.thumbnails) return;
  JobThumbnailThread& state = *session.thumbnails;
  if (state.thread) {
    state.work->stop.store(true);
    // A thread still reading a file after the wait is let go, never ended by force (it may
    // hold the heap's or the decoder's locks): it owns its work and keeps the module loaded,
    // and what it posts afterwards carries an old generation and is dropped.
    (void)WaitForSingleObject(state.thread.Get(), kStopWaitMs);
    state.thread.Reset();
  }
  state.work.reset();
  ++state.generation;
  // Pictures still on their way belong to the job as it was.
  MSG message{};
  while (session.window != nullptr &&
         PeekMessageA(&message, session.window, kJobThumbnailMadeMessage, kJobThumbnailMadeMessage,
                      PM_REMOVE) != FALSE) {
    delete reinterpret_cast<MadeThumbnail*>(message.lParam);
  }
}

void StartThumbnailThread(JobManagerSession& session) {
  StopThumbnailThread(session);
  if (!session.job || session.window == nullptr) return;
  std::vector<ThumbnailOrder> orders =
      EntriesWithoutThumbnail(*session.job, GetDlgItem(session.window, IDC_JOBS_ENTRIES));
  if (orders.empty()) return;
  if (!session.thumbnails) session.thumbnails = std::make_shared<JobThumbnailThread>();
  JobThumbnailThread& state = *session.thumbnails;
  auto work = std::make_shared<ThumbnailWork>();
  work->window = session.window;
  work->generation = state.generation;
  work->orders = std::move(orders);
  auto given = std::make_unique<std::shared_ptr<ThumbnailWork>>(work);
  state.thread = StartModuleThread<"JobThumbnailThread", MakeThumbnails>(given.get());
  if (!state.thread) return;
  (void)given.release();  // the thread owns it now
  state.work = std::move(work);
}

void TakeMadeJobThumbnail(JobManagerSession& session, LPARAM made) {
  const std::unique_ptr<MadeThumbnail> picture(reinterpret_cast<MadeThumbnail*>(made));
  if (!picture || !session.thumbnails || picture->generation != session.thumbnails->generation ||
      !session.job || picture->picture.Empty()) {
    return;
  }
  JobItem* entry = session.job->EntryAt(picture->position);
  if (entry == nullptr || entry->HasThumbnail() || PictureFileOf(*entry) != picture->path) return;
  entry->thumbnail = std::move(picture->picture);
  session.job->MarkModified();  // the job file keeps the thumbnails
  const HWND list = GetDlgItem(session.window, IDC_JOBS_ENTRIES);
  RECT row{};
  if (SendMessageA(list, LB_GETITEMRECT, static_cast<WPARAM>(picture->position - 1),
                   reinterpret_cast<LPARAM>(&row)) != LB_ERR) {
    InvalidateRect(list, &row, FALSE);
  }
}

}  // namespace vq
