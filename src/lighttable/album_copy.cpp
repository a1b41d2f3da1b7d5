/*
 * Copies queued files into one folder on a background thread that can be paused and cancelled. Add
 * fills the queue and starts a thread when no run is active; Run takes the front source through
 * NextSource, hands it to CopyFileIntoFolder and stores an outcome for TakeOutcomes before telling
 * the sink. The queue, the outcomes and running_ are shared under mutex_, while CopyControl has a
 * lock of its own. The sink's functions are called on the worker thread.
 */
#include "lighttable/album_copy.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "core/callback_guard.h"
#include "core/file_transfer.h"
#include "core/paths.h"

namespace vq {

namespace {

constexpr std::int32_t kStepsPerFile = 10;

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == (y >= 'A' && y <= 'Z' ? y + 32 : y);
         });
}

bool HasThmCompanion(std::string_view extension) {
  constexpr std::array<std::string_view, 3> kWithThm{".crw", ".mrw", ".orf"};
  return std::any_of(kWithThm.begin(), kWithThm.end(),
                     [&](std::string_view e) { return EqualNoCase(e, extension); });
}

bool PathExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(path), error);
}

// The free name for `name` + `extension` in the folder; nothing when all are taken.
std::optional<std::string> FreeTarget(const std::string& folder, const std::string& name,
                                      const std::string& extension) {
  std::string target = folder + name + extension;
  if (PathExists(target) && !MakeUniqueFileName(target, PathExists)) return std::nullopt;
  return target;
}

}  // namespace

std::optional<std::string> ThmCompanionOf(const std::string& path) {
  std::string name;
  std::string extension;
  GetFileNamePart(path, name, &extension);
  if (!HasThmCompanion(extension)) return std::nullopt;
  for (const char* thmExtension : {".thm", ".THM"}) {
    const std::string thm = path.substr(0, path.size() - extension.size()) + thmExtension;
    if (PathExists(thm)) return thm;
  }
  return std::nullopt;
}

void CopyControl::Cancel() {
  {
    const std::lock_guard lock(mutex_);
    cancelled_ = true;
  }
  // Wakes a copy that a pause holds in Proceed; without this, Stop would wait forever for a paused
  // worker.
  resumed_.notify_all();
}

bool CopyControl::Cancelled() const {
  const std::lock_guard lock(mutex_);
  return cancelled_;
}

void CopyControl::Pause() {
  const std::lock_guard lock(mutex_);
  paused_ = true;
}

void CopyControl::Resume() {
  {
    const std::lock_guard lock(mutex_);
    paused_ = false;
  }
  resumed_.notify_all();
}

bool CopyControl::Proceed() {
  std::unique_lock lock(mutex_);
  // A cancel ends the wait even while paused_ is still set.
  resumed_.wait(lock, [this] { return !paused_ || cancelled_; });
  return !cancelled_;
}

Status CopyFileIntoFolder(const std::string& source, const std::string& folder,
                          CopyControl& control, std::string* copied,
                          const std::function<void(std::uint64_t, std::uint64_t)>& progress) {
  std::string name;
  std::string extension;
  GetFileNamePart(source, name, &extension);
  const std::optional<std::string> target = FreeTarget(folder, name, extension);
  if (!target) return Status(StatusCode::Full);
  // Called from inside the copy, so a pause blocks the worker here with the file partly copied,
  // and false asks the copy to stop.
  const CopyProgress chunk = [&](std::uint64_t done, std::uint64_t total) {
    if (progress) progress(done, total);
    return control.Proceed();
  };
  const Status status = CopyFileSafely(source, *target, ExistingFile::kKeep, chunk);
  if (!status.IsOk()) return status;
  if (copied) *copied = *target;
  const std::optional<std::string> thm = ThmCompanionOf(source);
  if (!thm) return Status::Ok();
  std::string copyName;
  std::string copyExtension;
  std::string thmName;
  std::string thmExtension;
  // The companion is named after the copy, not the source, so a raw file that had to take another
  // name still matches its preview.
  GetFileNamePart(*target, copyName, &copyExtension);
  GetFileNamePart(*thm, thmName, &thmExtension);
  if (const auto thmTarget = FreeTarget(folder, copyName, thmExtension))
    CopyFileSafely(*thm, *thmTarget, ExistingFile::kKeep, chunk).IgnoreError();
  // Reached even when the companion failed or was cancelled, as the main file is already in place.
  return Status::Ok();
}

