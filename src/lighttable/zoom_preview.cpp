/*
 * Decodes an image into a zoom preview, held in memory or in a pair of spill files, and serves
 * previews from a small list filled by worker threads. BuildZoomPreview picks the size, then
 * either draws into memory and orients the pixels at once, or writes the rows to disk unoriented
 * and leaves the turning to ReadZoomRect and ReadZoomReduced. In ZoomPreviewCache, callers put
 * requests in the list and the workers take the first one not yet started. One mutex covers the
 * list and one condition variable announces every change, so whoever waits looks its entry up
 * again after waking.
 */
#include "lighttable/zoom_preview.h"

#include <algorithm>
#include <filesystem>
#include <new>
#include <utility>

#include "core/callback_guard.h"
#include "formats/image_reader.h"
#include "formats/image_reader_factory.h"

namespace vq {
namespace {

// Past this a preview would not fit the address space of the 32-bit build.
constexpr std::uint64_t kMaxPreviewPixels = std::uint64_t{1} << 27;

}  // namespace

PixelSize ZoomPreviewSize(PixelSize image, PixelSize screen, bool turned, bool fullSize) {
  // The size is worked out for the image as it lies, so for a turned one the screen is turned
  // instead. An image of 4000 by 3000 on a 1920 by 1080 screen is fitted into 1080 by 1920, giving
  // 1080 by 810, which shows as 810 by 1080.
  if (turned) std::swap(screen.width, screen.height);
  // A screen without area sets no limit, and an image that already fits is not enlarged.
  if (fullSize || screen.width <= 0 || screen.height <= 0 ||
      (image.width <= screen.width && image.height <= screen.height)) {
    return image;
  }
  return FitSizeInRect(image, screen);
}

// The turn picks the source pixel and the mirroring picks where it lands, so mirroring acts on the
// turned image. With a source 3 wide and 2 high, turned only, output (0, 0) takes source (0, 1),
// the lower left corner.
ThumbnailPixels OrientPixels(const ThumbnailPixels& source, OrientationFlags flags) {
  if (!flags.turn && !flags.mirrorHorizontal && !flags.mirrorVertical) return source;
  ThumbnailPixels out;
  out.width = flags.turn ? source.height : source.width;
  out.height = flags.turn ? source.width : source.height;
  out.pixels.resize(source.pixels.size());
  const auto w = static_cast<std::size_t>(out.width);
  const auto h = static_cast<std::size_t>(out.height);
  for (std::size_t y = 0; y < h; ++y) {
    const std::size_t ty = flags.mirrorVertical ? h - 1 - y : y;
    std::uint32_t* row = out.pixels.data() + ty * w;
    for (std::size_t x = 0; x < w; ++x) {
      // A clockwise quarter turn takes output (x, y) from source (y, height - 1 - x).
      const std::size_t sx = flags.turn ? y : x;
      const std::size_t sy = flags.turn ? static_cast<std::size_t>(source.height) - 1 - x : y;
      const std::size_t tx = flags.mirrorHorizontal ? w - 1 - x : x;
      row[tx] = source.pixels[sy * static_cast<std::size_t>(source.width) + sx];
    }
  }
  return out;
}

namespace {

// The rows drawn straight into the spill files, which the preview then holds until it goes.
bool BuildIntoFile(ImageReader& reader, PixelSize size, const ZoomSpill& spill,
                   ZoomPreview& preview, const ZoomProgress& progress) {
  bool idle = false;
  // The exchange tests and claims the flag in one step, as two workers can get here together. The
  // loser fails its build and does not wait.
  if (!spill.taken->compare_exchange_strong(idle, true)) return false;  // another holds them
  // A copy of the shared pointer goes into the deleter below, so the flag can still be cleared if
  // the preview outlives the ZoomSpill.
  const std::shared_ptr<std::atomic<bool>> taken = spill.taken;
  bool built = false;
  {
    // The block destroys the writer before the same paths are opened for reading or given back to
    // other builds.
    ZoomFileWriter writer(spill.paths, size);
    built = writer.IsOpen() &&
            reader.DrawThumbnailRows(
                size.width, size.height,
                [&](int y, std::span<const std::uint8_t> row) { return writer.WriteRow(y, row); },
                progress) &&
            writer.Finish();
  }
  if (!built) {
    *taken = false;
    return false;
  }
  // The deleter removes the files first and clears the flag second; the other way round, a new
  // build could claim the paths and lose its files to this removal.
  preview.file = std::shared_ptr<const ZoomPreviewFile>(new ZoomPreviewFile(spill.paths, size),
                                                        [taken](const ZoomPreviewFile* file) {
                                                          delete file;  // removes the files
                                                          *taken = false;
                                                        });
  return true;
}

// The rectangle of the stored rows that shows as `shown` once turned and mirrored.
IntRect StoredRect(IntRect shown, PixelSize shownSize, OrientationFlags flags) {
  // Undoes OrientPixels in reverse order: first the mirroring, then the turn. For rows stored at
  // 300 by 200 and shown turned at 200 by 300, the shown rectangle {0, 0, 50, 40} comes from the
  // stored {0, 150, 40, 200}.
  if (flags.mirrorHorizontal)
    shown = {shownSize.width - shown.right, shown.top, shownSize.width - shown.left, shown.bottom};
  if (flags.mirrorVertical)
    shown = {shown.left, shownSize.height - shown.bottom, shown.right,
             shownSize.height - shown.top};
  if (!flags.turn) return shown;
  // A clockwise quarter turn shows at (x, y) the stored (y, stored height - 1 - x).
  return {shown.top, shownSize.width - shown.right, shown.bottom, shownSize.width - shown.left};
}

// A rectangle wholly outside comes back with its edges crossed, which the caller tests for: left
// 900 and right 1000 cut to a width of 800 give left 900 and right 800.
IntRect Cut(IntRect rect, PixelSize size) {
  return {std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, size.width),
          std::min(rect.bottom, size.height)};
}

}  // namespace

