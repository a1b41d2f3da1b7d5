#pragma once
// The thumbnail reader of the light table: fills the thumbnails of a pane's items on worker
// threads. It never touches a pane or an item: every result goes to the sink (which posts it
// to the window) in the order the items were taken up. Items visible in the pane come first,
// and may be changed while it runs; each item is first looked up in the folder's cache (and
// else shown by the preview its file embeds) before its image is decoded; several images
// decode in parallel; the cache is committed once per run.
// Cancel and pause take effect between items.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/status.h"
#include "lighttable/thumbnail_render.h"

namespace vq {

struct ThumbnailJob {
  std::size_t item = 0;  // the caller's index of the item
  std::string path;
  bool visible = false;
};

struct ThumbnailReaderSettings {
  PixelSize box{128, 128};      // the item's thumbnail box
  PixelSize minimum{512, 512};  // rendered and stored at least at this size
  unsigned decoders = 0;        // parallel decoders; 0: as many as the machine offers, up to 16
  bool storeInCache = true;     // false on read-only media: thumbnails are only shown
};

struct ThumbnailReaderEvent {
  enum class Kind : std::uint8_t { Progress, Thumbnail, Finished };
  Kind kind = Kind::Progress;
  std::uint64_t run = 0;  // the run it belongs to: results of an older run are stale
  std::size_t item = 0;
  std::string path;     // Thumbnail: the job's file
  bool quick = false;   // Thumbnail: the file's embedded preview; the final one follows
  bool failed = false;  // Thumbnail: the file could not be drawn
  RenderedThumbnail thumbnail;
  std::size_t done = 0;  // Progress and Thumbnail: items finished so far, of `total`
  std::size_t total = 0;
  bool cancelled = false;  // Finished
  // Finished: why the first file of the run that a reader took could not be drawn (the
  // message of that failure); 0 when every such file drew.
  MessageId error = 0;
};
// Called on the reader's threads, one call at a time.
using ThumbnailReaderSink = std::function<void(ThumbnailReaderEvent&&)>;
// The rendering used; RenderThumbnailPixels unless a caller gives another.
using ThumbnailRenderer = std::function<bool(const ThumbnailRequest&, RenderedThumbnail&)>;

class ThumbnailReader {
 public:
  explicit ThumbnailReader(ThumbnailReaderSink sink, ThumbnailRenderer renderer = {});
  ~ThumbnailReader();  // cancels and joins
  ThumbnailReader(const ThumbnailReader&) = delete;
  ThumbnailReader& operator=(const ThumbnailReader&) = delete;

  // Stops a run in progress (its in-flight decodes end first) and starts reading `jobs`;
  // returns the new run's number. An empty list ends at once with Finished.
  std::uint64_t Start(std::vector<ThumbnailJob> jobs, const ThumbnailReaderSettings& settings);
  // The items now visible go first among those not yet taken up.
  void SetVisible(std::span<const std::size_t> visibleItems);
  // Cancels and waits for the threads to end; no event follows the Finished of the run.
  void Stop();
  void Pause();
  void Resume();
  [[nodiscard]] bool Running() const { return running_.load(); }

 private:
  struct Taken {
    ThumbnailJob job;
    std::uint64_t sequence = 0;
    bool fromCache = false;  // the first look: the cache or the file's embedded preview
    bool visible = false;
  };
  void Coordinate(std::uint64_t run, ThumbnailReaderSettings settings);
  void Work(std::uint64_t run, const ThumbnailReaderSettings& settings);
  [[nodiscard]] bool Take(Taken& taken);
  // Results are handed on in the order of their sequence; an empty one only keeps the order.
  void Deliver(std::uint64_t sequence, std::optional<ThumbnailReaderEvent> event);
  [[nodiscard]] bool WaitWhilePaused();

  ThumbnailReaderSink sink_;
  ThumbnailRenderer renderer_;
  std::thread coordinator_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancel_{false};
  std::uint64_t run_ = 0;

  std::mutex mutex_;                 // guards the members up to the next lock
  std::condition_variable resumed_;  // a resume, a cancel, or the end of a look-up
  bool paused_ = false;
  std::vector<ThumbnailJob> pending_;  // not looked up in the cache yet, in item order
  std::vector<ThumbnailJob> misses_;   // no cache row: to be decoded
  std::vector<std::size_t> visible_;   // sorted; once given, it replaces the jobs' own flags
  bool visibleGiven_ = false;
  std::size_t lookups_ = 0;        // cache look-ups under way
  std::size_t visibleInHand_ = 0;  // visible items being looked up or decoded
  std::uint64_t nextSequence_ = 0;

  std::mutex sinkMutex_;  // guards the delivery below and the calls of the sink
  std::uint64_t nextDelivered_ = 0;
  std::map<std::uint64_t, std::optional<ThumbnailReaderEvent>> waiting_;  // out of order
  std::size_t done_ = 0;
  std::size_t total_ = 0;
  MessageId error_ = 0;  // the run's first failure, in delivery order
};

}  // namespace vq
