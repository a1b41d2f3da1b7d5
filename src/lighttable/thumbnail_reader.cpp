/*
 * Runs thumbnail jobs on a coordinator thread and several decoder threads, and passes results to
 * the sink in the order the jobs were taken. Start ends an earlier run, fills pending_ and
 * launches Coordinate, which starts the workers and waits for them. Each worker repeats
 * WaitWhilePaused, Take, the renderer and Deliver; a first look without a final result moves its
 * job to misses_, where Take picks it up again for decoding. mutex_ guards the queues and counts,
 * sinkMutex_ the delivery, and no method here takes one while holding the other.
 */
#include "lighttable/thumbnail_reader.h"

#include <algorithm>

#include "core/callback_guard.h"
#include "core/thread_priority.h"

namespace vq {
namespace {

constexpr unsigned kMaxDecoders = 16;

unsigned DecoderCount(unsigned asked) {
  if (asked != 0) return std::min(asked, kMaxDecoders);
  // hardware_concurrency may return 0 when the number is unknown; the clamp then gives one
  // decoder.
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMaxDecoders);
}

}  // namespace

ThumbnailReader::ThumbnailReader(ThumbnailReaderSink sink, ThumbnailRenderer renderer)
    : sink_(std::move(sink)), renderer_(std::move(renderer)) {
  if (!renderer_) renderer_ = RenderThumbnailPixels;
}

ThumbnailReader::~ThumbnailReader() { Stop(); }

std::uint64_t ThumbnailReader::Start(std::vector<ThumbnailJob> jobs,
                                     const ThumbnailReaderSettings& settings) {
  // Joins the old threads first: the resets below must not meet a running worker, and assigning to
  // a coordinator_ that is still joinable would terminate the program.
  Stop();
  {
    const std::lock_guard lock(mutex_);
    pending_ = std::move(jobs);
    misses_.clear();
    lookups_ = 0;
    visibleInHand_ = 0;
    nextSequence_ = 0;
    visible_.clear();
    visibleGiven_ = false;
    paused_ = false;
  }
  {
    const std::lock_guard lock(sinkMutex_);
    waiting_.clear();
    nextDelivered_ = 0;
    done_ = 0;
    total_ = pending_.size();
    error_ = 0;
  }
  cancel_ = false;
  // Set before the thread exists; set afterwards, it could overwrite the false that a short run
  // has already stored.
  running_ = true;
  const std::uint64_t run = ++run_;
  coordinator_ = std::thread([this, run, settings] {
    GuardCallback("ThumbnailReader", [&] { Coordinate(run, settings); });
    running_ = false;
  });
  return run;
}

void ThumbnailReader::SetVisible(std::span<const std::size_t> visibleItems) {
  const std::lock_guard lock(mutex_);
  visible_.assign(visibleItems.begin(), visibleItems.end());
  // Take looks items up with a binary search, which needs this order.
  std::sort(visible_.begin(), visible_.end());
  visibleGiven_ = true;
}

void ThumbnailReader::Stop() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex although it is atomic: otherwise a waiter that has just tested its
    // condition but does not sleep yet would miss the notification.
    cancel_ = true;
  }
  resumed_.notify_all();
  // Not to be called from the sink, nor is Start: the sink runs on the very threads this join
  // waits for.
  if (coordinator_.joinable()) coordinator_.join();
}

void ThumbnailReader::Pause() {
  const std::lock_guard lock(mutex_);
  paused_ = true;
}

void ThumbnailReader::Resume() {
  {
    const std::lock_guard lock(mutex_);
    paused_ = false;
  }
  resumed_.notify_all();
}

bool ThumbnailReader::WaitWhilePaused() {
  std::unique_lock lock(mutex_);
  resumed_.wait(lock, [&] { return !paused_ || cancel_.load(); });
  return !cancel_;
}

// Visible items first, each looked up before it is decoded; then the others the same way.
bool ThumbnailReader::Take(Taken& taken) {
  std::unique_lock lock(mutex_);
  const auto visible = [&](const ThumbnailJob& job) {
    return visibleGiven_ ? std::binary_search(visible_.begin(), visible_.end(), job.item)
                         : job.visible;
  };
  const auto visibleWaiting = [&] {
    return std::any_of(pending_.begin(), pending_.end(), visible) ||
           std::any_of(misses_.begin(), misses_.end(), visible);
  };
  for (;;) {
    // With nothing left to take, a look-up still under way may yet give a file to decode.
    resumed_.wait(lock, [&] {
      return cancel_.load() || !pending_.empty() || !misses_.empty() || lookups_ == 0;
    });
    if (cancel_) return false;
    std::vector<ThumbnailJob>* from = &pending_;
    auto chosen = std::find_if(pending_.begin(), pending_.end(), visible);
    if (chosen == pending_.end()) {
      from = &misses_;
      chosen = std::find_if(misses_.begin(), misses_.end(), visible);
    }
    if (chosen == misses_.end()) {
      from = !pending_.empty() ? &pending_ : &misses_;
      chosen = from->begin();
    }
    if (chosen == from->end()) return false;
    taken.fromCache = from == &pending_;
    taken.visible = visible(*chosen);
    // While visible items are in hand the others wait: on a busy machine they would take the
    // processors the visible ones need, and a visible look-up may yet give a file to decode.
    if (!taken.visible && visibleInHand_ > 0) {
      resumed_.wait(lock,
                    [&] { return cancel_.load() || visibleInHand_ == 0 || visibleWaiting(); });
      // The wait released the lock, so the lists may have changed and `chosen` may be stale; the
      // choice starts afresh.
      continue;
    }
    if (taken.fromCache) ++lookups_;
    if (taken.visible) ++visibleInHand_;
    taken.job = std::move(*chosen);
    from->erase(chosen);
    // Each number given out must reach Deliver, even without an event, because a gap would hold
    // back all later results.
    taken.sequence = nextSequence_++;
    return true;
  }
}