PixelSize ShownZoomSize(const ZoomPreview& preview) {
  // Pixels in memory are already turned, so their own sides are the shown ones; the file keeps the
  // image as it lies and needs the swap.
  if (!preview.file) return {preview.pixels.width, preview.pixels.height};
  const PixelSize stored = preview.file->Size();
  return preview.request.orientation.turn ? PixelSize{stored.height, stored.width} : stored;
}

ThumbnailPixels ReadZoomRect(const ZoomPreview& preview, IntRect rect) {
  const PixelSize shown = ShownZoomSize(preview);
  rect = Cut(rect, shown);
  if (rect.left >= rect.right || rect.top >= rect.bottom) return {};
  if (preview.file) {
    const OrientationFlags flags = preview.request.orientation;
    std::optional<ThumbnailPixels> stored = preview.file->ReadRect(StoredRect(rect, shown, flags));
    // Only the block that was read is turned and mirrored. A failed read gives an empty result,
    // the same as a rectangle outside the image.
    return stored ? OrientPixels(*stored, flags) : ThumbnailPixels{};
  }
  ThumbnailPixels out;
  out.width = rect.right - rect.left;
  out.height = rect.bottom - rect.top;
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = rect.top; y < rect.bottom; ++y) {
    const auto row = preview.pixels.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shown.width;
    out.pixels.insert(out.pixels.end(), row + rect.left, row + rect.right);
  }
  return out;
}

ThumbnailPixels ReadZoomReduced(const ZoomPreview& preview, int step) {
  step = std::max(step, 1);
  if (preview.file) {
    std::optional<ThumbnailPixels> stored = preview.file->ReadReduced(step);
    return stored ? OrientPixels(*stored, preview.request.orientation) : ThumbnailPixels{};
  }
  const ThumbnailPixels& p = preview.pixels;
  if (step == 1) return p;
  ThumbnailPixels out;
  // Rounded up to match the loops below: a width of 10 with step 4 takes columns 0, 4 and 8, which
  // is (10 + 3) / 4 = 3.
  out.width = (p.width + step - 1) / step;
  out.height = (p.height + step - 1) / step;
  out.pixels.reserve(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int y = 0; y < p.height; y += step) {
    for (int x = 0; x < p.width; x += step)
      out.pixels.push_back(p.pixels[static_cast<std::size_t>(y) * p.width + x]);
  }
  return out;
}