AlbumCopyWorker::AlbumCopyWorker(std::string albumName, std::string folder, AlbumCopySink sink)
    : albumName_(std::move(albumName)), folder_(std::move(folder)), sink_(std::move(sink)) {}

AlbumCopyWorker::~AlbumCopyWorker() { Stop(); }

void AlbumCopyWorker::Add(const std::vector<std::string>& sources) {
  const std::lock_guard lock(mutex_);
  for (const std::string& source : sources)
    if (std::find(queue_.begin(), queue_.end(), source) == queue_.end()) queue_.push_back(source);
  // An active run needs no new thread: it finds the added files at its next NextSource, under this
  // same lock.
  if (running_ || queue_.empty()) return;
  // The last run has ended (it said so under the lock): its thread only returns now.
  if (thread_.joinable()) thread_.join();
  running_ = true;
  runDone_ = 0;
  thread_ = std::thread([this] { GuardCallback("AlbumCopyWorker", [&] { Run(); }); });
}

// Joins without holding mutex_, which the worker needs in order to finish. Must not be called from
// a sink function, since the worker would then join itself. The cancel is not undone, so a later
// Add starts a run that ends at once.
void AlbumCopyWorker::Stop() {
  control_.Cancel();
  if (thread_.joinable()) thread_.join();
  const std::lock_guard lock(mutex_);
  running_ = false;
}

bool AlbumCopyWorker::Running() const {
  const std::lock_guard lock(mutex_);
  return running_;
}

std::vector<AlbumCopyOutcome> AlbumCopyWorker::TakeOutcomes() {
  const std::lock_guard lock(mutex_);
  return std::exchange(outcomes_, {});
}

std::size_t AlbumCopyWorker::Queued() const {
  const std::lock_guard lock(mutex_);
  return queue_.size();
}

// running_ is cleared under the lock that found the queue empty, so a concurrent Add either gets
// its file into this run or sees that it must start another. The source stays queued while it is
// copied. With 2 files done and 3 queued, index is 2 and total is 5.
bool AlbumCopyWorker::NextSource(std::string* source, std::int32_t* index, std::int32_t* total) {
  const std::lock_guard lock(mutex_);
  if (queue_.empty() || control_.Cancelled()) {
    running_ = false;
    return false;
  }
  *source = queue_.front();
  *index = runDone_;
  *total = runDone_ + static_cast<std::int32_t>(queue_.size());
  return true;
}

void AlbumCopyWorker::Run() {
  std::string source;
  std::int32_t index = 0;
  std::int32_t total = 0;
  bool failed = false;
  while (!failed && NextSource(&source, &index, &total)) {
    const std::int32_t totalSteps = total * kStepsPerFile;
    std::int32_t lastStep = -1;
    // Halfway through the third of five files the step is 2 * 10 + 5 = 25 of 50; a step equal to
    // the last one is not sent again.
    const auto report = [&](std::uint64_t done, std::uint64_t whole) {
      const std::int32_t step =
          index * kStepsPerFile +
          (whole == 0 ? 0 : static_cast<std::int32_t>(done * kStepsPerFile / whole));
      if (step == lastStep || !sink_.progress) return;
      lastStep = step;
      sink_.progress(step, totalSteps);
    };
    report(0, 0);
    std::string copy;
    const Status status = CopyFileIntoFolder(source, folder_, control_, &copy, report);
    if (status.Code() == StatusCode::Cancelled) break;  // the file stays queued
    failed = !status.IsOk();
    {
      const std::lock_guard lock(mutex_);
      // Only the worker removes entries and Add only appends, so the source is still there to be
      // found.
      queue_.erase(std::find(queue_.begin(), queue_.end(), source));
      outcomes_.push_back({source, failed ? std::string() : copy, status});
      ++runDone_;
      // A failure ends the loop without another NextSource, so running_ has to be cleared here for
      // the next Add to start a run.
      if (failed) running_ = false;
    }
    if (sink_.outcome) sink_.outcome();
  }
  if (!control_.Cancelled() && sink_.ended) sink_.ended();
}

}  // namespace vq
