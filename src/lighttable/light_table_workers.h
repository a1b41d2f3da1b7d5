#pragma once
// The light table's worker threads as the window owns them: the thumbnail reader and the
// album copy workers, whose events become posted notices. The owner stops and joins every
// worker before its panes go.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "lighttable/album_copy.h"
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
  void StopThumbnailReader() { reader_.Stop(); }
  [[nodiscard]] bool ThumbnailReaderRunning() const { return reader_.Running(); }
  // Holds every worker between items (while an album is exported or a drag runs).
  void SuspendWorkers();
  void ResumeWorkers();

  // Queues files for copying into the album's folder on the album's worker, made when it has
  // none. FilesCopied notices say when copies wait in the worker, CopyThreadEnded its end;
  // Message notices carry the progress with `status`.
  void StartAlbumCopyThread(const std::string& albumName, const std::string& folder,
                            const std::vector<std::string>& sources, const std::string& status);
  // The album's worker, or null.
  [[nodiscard]] AlbumCopyWorker* FindCopyThread(const std::string& albumName) const;
  // The album's worker handed to the caller (to stop and take its last copies); null when none.
  [[nodiscard]] std::unique_ptr<AlbumCopyWorker> TakeCopyThread(const std::string& albumName);
  [[nodiscard]] std::vector<std::unique_ptr<AlbumCopyWorker>> TakeCopyThreads();

 private:
  void OnReaderEvent(ThumbnailReaderEvent&& event);

  std::string status_;
  std::int32_t lastFiftieth_ = -1;
  std::vector<std::unique_ptr<AlbumCopyWorker>> copies_;
  ThumbnailReader reader_;  // last: its threads end before the members above go
};

}  // namespace vq