bool BuildZoomPreview(const ZoomRequest& request, ZoomPreview& preview,
                      const ZoomProgress& progress, const ZoomSpill* spill) {
  // Clears what an earlier build left, so a return of false leaves neither pixels nor a file in
  // the preview.
  preview = {};
  preview.request = request;
  const std::unique_ptr<ImageReader> reader =
      OpenImageFile(std::filesystem::path(request.path)).ValueOr(nullptr);
  ImageInfo info;
  if (!IsReaderOpen(reader.get()) || !reader->ReadInfo(info).IsOk() || info.width == 0 ||
      info.height == 0) {
    return false;
  }
  // Capped at 2^30 so that the unsigned sizes stay positive as signed 32-bit numbers.
  const PixelSize own{static_cast<std::int32_t>(std::min<std::uint32_t>(info.width, 1u << 30)),
                      static_cast<std::int32_t>(std::min<std::uint32_t>(info.height, 1u << 30))};
  preview.imageSize = SquarePixelSize(own, info.xResolution, info.yResolution);
  const PixelSize size = ZoomPreviewSize(preview.imageSize, request.screen,
                                         request.orientation.turn, request.fullSize);
  if (size.width <= 0 || size.height <= 0) return false;
  const std::uint64_t count =
      static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height);
  reader->SetToneGamma(1.0);
  // Memory holds the preview where it can, else the file.
  bool inMemory = count <= (spill ? spill->memoryPixels : kMaxPreviewPixels);
  ThumbnailPixels drawn;
  drawn.width = size.width;
  drawn.height = size.height;
  try {
    // A pixel takes four bytes, so the usual limit of 2^27 pixels means a buffer of 512 MiB.
    // Failing to get it is no error yet: the spill files are tried next.
    if (inMemory) drawn.pixels.resize(static_cast<std::size_t>(count));
  } catch (const std::bad_alloc&) {
    inMemory = false;
  }
  if (!inMemory) {
    // Without a spill, an image over the limit and a failed allocation both end the build here.
    if (spill == nullptr || !BuildIntoFile(*reader, size, *spill, preview, progress)) return false;
    preview.fullSize = size == preview.imageSize;
    return true;
  }
  if (!reader->DrawThumbnail(reinterpret_cast<std::uint8_t*>(drawn.pixels.data()), size.width,
                             size.height, size.width * 4, progress)) {
    return false;
  }
  // Clears the top byte, so the pixels are 0x00RRGGBB whatever the reader put there.
  for (std::uint32_t& pixel : drawn.pixels) pixel &= 0x00ffffffu;
  // Compared before orienting, while both sizes still describe the unturned image.
  preview.fullSize = size == preview.imageSize;
  preview.pixels = OrientPixels(drawn, request.orientation);
  return true;
}

std::size_t NeighbourIndex(std::size_t current, std::size_t count, bool forward) {
  // With three images, forward from 2 gives 0 and back from 0 gives 2. An index past the end leads
  // to the first image going forward and to the last going back.
  if (count == 0) return 0;
  if (forward) return current + 1 >= count ? 0 : current + 1;
  return current == 0 || current > count ? count - 1 : current - 1;
}

std::vector<ZoomRequest> NeighbourRequests(const std::vector<ZoomImage>& images,
                                           std::size_t current, PixelSize screen, bool fullSize) {
  std::vector<ZoomRequest> requests;
  if (current >= images.size()) return requests;
  const std::size_t next = NeighbourIndex(current, images.size(), true);
  const std::size_t order[] = {current, next, NeighbourIndex(current, images.size(), false),
                               NeighbourIndex(next, images.size(), true)};
  for (const std::size_t index : order) {
    ZoomRequest request{images[index].path, images[index].orientation, screen, fullSize};
    // Short lists wrap onto themselves: with two images and the first shown, the order is 0, 1, 1,
    // 0 and only two requests remain.
    if (std::find(requests.begin(), requests.end(), request) == requests.end()) {
      requests.push_back(std::move(request));
    }
  }
  return requests;
}

ZoomPreviewCache::ZoomPreviewCache(ZoomBuilder builder, const std::filesystem::path& spillFolder) {
  if (!spillFolder.empty()) {
    spill_ = ZoomSpill{ZoomFilePathsIn(spillFolder)};
    RemoveZoomFiles(spill_->paths);  // left by a run that ended without tidying
  }
  // The default builder reads spill_ through this, which stays valid because the cache cannot be
  // copied and Stop joins the threads before the members go.
  builder_ =
      builder ? std::move(builder)
              : ZoomBuilder([this](const ZoomRequest& request, ZoomPreview& preview,
                                   const ZoomProgress& progress) {
                  return BuildZoomPreview(request, preview, progress, spill_ ? &*spill_ : nullptr);
                });
  constexpr int kBuilders = 2;
  // The threads start last, since Work uses the builder and the spill at once.
  for (int i = 0; i < kBuilders; ++i) {
    threads_.emplace_back([this] { GuardCallback("ZoomPreviewCache", [this] { Work(); }); });
  }
}

ZoomPreviewCache::~ZoomPreviewCache() { Stop(); }

void ZoomPreviewCache::Stop() {
  {
    const std::lock_guard lock(mutex_);
    // Set under the mutex, so a worker between testing stop_ and starting to wait cannot miss the
    // wake-up. Work tests stop_ between builds only, so the join lasts until a running build ends.
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& thread : threads_) {
    // The test lets the destructor call Stop again after an explicit call.
    if (thread.joinable()) thread.join();
  }
}

// The caller must hold mutex_. The pointer is good only until entries_ changes, so it must not be
// used after the lock has been released.
ZoomPreviewCache::Entry* ZoomPreviewCache::Find(const ZoomRequest& request) {
  const auto found = std::find_if(entries_.begin(), entries_.end(),
                                  [&](const Entry& e) { return e.request == request; });
  return found == entries_.end() ? nullptr : &*found;
}