void ThumbnailReader::Work(std::uint64_t run, const ThumbnailReaderSettings& settings) {
  Taken taken;
  while (WaitWhilePaused() && Take(taken)) {
    ThumbnailRequest request{taken.job.path,
                             taken.fromCache         ? ThumbnailMode::Preview
                             : settings.storeInCache ? ThumbnailMode::Store
                                                     : ThumbnailMode::Display,
                             settings.box, settings.minimum};
    RenderedThumbnail rendered;
    const bool drawn = renderer_(request, rendered);
    // A first look that found no cache row still has the image to decode.
    const bool final = !taken.fromCache || (drawn && rendered.cached);
    ThumbnailReaderEvent event;
    event.kind = ThumbnailReaderEvent::Kind::Thumbnail;
    event.run = run;
    event.item = taken.job.item;
    event.path = taken.job.path;
    event.quick = !final;
    {
      // The look-up count falls and the miss is queued under the same lock. In between, another
      // worker could find no work and no look-up pending, and end too early.
      const std::lock_guard lock(mutex_);
      if (taken.fromCache) --lookups_;
      if (taken.visible) --visibleInHand_;
      if (taken.fromCache && !final) misses_.push_back(std::move(taken.job));
    }
    resumed_.notify_all();
    // A first look that drew nothing is not a failure yet. It only fills its place in the order;
    // the decode reports under a later number.
    if (taken.fromCache && !drawn) {
      Deliver(taken.sequence, std::nullopt);
      continue;
    }
    event.failed = !drawn;
    event.thumbnail = std::move(rendered);
    Deliver(taken.sequence, std::move(event));
  }
}

void ThumbnailReader::Deliver(std::uint64_t sequence, std::optional<ThumbnailReaderEvent> event) {
  const std::lock_guard lock(sinkMutex_);
  // If 1 and 2 finish before 0, they wait here, and the arrival of 0 sends out all three.
  waiting_.emplace(sequence, std::move(event));
  for (auto next = waiting_.find(nextDelivered_); next != waiting_.end();
       next = waiting_.find(nextDelivered_)) {
    if (next->second) {
      ThumbnailReaderEvent& ready = *next->second;
      // Quick results do not count, so an item shown twice is counted once and `done` stays within
      // `total`.
      ready.done = ready.quick ? done_ : ++done_;
      ready.total = total_;
      if (ready.failed && error_ == 0) error_ = ready.thumbnail.error;
      // After a cancel the events are dropped, but the numbering still moves on.
      if (!cancel_ && sink_) sink_(std::move(ready));
    }
    waiting_.erase(next);
    ++nextDelivered_;
  }
}

void ThumbnailReader::Coordinate(std::uint64_t run, ThumbnailReaderSettings settings) {
  std::string first;
  {
    const std::lock_guard lock(mutex_);
    // Copied before the workers start, as they move the jobs out of the list.
    if (!pending_.empty()) first = pending_.front().path;
  }
  const auto post = [&](ThumbnailReaderEvent event) {
    event.run = run;
    const std::lock_guard lock(sinkMutex_);
    event.total = total_;
    event.done = done_;
    event.error = error_;
    if (sink_) sink_(std::move(event));
  };
  post({ThumbnailReaderEvent::Kind::Progress});
  // One storage for the whole run, committed once at its end.
  const bool held = !first.empty() && settings.storeInCache && HoldFolderThumbnailCache(first);
  std::vector<std::thread> workers;
  const unsigned count = DecoderCount(settings.decoders);
  for (unsigned i = 0; i < count; ++i) {
    // The workers refer to this function's own copy of the settings, which lives until they are
    // joined below.
    workers.emplace_back([this, run, &settings] {
      LowerCurrentThreadPriority();
      GuardCallback("ThumbnailDecoder", [&] { Work(run, settings); });
    });
  }
  // Lowered only once the decoders run: where threads take their maker's priority, they would
  // otherwise stand two steps below normal.
  LowerCurrentThreadPriority();
  // Joined before the cache is released and Finished is posted, so no thumbnail is stored or
  // delivered after either. Finished is posted after a cancel too.
  for (std::thread& worker : workers) worker.join();
  if (held) (void)ReleaseFolderThumbnailCache();
  ThumbnailReaderEvent finished{ThumbnailReaderEvent::Kind::Finished};
  finished.cancelled = cancel_;
  post(std::move(finished));
}

}  // namespace vq
