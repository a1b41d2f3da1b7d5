#pragma once
// Copying dropped files into an album's folder on a worker of the album's own. Each file is
// copied under a free name (a camera raw file's ".thm" companion beside it), written aside
// and checked before it takes its name, so a failure or a cancel leaves the folder as it
// was. The worker never touches a pane: it keeps what it copied for the window to take and
// tells its sink that something is there to take.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/status.h"

namespace vq {

// Cancel and pause, set by the window and obeyed by a copy between two chunks.
class CopyControl {
 public:
  void Cancel();
  [[nodiscard]] bool Cancelled() const;
  void Pause();
  void Resume();
  // Holds the calling worker while paused; false once cancelled.
  [[nodiscard]] bool Proceed();

 private:
  mutable std::mutex mutex_;
  std::condition_variable resumed_;
  bool cancelled_ = false;
  bool paused_ = false;
};

// The ".thm" file beside a ".crw", ".mrw" or ".orf" file, which keeps its preview; nothing
// for other files or when there is none.
[[nodiscard]] std::optional<std::string> ThmCompanionOf(const std::string& path);

// Copies `source` into `folder` (with its trailing separator) under its own name, or a free
// one when that is taken; the copy's path in `copied`. A ".crw", ".mrw" or ".orf" file's
// ".thm" companion follows under a free name when there is one; its failure is not the
// file's. `progress` is told the bytes done and the whole and may stop the copy.
Status CopyFileIntoFolder(const std::string& source, const std::string& folder,
                          CopyControl& control, std::string* copied,
                          const std::function<void(std::uint64_t, std::uint64_t)>& progress = {});

// One file of an album's copy run, as the window takes it.
struct AlbumCopyOutcome {
  std::string source;
  std::string copy;  // empty when the copy failed
  Status status;
};

struct AlbumCopySink {
  // The run's progress in steps: ten for each file, the file's share by its bytes.
  std::function<void(std::int32_t step, std::int32_t totalSteps)> progress;
  // A file was handled: its outcome waits in TakeOutcomes.
  std::function<void()> outcome;
  // The run ended by itself (not cancelled): nothing is left to copy, or a copy failed.
  std::function<void()> ended;
};

// The copy worker of one album. Files added while it runs join its run; a failed copy ends
// the run, and the files not yet copied stay queued until the next Add.
class AlbumCopyWorker {
 public:
  AlbumCopyWorker(std::string albumName, std::string folder, AlbumCopySink sink);
  ~AlbumCopyWorker();  // cancels and joins
  AlbumCopyWorker(const AlbumCopyWorker&) = delete;
  AlbumCopyWorker& operator=(const AlbumCopyWorker&) = delete;

  [[nodiscard]] const std::string& AlbumName() const { return albumName_; }
  // Queues the files (those queued already are not queued twice) and runs.
  void Add(const std::vector<std::string>& sources);
  // Cancels for good (a copy under way ends at its next chunk, leaving nothing) and waits.
  void Stop();
  void Pause() { control_.Pause(); }
  void Resume() { control_.Resume(); }
  [[nodiscard]] bool Running() const;
  // What was copied (or failed) since the last call, in order.
  [[nodiscard]] std::vector<AlbumCopyOutcome> TakeOutcomes();
  // Files still queued.
  [[nodiscard]] std::size_t Queued() const;

 private:
  void Run();
  [[nodiscard]] bool NextSource(std::string* source, std::int32_t* index, std::int32_t* total);

  const std::string albumName_;
  const std::string folder_;
  AlbumCopySink sink_;
  CopyControl control_;
  mutable std::mutex mutex_;  // guards the members below
  std::vector<std::string> queue_;
  std::vector<AlbumCopyOutcome> outcomes_;
  std::int32_t runDone_ = 0;  // files of this run handled so far
  bool running_ = false;
  std::thread thread_;
};

}  // namespace vq
