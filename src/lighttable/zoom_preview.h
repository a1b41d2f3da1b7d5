#pragma once
// The zoom preview: the whole image as 8-bit pixels at the size it is looked at full screen
// (reduced in the decoder to what covers the screen, or at its full size when asked), turned
// and mirrored as the light table shows it. And its builder, which keeps the previews of the
// shown image and its neighbours ready on its own thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_orientation.h"
#include "lighttable/zoom_preview_file.h"

namespace vq {

struct ZoomRequest {
  std::string path;
  OrientationFlags orientation;  // the shown item's: applied to the pixels
  PixelSize screen{1024, 768};   // what the preview must cover
  bool fullSize = false;         // never reduced
  friend bool operator==(const ZoomRequest&, const ZoomRequest&) = default;
};

struct ZoomPreview {
  ZoomRequest request;
  ThumbnailPixels pixels;  // top-down 0x00RRGGBB, already oriented; empty when in the file
  PixelSize imageSize;     // the image's own size with its pixels squared
  bool fullSize = false;   // the pixels hold the image at its full size
  // Where memory could not hold the pixels: their rows on disk, as the image lies (turned
  // and mirrored as the request says when they are read).
  std::shared_ptr<const ZoomPreviewFile> file;
};

// The size of the preview as it shows, turned as its request says.
[[nodiscard]] PixelSize ShownZoomSize(const ZoomPreview& preview);
// The part of the shown preview inside `rect` (cut to it) at 1:1; empty when none.
[[nodiscard]] ThumbnailPixels ReadZoomRect(const ZoomPreview& preview, IntRect rect);
// The whole shown preview, every `step`-th pixel of every `step`-th row.
[[nodiscard]] ThumbnailPixels ReadZoomReduced(const ZoomPreview& preview, int step);

// Where a build keeps the preview on disk when memory cannot hold it: the one pair of
// files, taken by one preview at a time.
struct ZoomSpill {
  ZoomFilePaths paths;
  std::uint64_t memoryPixels = std::uint64_t{1} << 27;  // larger previews go to the file
  std::shared_ptr<std::atomic<bool>> taken = std::make_shared<std::atomic<bool>>(false);
};

// The size the image is kept at: its own, or fitted into the screen (turned for a turned
// image) when larger and not asked at full size.
[[nodiscard]] PixelSize ZoomPreviewSize(PixelSize image, PixelSize screen, bool turned,
                                        bool fullSize);
// The pixels turned a quarter clockwise, then mirrored, as the flags say.
[[nodiscard]] ThumbnailPixels OrientPixels(const ThumbnailPixels& source, OrientationFlags flags);
// Hears (rows read, rows) while a preview is read.
using ZoomProgress = std::function<void(int, int)>;
// The image read into its zoom preview; false when it cannot be opened or decoded.
[[nodiscard]] bool BuildZoomPreview(const ZoomRequest& request, ZoomPreview& preview,
                                    const ZoomProgress& progress = {},
                                    const ZoomSpill* spill = nullptr);

// Stepping through the images of a pane full screen: the index after or before `current`,
// wrapping at the ends.
[[nodiscard]] std::size_t NeighbourIndex(std::size_t current, std::size_t count, bool forward);
// What the full-screen view wants built: the shown image first, then the next, the previous
// and the one after the next (fewer when the pane holds fewer), each for its orientation.
struct ZoomImage {
  std::string path;
  OrientationFlags orientation;
};
[[nodiscard]] std::vector<ZoomRequest> NeighbourRequests(const std::vector<ZoomImage>& images,
                                                         std::size_t current, PixelSize screen,
                                                         bool fullSize);

using ZoomBuilder = std::function<bool(const ZoomRequest&, ZoomPreview&, const ZoomProgress&)>;

// Builds the previews asked for, the first first, on two threads of its own (so the one after
// the next is under way while the next is read), and keeps those still wanted. A preview that
// failed is kept as failed, so nobody waits for it again.
class ZoomPreviewCache {
 public:
  // Without a builder, the images are read by BuildZoomPreview, kept on disk in the folder's
  // zoom preview files where memory cannot hold them (no folder: such a build fails).
  explicit ZoomPreviewCache(ZoomBuilder builder = {},
                            const std::filesystem::path& spillFolder = {});
  ~ZoomPreviewCache();  // stops and joins
  ZoomPreviewCache(const ZoomPreviewCache&) = delete;
  ZoomPreviewCache& operator=(const ZoomPreviewCache&) = delete;

  // The previews wanted from now on, most urgent first; others are dropped.
  void Want(std::vector<ZoomRequest> requests);
  // The preview of the request: null when it failed, or (without `wait`) is not ready.
  [[nodiscard]] std::shared_ptr<const ZoomPreview> Get(const ZoomRequest& request, bool wait);
  // The preview of the request when it is built; otherwise null, and the request is built
  // next (what is wanted besides stays, the oldest of the last asked for going past a few).
  [[nodiscard]] std::shared_ptr<const ZoomPreview> Peek(const ZoomRequest& request);
  // As Get with `wait`; meanwhile `percent` hears how far the build has come (0 to 100) each
  // time that changes, on the caller's thread.
  [[nodiscard]] std::shared_ptr<const ZoomPreview> Await(const ZoomRequest& request,
                                                         const std::function<void(int)>& percent);
  // Ends the threads; nothing more is built.
  void Stop();

 private:
  struct Entry {
    ZoomRequest request;
    std::shared_ptr<const ZoomPreview> preview;  // null while not built, or failed
    bool done = false;
    bool building = false;
    int percent = 0;  // of the build under way
  };
  void Work();
  [[nodiscard]] Entry* Find(const ZoomRequest& request);

  std::optional<ZoomSpill> spill_;
  ZoomBuilder builder_;
  std::mutex mutex_;  // guards the members below
  std::condition_variable changed_;
  std::vector<Entry> entries_;  // in the order wanted
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vq
