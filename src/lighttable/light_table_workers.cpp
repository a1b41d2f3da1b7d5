#include "lighttable/light_table_workers.h"

#include "lighttable/light_table_notices.h"

namespace vq {

LightTableWorkers::LightTableWorkers()
    : reader_([this](ThumbnailReaderEvent&& event) { OnReaderEvent(std::move(event)); }) {}

LightTableWorkers::~LightTableWorkers() { reader_.Stop(); }

std::uint64_t LightTableWorkers::StartThumbnailReader(std::vector<ThumbnailJob> jobs,
                                                      const ThumbnailReaderSettings& settings,
                                                      const std::string& status) {
  reader_.Stop();  // the sink's state below is the next run's only once the last one ended
  status_ = status;
  lastFiftieth_ = -1;
  return reader_.Start(std::move(jobs), settings);
}

// Runs on the reader's threads, one call at a time.
void LightTableWorkers::OnReaderEvent(ThumbnailReaderEvent&& event) {
  using Kind = ThumbnailReaderEvent::Kind;
  if (event.kind == Kind::Finished) {
    PostLightTableMessage({}, 0, 0);
    if (!event.cancelled) {
      auto ended = std::make_unique<ReaderEndedRecord>();
      ended->run = event.run;
      (void)PostLightTableNotice(LightTableNotice::ReaderEnded, std::move(ended));
    }
    return;
  }
  if (event.kind == Kind::Thumbnail) {
    auto ready = std::make_unique<ThumbnailReadyRecord>();
    ready->run = event.run;
    ready->item = event.item;
    ready->path = std::move(event.path);
    ready->quick = event.quick;
    ready->failed = event.failed;
    ready->thumbnail = std::move(event.thumbnail);
    (void)PostLightTableNotice(LightTableNotice::ThumbnailReady, std::move(ready));
  }
  // The progress bar moves only when a fiftieth of the run is done.
  const auto fiftieth =
      event.total == 0 ? 0 : static_cast<std::int32_t>(event.done * 50 / event.total);
  if (fiftieth != lastFiftieth_) {
    lastFiftieth_ = fiftieth;
    PostLightTableMessage(status_, static_cast<std::int32_t>(event.total),
                          static_cast<std::int32_t>(event.done));
  }
}

}  // namespace vq
