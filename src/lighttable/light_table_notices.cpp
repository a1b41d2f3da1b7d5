/*
 * Carries data between threads as posted WM_COMMAND messages whose lParam is just a key into a
 * mutex-guarded registry that owns the records. The helpers fill a record and pass it to PostTo,
 * which registers it before posting; the receiver redeems the key through TakeLightTableNotice,
 * and DiscardLightTableNotices frees what nobody took. The target window has to be set first,
 * since posting without one drops the record. The registry also keeps the last progress value, by
 * which repeated reports are thinned out.
 */
#include "lighttable/light_table_notices.h"

#include <atomic>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "lighttable/resource_ids.h"
#include "raw/raw_decode_handshake.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The records posted and not yet taken, by address, with the notice each was posted with.
struct NoticeRegistry {
  std::mutex mutex;
  std::unordered_map<const NoticeRecord*,
                     std::pair<LightTableNotice, std::unique_ptr<NoticeRecord>>>
      live;
  HWND lightTable = nullptr;
  HWND printLayout = nullptr;
  // Counts from 0 up never round to -1, so the first report differs from it and is posted.
  std::int32_t lastProgress = -1;
};

NoticeRegistry& Registry() {
  static NoticeRegistry registry;
  return registry;
}

bool PostTo(HWND window, LightTableNotice code, std::unique_ptr<NoticeRecord> record) {
  if (window == nullptr) return false;
  NoticeRegistry& r = Registry();
  // The address is read before the move below empties `record`. A notice without a record keeps a
  // null key and posts lParam 0.
  const NoticeRecord* key = record.get();
  if (record) {
    // The record is registered before the post, because the receiver may handle the message before
    // PostMessageA returns. The lock ends with this block and is not held while posting.
    const std::lock_guard lock(r.mutex);
    r.live.emplace(key, std::make_pair(code, std::move(record)));
  }
  if (PostMessageA(window, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(code), 0),
                   reinterpret_cast<LPARAM>(key))) {
    return true;
  }
  // No message carries the key after a failed post, so the record is freed here.
  if (key != nullptr) {
    const std::lock_guard lock(r.mutex);
    r.live.erase(key);
  }
  return false;
}

// Returns a copy of the handle with the lock released again, so PostTo can then lock the same
// non-recursive mutex.
HWND LightTableWindow() {
  const std::lock_guard lock(Registry().mutex);
  return Registry().lightTable;
}

}  // namespace

void SetLightTableNoticeWindow(HWND window) {
  const std::lock_guard lock(Registry().mutex);
  Registry().lightTable = window;
}

bool PostLightTableNotice(LightTableNotice code, std::unique_ptr<NoticeRecord> record) {
  return PostTo(LightTableWindow(), code, std::move(record));
}

// lParam is looked up as an address and not dereferenced, so a stray value just finds nothing. The
// dynamic type is checked on the registry's own record, which is what makes the static_cast in
// TakeLightTableRecord valid. Taking the same notice twice gives null the second time.
std::unique_ptr<NoticeRecord> TakeLightTableNotice(LightTableNotice code, LPARAM lParam,
                                                   const std::type_info& type) {
  NoticeRegistry& r = Registry();
  const std::lock_guard lock(r.mutex);
  const auto found = r.live.find(reinterpret_cast<const NoticeRecord*>(lParam));
  if (found == r.live.end() || found->second.first != code ||
      typeid(*found->second.second) != type) {
    return nullptr;
  }
  std::unique_ptr<NoticeRecord> record = std::move(found->second.second);
  r.live.erase(found);
  return record;
}

void DiscardLightTableNotices() {
  NoticeRegistry& r = Registry();
  const std::lock_guard lock(r.mutex);
  r.live.clear();
}

void PostLightTableProgress(std::int32_t current, std::int32_t total) {
  // Scales to 0..50: 30 of 200 is 7.5 and rounds to 8, and 31 of 200 is 7.75, also 8, so it is not
  // posted again. The 50.0 makes the arithmetic floating point, so the product cannot overflow an
  // integer.
  const std::int32_t value =
      total == 0 ? 0 : static_cast<std::int32_t>(std::lround(50.0 * current / total));
  {
    // This block releases the mutex before PostLightTableNotice below locks it again.
    NoticeRegistry& r = Registry();
    const std::lock_guard lock(r.mutex);
    if (value == r.lastProgress && current != 0) return;
    r.lastProgress = value;
  }
  auto record = std::make_unique<LightTableProgressRecord>();
  record->path = BuilderCurrentFile();
  record->current = current;
  record->total = total;
  record->kind = ProgressPane::Album;
  (void)PostLightTableNotice(LightTableNotice::Progress, std::move(record));
}

void PostLightTableMessage(const std::string& status, std::int32_t total, std::int32_t current,
                           MessageKind kind, const std::string& text) {
  auto record = std::make_unique<LightTableMessageRecord>();
  record->status = status;
  record->total = total;
  record->current = current;
  record->kind = kind;
  record->text = text;
  (void)PostLightTableNotice(LightTableNotice::Message, std::move(record));
}

void PostRawCacheStatus(std::uint16_t toDo, std::uint16_t done, const std::string& albumName) {
  auto record = std::make_unique<RawCacheStatusRecord>();
  record->albumName = albumName;
  record->toDo = toDo;
  record->done = done;
  (void)PostLightTableNotice(LightTableNotice::RawCacheStatus, std::move(record));
}

void PostRawFileCached(const std::string& path) {
  auto record = std::make_unique<RawFileCachedRecord>();
  record->path = path;
  (void)PostLightTableNotice(LightTableNotice::RawFileCached, std::move(record));
  HWND printLayout = nullptr;
  {
    const std::lock_guard lock(Registry().mutex);
    printLayout = Registry().printLayout;
  }
  // A record has one owner and can be taken once, so the second window needs a record of its own.
  auto copy = std::make_unique<RawFileCachedRecord>();
  copy->path = path;
  (void)PostTo(printLayout, LightTableNotice::RawFileCached, std::move(copy));
}

void OpenBackgroundWait() {
  OpenWaitWindow(IDS_LT_WAITING_FOR_BACKGROUND, nullptr);
  // The wait window shows by itself only beside a progress window.
  if (const HWND wait = WaitWindow()) {
    // SW_SHOWNA leaves the activation where it is. UpdateWindow paints at once, without waiting
    // for this thread to return to its message loop.
    ShowWindow(wait, SW_SHOWNA);
    UpdateWindow(wait);
  }
}

void CloseBackgroundWait() { CloseWaitWindow(); }

// Opening and closing pass the same thread test, so a worker that opened nothing also closes
// nothing and the nesting count stays even.
void ShowBuilderWait(bool waiting) {
  const HWND window = LightTableWindow();
  if (window == nullptr || GetWindowThreadProcessId(window, nullptr) != GetCurrentThreadId())
    return;
  if (waiting) {
    OpenBackgroundWait();
  } else {
    CloseBackgroundWait();
  }
}

RawCacheBuilderSink RawCacheNoticeSink() {
  RawCacheBuilderSink sink;
  sink.status = [](std::uint16_t toDo, std::uint16_t done) {
    PostRawCacheStatus(toDo, done, std::string());
  };
  sink.cached = PostRawFileCached;
  sink.progress = PostLightTableProgress;
  // This sets the priority of whichever thread calls it, so `started` has to be called on the
  // builder's own thread.
  sink.started = [] { SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_IDLE); };
  return sink;
}

}  // namespace vq
