/*
 * Runs one thumbnail reader and one copy worker per album, and turns what they report into notices
 * and messages posted to the light table. Each notice carries a record that owns its data, so the
 * receiver needs nothing from the worker thread. The copy sinks capture their strings by value,
 * while the reader's callback works on this object's members. Those members are therefore reset
 * only while the reader is stopped.
 */
#include "lighttable/light_table_workers.h"

#include <algorithm>
#include <utility>

#include "lighttable/light_table_notices.h"

namespace vq {

// The callback holds this object's address, so the object must stay in place and outlive the
// reader's threads.
LightTableWorkers::LightTableWorkers()
    : reader_([this](ThumbnailReaderEvent&& event) { OnReaderEvent(std::move(event)); }) {}

// The reader is stopped while the members its callback uses are still alive.
LightTableWorkers::~LightTableWorkers() {
  copies_.clear();
  reader_.Stop();
}

void LightTableWorkers::SuspendWorkers() {
  reader_.Pause();
  for (const auto& copy : copies_) copy->Pause();
}

void LightTableWorkers::ResumeWorkers() {
  for (const auto& copy : copies_) copy->Resume();
  reader_.Resume();
}

void LightTableWorkers::StartAlbumCopyThread(const std::string& albumName,
                                             const std::string& folder,
                                             const std::vector<std::string>& sources,
                                             const std::string& status) {
  // An album has one worker at a time. Later calls for the same album only add sources; the folder
  // and status of the first call stay in force.
  AlbumCopyWorker* worker = FindCopyThread(albumName);
  if (worker == nullptr) {
    AlbumCopySink sink;
    sink.progress = [status](std::int32_t step, std::int32_t totalSteps) {
      // The order changes here: the sink reports step then total, the message takes total then
      // step. Step 3 of 10 is posted as 10, 3.
      PostLightTableMessage(status, totalSteps, step);
    };
    sink.outcome = [albumName] {
      auto record = std::make_unique<AlbumFilesCopiedRecord>();
      record->albumName = albumName;
      (void)PostLightTableNotice(LightTableNotice::AlbumFilesCopied, std::move(record));
    };
    sink.ended = [albumName] {
      // An empty text with zeros clears the status line before the end is announced.
      PostLightTableMessage({}, 0, 0);
      auto record = std::make_unique<CopyThreadEndedRecord>();
      record->albumName = albumName;
      (void)PostLightTableNotice(LightTableNotice::CopyThreadEnded, std::move(record));
    };
    copies_.push_back(std::make_unique<AlbumCopyWorker>(albumName, folder, std::move(sink)));
    worker = copies_.back().get();
  }
  // The worker is already in the list when it gets files, so a notice about them can find it by
  // album name.
  worker->Add(sources);
}

// The list keeps ownership; the pointer is good only until the worker is taken or the list is
// cleared.
AlbumCopyWorker* LightTableWorkers::FindCopyThread(const std::string& albumName) const {
  const auto found = std::find_if(copies_.begin(), copies_.end(),
                                  [&](const auto& copy) { return copy->AlbumName() == albumName; });
  return found == copies_.end() ? nullptr : found->get();
}

std::unique_ptr<AlbumCopyWorker> LightTableWorkers::TakeCopyThread(const std::string& albumName) {
  const auto found = std::find_if(copies_.begin(), copies_.end(),
                                  [&](const auto& copy) { return copy->AlbumName() == albumName; });
  if (found == copies_.end()) return nullptr;
  // Moved out before the erase, which then removes an empty pointer and does not destroy the
  // worker.
  std::unique_ptr<AlbumCopyWorker> taken = std::move(*found);
  copies_.erase(found);
  return taken;
}

std::vector<std::unique_ptr<AlbumCopyWorker>> LightTableWorkers::TakeCopyThreads() {
  return std::exchange(copies_, {});
}

std::uint64_t LightTableWorkers::StartThumbnailReader(std::vector<ThumbnailJob> jobs,
                                                      const ThumbnailReaderSettings& settings,
                                                      const std::string& status) {
  reader_.Stop();  // the sink's state below is the next run's only once the last one ended
  status_ = status;
  // No real fiftieth equals -1, so the first thumbnail of a run posts its progress even at 0.
  lastFiftieth_ = -1;
  return reader_.Start(std::move(jobs), settings);
}

// Runs on the reader's threads, one call at a time.
void LightTableWorkers::OnReaderEvent(ThumbnailReaderEvent&& event) {
  using Kind = ThumbnailReaderEvent::Kind;
  if (event.kind == Kind::Finished) {
    PostLightTableMessage({}, 0, 0);
    // A cancelled run says it ended only to report its failure.
    if (!event.cancelled || event.error != 0) {
      auto ended = std::make_unique<ReaderEndedRecord>();
      ended->run = event.run;
      ended->cancelled = event.cancelled;
      ended->error = event.error;
      (void)PostLightTableNotice(LightTableNotice::ReaderEnded, std::move(ended));
    }
    return;
  }
  if (event.kind == Kind::Thumbnail) {
    auto ready = std::make_unique<ThumbnailReadyRecord>();
    ready->run = event.run;
    ready->item = event.item;
    // Path and thumbnail are moved out of the event; the counts read further down are left intact.
    ready->path = std::move(event.path);
    ready->quick = event.quick;
    ready->failed = event.failed;
    ready->thumbnail = std::move(event.thumbnail);
    (void)PostLightTableNotice(LightTableNotice::ThumbnailReady, std::move(ready));
  }
  // The progress bar moves only when a fiftieth of the run is done.
  const auto fiftieth =
      event.total == 0 ? 0 : static_cast<std::int32_t>(event.done * 50 / event.total);
  // With 200 items, done 4 gives 1 and done 7 still gives 1, so a message goes out every four
  // items. An empty run counts as 0, which avoids dividing by zero.
  if (fiftieth != lastFiftieth_) {
    lastFiftieth_ = fiftieth;
    PostLightTableMessage(status_, static_cast<std::int32_t>(event.total),
                          static_cast<std::int32_t>(event.done));
  }
}

}  // namespace vq