void ZoomPreviewCache::Want(std::vector<ZoomRequest> requests) {
  {
    const std::lock_guard lock(mutex_);
    std::vector<Entry> kept;
    kept.reserve(requests.size());
    for (ZoomRequest& request : requests) {
      // An entry still wanted moves over with its state: a finished preview is not built again,
      // and one being built is not picked by a second worker.
      if (Entry* old = Find(request)) {
        kept.push_back(std::move(*old));
      } else {
        kept.push_back({std::move(request), nullptr, false, false});
      }
    }
    // Dropping an entry gives up only the cache's share of its preview; callers holding the
    // pointer keep the pixels or files alive.
    entries_ = std::move(kept);
  }
  changed_.notify_all();
}

std::shared_ptr<const ZoomPreview> ZoomPreviewCache::Get(const ZoomRequest& request, bool wait) {
  std::unique_lock lock(mutex_);
  for (;;) {
    const Entry* entry = Find(request);
    if (entry == nullptr && wait && !stop_) {
      // Put in front, so it is the next one a free worker takes. The loop then finds the new entry
      // and waits on it.
      entries_.insert(entries_.begin(), {request, nullptr, false, false});
      changed_.notify_all();
      continue;
    }
    // A failed build is done with a null preview, so its waiters return too. After Stop nobody
    // would finish the entry, so waiting ends with whatever is there.
    if (entry == nullptr || entry->done || !wait || stop_) {
      return entry != nullptr ? entry->preview : nullptr;
    }
    changed_.wait(lock);
  }
}

std::shared_ptr<const ZoomPreview> ZoomPreviewCache::Peek(const ZoomRequest& request) {
  constexpr std::size_t kKeptPreviews = 4;
  {
    const std::lock_guard lock(mutex_);
    if (const Entry* entry = Find(request)) return entry->preview;
    entries_.insert(entries_.begin(), {request, nullptr, false, false});
    // Cuts from the back: with four entries kept and a new one in front, the fifth goes, even if
    // it is being built.
    if (entries_.size() > kKeptPreviews) entries_.resize(kKeptPreviews);
  }
  changed_.notify_all();
  return nullptr;
}

std::shared_ptr<const ZoomPreview> ZoomPreviewCache::Await(
    const ZoomRequest& request, const std::function<void(int)>& percent) {
  std::unique_lock lock(mutex_);
  int told = -1;
  for (;;) {
    const Entry* entry = Find(request);
    if (entry == nullptr && !stop_) {
      entries_.insert(entries_.begin(), {request, nullptr, false, false});
      changed_.notify_all();
      continue;
    }
    if (entry == nullptr || entry->done || stop_)
      return entry != nullptr ? entry->preview : nullptr;
    // Since told starts at -1, the caller hears 0 first. The lock is released during the call so
    // that slow work there does not hold up the builders, and the entry is looked up again
    // afterwards because the list may have changed.
    if (entry->percent != told && percent) {
      told = entry->percent;
      lock.unlock();
      percent(told);
      lock.lock();
      continue;
    }
    changed_.wait(lock);
  }
}

void ZoomPreviewCache::Work() {
  std::unique_lock lock(mutex_);
  while (!stop_) {
    // The order of the list is the priority. Marking the entry as building under the same lock
    // sends the other worker to the next one.
    const auto next = std::find_if(entries_.begin(), entries_.end(),
                                   [](const Entry& e) { return !e.done && !e.building; });
    if (next == entries_.end()) {
      changed_.wait(lock);
      continue;
    }
    next->building = true;
    // Copied because Want or Peek may rearrange or drop the entry while the lock is released.
    const ZoomRequest request = next->request;
    lock.unlock();
    auto preview = std::make_shared<ZoomPreview>();
    // Waiters hear of each new whole percent.
    int lastPercent = 0;
    const ZoomProgress progress = [&](int done, int total) {
      // The product is 64-bit, as 100 times a large row count could overflow an int.
      const int percent = total > 0 ? static_cast<int>(100LL * done / total) : 0;
      if (percent == lastPercent) return;
      lastPercent = percent;
      // The builder runs without the lock, so progress takes it here; calling this with mutex_
      // held would deadlock.
      const std::lock_guard relock(mutex_);
      if (Entry* entry = Find(request)) entry->percent = percent;
      changed_.notify_all();
    };
    // A build that throws (no memory for the picture, say) counts as failed: the thread
    // goes on, and whoever waits for the picture is told.
    bool built = false;
    GuardCallback("ZoomPreviewBuild", [&] { built = builder_(request, *preview, progress); });
    lock.lock();
    // The list may have changed meanwhile: the result goes where its request still is.
    if (Entry* entry = Find(request)) {
      // Marked done on failure as well, with the preview left null, so the request is not tried
      // again while it stays in the list.
      entry->done = true;
      entry->building = false;
      if (built) entry->preview = std::move(preview);
    }
    changed_.notify_all();
  }
}

}  // namespace vq
