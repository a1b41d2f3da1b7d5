#pragma once
// The light table's worker threads as the window owns them: the thumbnail reader, whose
// events become posted notices. The owner stops and joins every worker before its panes go.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "lighttable/thumbnail_reader.h"

namespace vq {

class LightTableWorkers {
 public:
  LightTableWorkers();
  ~LightTableWorkers();  // stops and joins every worker
  LightTableWorkers(const LightTableWorkers&) = delete;
  LightTableWorkers& operator=(const LightTableWorkers&) = delete;

  // Reads the thumbnails of `jobs`; ThumbnailReady notices carry them (with the returned run
  // number), Message notices the progress with `status` on the status line, ReaderEnded the
  // end. A run in progress is stopped first.
  std::uint64_t StartThumbnailReader(std::vector<ThumbnailJob> jobs,
                                     const ThumbnailReaderSettings& settings,
                                     const std::string& status);
  void SetVisibleItems(std::span<const std::size_t> items) { reader_.SetVisible(items); }
  void StopThumbnailReader() { reader_.Stop(); }
  [[nodiscard]] bool ThumbnailReaderRunning() const { return reader_.Running(); }
  // Holds every worker between items (while an album is exported or a drag runs).
  void SuspendWorkers() { reader_.Pause(); }
  void ResumeWorkers() { reader_.Resume(); }

 private:
  void OnReaderEvent(ThumbnailReaderEvent&& event);

  std::string status_;
  std::int32_t lastFiftieth_ = -1;
  ThumbnailReader reader_;  // last: its threads end before the members above go
};

}  // namespace vq
