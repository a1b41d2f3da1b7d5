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
#include "jobs/job_entry_thumbnail.h"
#include "jobs/job_window_actions.h"
#include "jobs/resource_ids.h"

namespace vq {
namespace {

// A thread that does not end within this time after being told to stop is ended by force.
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

std::vector<ThumbnailOrder> EntriesWithoutThumbnail(const JobList& job) {
  std::vector<ThumbnailOrder> orders;
  for (std::int32_t position = 1; position <= job.Count(); ++position) {
    const auto* entry = dynamic_cast<const ImageFileJobItem*>(job.EntryAt(position));
    if (entry == nullptr || entry->HasThumbnail() || entry->imagePath.empty()) continue;
    orders.push_back({position, entry->imagePath, entry->settings, entry->negative != 0});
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
    if (WaitForSingleObject(state.thread.Get(), kStopWaitMs) == WAIT_TIMEOUT) {
      TerminateThread(state.thread.Get(), 1);
    }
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
  std::vector<ThumbnailOrder> orders = EntriesWithoutThumbnail(*session.job);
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
  auto* entry = dynamic_cast<ImageFileJobItem*>(session.job->EntryAt(picture->position));
  if (entry == nullptr || entry->HasThumbnail() || entry->imagePath != picture->path) return;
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
