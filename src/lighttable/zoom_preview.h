#pragma once
// The zoom preview: the whole image as 8-bit pixels at the size it is looked at full screen
// (reduced in the decoder to what covers the screen, or at its full size when asked), turned
// and mirrored as the light table shows it. And its builder, which keeps the previews of the
// shown image and its neighbours ready on its own thread.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "lighttable/thumbnail_cache.h"
#include "lighttable/thumbnail_orientation.h"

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
  ThumbnailPixels pixels;  // top-down 0x00RRGGBB, already oriented
  PixelSize imageSize;     // the image's own size with its pixels squared
  bool fullSize = false;   // the pixels hold the image at its full size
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
                                    const ZoomProgress& progress = {});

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
  explicit ZoomPreviewCache(ZoomBuilder builder = {});
  ~ZoomPreviewCache();  // stops and joins
  ZoomPreviewCache(const ZoomPreviewCache&) = delete;
  ZoomPreviewCache& operator=(const ZoomPreviewCache&) = delete;

  // The previews wanted from now on, most urgent first; others are dropped.
  void Want(std::vector<ZoomRequest> requests);
  // The preview of the request: null when it failed, or (without `wait`) is not ready.
  [[nodiscard]] std::shared_ptr<const ZoomPreview> Get(const ZoomRequest& request, bool wait);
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

  ZoomBuilder builder_;
  std::mutex mutex_;  // guards the members below
  std::condition_variable changed_;
  std::vector<Entry> entries_;  // in the order wanted
  bool stop_ = false;
  std::vector<std::thread> threads_;
};

}  // namespace vq
