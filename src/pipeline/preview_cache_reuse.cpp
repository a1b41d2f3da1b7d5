/*
 * Rebuilds preview pixels from cache files and deletes those files. A load opens the cache of the
 * current mode, checks that it fits the source and frame, reads the samples into a local buffer,
 * allocates the store's images, copies the samples in and lets FinishLoadedPreview render them.
 * The loads that fill the store empty it first and again on failure, so a false result leaves no
 * half-filled preview. Deletion builds each file name from the device and mode and passes it to
 * DeleteNamed.
 */
#include "pipeline/preview_cache_reuse.h"

#include <algorithm>
#include <vector>

#include "pipeline/large_preview_cache.h"
#include "pipeline/prescan_cache.h"
#include "pipeline/preview_rendering.h"
#include "pipeline/store_names.h"

namespace vq {

namespace {

// Feeder positions 0 to 9 are covered when the caches of all modes are deleted; a cache written
// for a higher position would need a larger value here.
constexpr int kCachedFrameIndexes = 10;

// A zoom cache serves only while the current frame lies inside the area it shows.
bool ZoomCacheCoversFrame(PreviewContext& preview, const PrescanCacheHeader& header) {
  PreviewEnvironment& env = preview.env;
  if (env.prescanSettings == nullptr || env.currentFrame == nullptr || env.source == nullptr)
    return false;
  // ComputePrescanArea takes the settings by pointer, so it gets a copy and the shared prescan
  // settings stay as they are. The copy carries the cached image's size, because the area has to
  // be worked out for that image and not for the next prescan.
  FrameSettings probe = *env.prescanSettings;
  probe.outputWidth = static_cast<std::uint16_t>(header.width);
  probe.outputHeight = static_cast<std::uint16_t>(header.height);
  const SourceDeviceInfo& device = env.source->DeviceInfo();
  const PrescanAreaDevice areaDevice{env.source->ScanExtent(), &env.source->Steps(),
                                     device.minScalePercent, device.maxScalePercent,
                                     device.scaleStepPercent};
  // The stored area is used without further margins, since it already is the area of the cached
  // image. ZoomFromLargeCache differs: it starts from the bare frame and asks for wide margins.
  ZoomBox box{{}, true};
  ComputePrescanArea(&probe, header.storedArea, ZoomMargins::None, areaDevice, &box);
  const FrameSettings& frame = *env.currentFrame;
  if (!RectDInsideRectD({frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight},
                        box.box)) {
    return false;
  }
  // The zoom box changes only once the cache is accepted; a refused cache leaves the previous box
  // in place. This happens while the header is being opened, before any samples are read.
  env.zoomBox.box = box.box;
  return true;
}

std::optional<PrescanCacheHeader> OpenCacheOfMode(PreviewContext& preview,
                                                  std::filesystem::path* path, bool zoom) {
  const PreviewEnvironment& env = preview.env;
  if (env.source == nullptr) return std::nullopt;
  *path = CurrentPreviewCachePath(preview, zoom);
  const auto time = GetSourceFileTime(env.source->SourcePath());
  if (path->empty() || !time) return std::nullopt;
  // The false selects the 16-bit form, the one whose samples the loads below can read.
  auto header = ReadPrescanCacheHeader(*path, *time, false, zoom);
  // An interrupted prescan's cache is white below its rows: it never stands for a whole one.
  if (header && header->partial) return std::nullopt;
  // The coverage test applies to the zoom cache alone and comes last, because it needs a valid
  // header and updates the zoom box.
  if (header && zoom && !ZoomCacheCoversFrame(preview, *header)) return std::nullopt;
  return header;
}

std::optional<PrescanCacheHeader> OpenCurrentCache(PreviewContext& preview,
                                                   std::filesystem::path* path) {
  return OpenCacheOfMode(preview, path, preview.env.zoomed);
}

// The rendering of a freshly filled preview, unless the caller renders itself.
bool FinishLoadedPreview(PreviewContext& preview) {
  PreviewImageStore& store = preview.store;
  PreviewEnvironment& env = preview.env;
  // The first stage holds the input of the chain. Its samples were just overwritten from outside,
  // so it is marked changed before rendering; otherwise later stages could keep results of the old
  // samples.
  if (PreviewStage* source =
          store.stages.stages.empty() ? nullptr : store.stages.stages.front().get()) {
    source->MarkChanged();
  }
  store.preview16Valid = true;
  // With skipRendering the samples count as valid, but renderImage and displayImage have not been
  // drawn from them yet.
  if (env.skipRendering) return true;
  if (!RenderPreviewImage(preview, store.renderImage)) return false;
  CopyDibPixels(store.renderImage, store.displayImage);
  if (env.recomputeFrames && env.currentFrame) {
    // Only the display copy is darkened, before the frames are recomputed on it; renderImage keeps
    // the plain rendering.
    ShadeWholeDib(store.displayImage, PreviewShade::Dark);
    env.recomputeFrames(*env.currentFrame, true);
  }
  return true;
}

PrescanAreaDevice AreaDeviceOf(const SourceImageState& source) {
  const SourceDeviceInfo& device = source.DeviceInfo();
  return {source.ScanExtent(), &source.Steps(), device.minScalePercent, device.maxScalePercent,
          device.scaleStepPercent};
}

// The large cache of the current mode when it was made as this prescan would make it.
std::optional<LargeCacheHeader> OpenLargeCacheOfMode(const PreviewContext& preview,
                                                     std::filesystem::path* path) {
  const PreviewEnvironment& env = preview.env;
  if (env.source == nullptr || env.options == nullptr) return std::nullopt;
  *path = CurrentLargeCachePath(preview);
  if (path->empty()) return std::nullopt;
  auto header = ReadLargeCacheHeader(*path);
  const bool grey = MonochromePrescan(*env.options) || env.source->Info().planes == 1;
  // The plane count must match what a prescan would produce now. After switching to a monochrome
  // prescan, for example, a cache with 3 planes is refused because 1 is expected. Caches made one
  // pass per colour, and devices working that way, are excluded altogether.
  if (!header || header->planes != (grey ? 1 : 3) || header->onePassPerColour != 0 ||
      env.source->DeviceInfo().onePassPerColour) {
    return std::nullopt;
  }
  return header;
}

RectD FrameArea(const FrameSettings& frame) {
  return {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight};
}

void DeleteNamed(const PreviewContext& preview, const std::optional<std::string>& name) {
  const PreviewEnvironment& env = preview.env;
  // Without the folder check an empty folder would leave a bare file name, and the deletion would
  // act in the current directory. A mode that has no name for a cache is skipped.
  if (name && !env.previewsFolder.empty()) DeleteCacheFile(env.previewsFolder / *name);
}

}  // namespace

bool LoadPrescanCache(PreviewContext& preview, std::int32_t* width, std::int32_t* height) {
  FreePreviewImages(preview);
  std::filesystem::path path;
  const auto header = OpenCurrentCache(preview, &path);
  if (!header) return false;
  std::vector<std::uint16_t> samples;
  // The samples are read before anything is allocated, so a damaged file costs no image
  // allocation. AllocatePreviewImages takes the height first; swapped arguments would still
  // compile.
  if (!ReadPrescanCacheSamples(path, *header, &samples) ||
      !AllocatePreviewImages(preview, header->height, header->width)) {
    FreePreviewImages(preview);
    return false;
  }
  PreviewImageStore& store = preview.store;
  // The copy relies on the images having been allocated with the header's own height and width,
  // which makes preview16 large enough for the samples.
  std::copy(samples.begin(), samples.end(), store.preview16.begin());
  if (!FinishLoadedPreview(preview)) {
    FreePreviewImages(preview);
    return false;
  }
  if (width) *width = header->width;
  if (height) *height = header->height;
  return true;
}

bool LoadScaledPreviewFromCache(PreviewContext& preview, std::int32_t width, std::int32_t height) {
  FreePreviewImages(preview);
  std::filesystem::path path;
  const auto header = OpenCurrentCache(preview, &path);
  std::vector<std::uint16_t> cached;
  if (!header || !ReadPrescanCacheSamples(path, *header, &cached) ||
      !AllocatePreviewImages(preview, height, width)) {
    FreePreviewImages(preview);
    return false;
  }
  PreviewImageStore& store = preview.store;
  const std::size_t sw = static_cast<std::size_t>(header->width);
  const std::size_t dw = static_cast<std::size_t>(width);
  for (std::int32_t i = 0; i < height; ++i) {
    // The 64-bit product keeps large sizes from overflowing, and dividing last keeps the index
    // below the cached height. Going from 100 cached rows to 300, rows 0 to 2 read row 0 and row
    // 299 reads 299 * 100 / 300 = 99.
    const std::size_t sy =
        static_cast<std::size_t>(static_cast<std::int64_t>(i) * header->height / height);
    for (int p = 0; p < 3; ++p) {
      // Each image row is stored as three consecutive plane rows. With a cached width of 100,
      // plane 1 of row 2 starts at sample (2 * 3 + 1) * 100 = 700.
      const std::uint16_t* in = cached.data() + (sy * 3 + p) * sw;
      std::uint16_t* out = store.preview16.data() + (static_cast<std::size_t>(i) * 3 + p) * dw;
      for (std::int32_t j = 0; j < width; ++j) {
        out[j] = in[static_cast<std::int64_t>(j) * header->width / width];
      }
    }
  }
  if (!FinishLoadedPreview(preview)) {
    FreePreviewImages(preview);
    return false;
  }
  return true;
}

bool LoadPreviewFromCache(PreviewContext& preview, PackedDib* image) {
  std::filesystem::path path;
  const auto header = OpenCurrentCache(preview, &path);
  std::vector<std::uint16_t> cached;
  if (image == nullptr || !header || !ReadPrescanCacheSamples(path, *header, &cached)) return false;
  PackedDib made = CreateDib(header->height, header->width, 32, true);
  PreviewStages stages;
  PreviewImageStore& store = preview.store;
  // The stages are local and only chainInputs comes from the store, so the cache can be rendered
  // while the current preview stays loaded. *image is assigned only after every step has
  // succeeded.
  if (!made ||
      !CreatePreviewStages(stages, cached.data(), header->height, header->width,
                           preview.env.source->IsCameraRaw(), &store.chainInputs) ||
      !RenderPreviewImage(preview, made, &stages)) {
    return false;
  }
  *image = std::move(made);
  return true;
}

// Tests only that the file exists; one that OpenCacheOfMode would refuse, such as a partial or
// outdated cache, still counts. A file system error reads as no cache instead of throwing.
bool PreviewCacheExists(const PreviewContext& preview, bool zoom) {
  const std::filesystem::path path = CurrentPreviewCachePath(preview, zoom);
  std::error_code ignored;
  return !path.empty() && std::filesystem::exists(path, ignored);
}

void DeletePreviewCacheFiles(const PreviewContext& preview, bool previews, bool zooms) {
  const PreviewEnvironment& env = preview.env;
  for (const bool negative : {false, true}) {
    StoreMode mode = env.mode;
    mode.negative = negative;
    for (const bool transparency : {false, true}) {
      mode.transparency = transparency;
      // Index -1 stands for the mode without a feeder, so each pair of negative and transparency
      // gives 11 modes, 44 in all.
      for (int frame = -1; frame < kCachedFrameIndexes; ++frame) {
        mode.feeder = frame >= 0;
        mode.feederPosition = frame >= 0 ? frame : 0;
        if (previews) DeleteNamed(preview, PreviewCacheFileName(env.device, mode));
        if (zooms) DeleteNamed(preview, ZoomCacheFileName(env.device, mode));
      }
      // The inner loop leaves the mode at feeder position 9. It is reset because the large cache
      // is deleted once per pair, under the name without a feeder frame.
      mode.feeder = false;
      mode.feederPosition = 0;
      if (previews) DeleteNamed(preview, LargePreviewCacheFileName(env.device, mode));
    }
  }
  DeleteDustCacheFiles(preview);
  DeleteCloneWorkFile(preview);
}

void DeleteCurrentPreviewFiles(const PreviewContext& preview) {
  const PreviewEnvironment& env = preview.env;
  DeleteNamed(preview, PreviewCacheFileName(env.device, env.mode));
  DeleteNamed(preview, LargePreviewCacheFileName(env.device, env.mode));
}

void DeleteCurrentZoomFile(const PreviewContext& preview) {
  const PreviewEnvironment& env = preview.env;
  DeleteNamed(preview, ZoomCacheFileName(env.device, env.mode));
}

void DeleteDustCacheFiles(const PreviewContext& preview) {
  const PreviewEnvironment& env = preview.env;
  DeleteNamed(preview, DustRemovalFileName(env.device, false));
  DeleteNamed(preview, DustRemovalFileName(env.device, true));
}

void DeleteCloneWorkFile(const PreviewContext& preview) {
  DeleteNamed(preview, PixelCloningFileName(preview.env.device));
}

std::optional<RectD> GetZoomCacheArea(PreviewContext& preview) {
  std::filesystem::path path;
  // Passing true asks for the zoom cache regardless of env.zoomed. The coverage test still
  // applies, so a cache that does not hold the current frame gives no area.
  const auto header = OpenCacheOfMode(preview, &path, true);
  if (!header) return std::nullopt;
  return header->storedArea;
}

// LargeCacheHeader has no source time to compare, so a large cache is kept from passing for
// another picture's by this deletion and not by a check on opening.
void ForgetPreviewOfSource(PreviewContext& preview) {
  FreePreviewImages(preview);
  DeletePreviewCacheFiles(preview, true, true);
}

bool ZoomFromLargeCache(PreviewContext& preview, std::int32_t width, std::int32_t height,
                        PreviewZoomKind* kind) {
  FreePreviewImages(preview);
  PreviewEnvironment& env = preview.env;
  std::filesystem::path path;
  const auto header = OpenLargeCacheOfMode(preview, &path);
  // The bare frame is tested first as a cheap refusal. The box with margins is larger and gets its
  // own test below, since a frame near the cache's edge can fit while its margins do not.
  if (!header || env.currentFrame == nullptr || env.prescanSettings == nullptr || width < 1 ||
      height < 1 || !RectDInsideRectD(FrameArea(*env.currentFrame), header->area)) {
    return false;
  }
  FrameSettings probe = *env.prescanSettings;
  probe.outputWidth = static_cast<std::uint16_t>(width);
  probe.outputHeight = static_cast<std::uint16_t>(height);
  ZoomBox box{{}, true};
  ComputePrescanArea(&probe, FrameArea(*env.currentFrame), ZoomMargins::Wide,
                     AreaDeviceOf(*env.source), &box);
  if (!RectDInsideRectD(box.box, header->area)) return false;
  const IntRect crop = CropOfArea(*header, box.box);
  std::vector<std::uint16_t> samples;
  if (!ReadLargeCacheCrop(path, *header, crop, width, height, &samples) ||
      !AllocatePreviewImages(preview, height, width)) {
    FreePreviewImages(preview);
    return false;
  }
  PreviewImageStore& store = preview.store;
  std::copy(samples.begin(), samples.end(), store.preview16.begin());
  // Set after the samples are in place, so a failed read keeps the old box, and before
  // FinishLoadedPreview, so rendering and the frame callback find the box that belongs to the new
  // pixels.
  env.zoomBox.box = box.box;
  if (!FinishLoadedPreview(preview)) {
    FreePreviewImages(preview);
    return false;
  }
  if (kind != nullptr) {
    // One direction is enough to count as magnified: a crop 400 wide shown at 600 has fewer cached
    // pixels than preview pixels. A crop of exactly the preview size counts as sampled.
    const bool magnified = crop.right - crop.left < width || crop.bottom - crop.top < height;
    *kind = magnified ? PreviewZoomKind::Magnified : PreviewZoomKind::Sampled;
  }
  return true;
}

bool ZoomFromLargeCacheForControl(PreviewContext& preview, PreviewZoomKind* kind) {
  // A control without any extent needs no test here, because ZoomFromLargeCache refuses sizes
  // below 1.
  const SIZE size = UnorientedPreviewSize(preview);
  return ZoomFromLargeCache(preview, size.cx, size.cy, kind);
}

void LoadZoomImageFromLargeCache(PreviewContext& preview) {
  FreeZoomImage(preview);
  std::filesystem::path path;
  const auto header = OpenLargeCacheOfMode(preview, &path);
  if (!header || header->planes != 3) return;
  PreviewImageStore& store = preview.store;
  const IntRect whole{0, 0, header->width, header->height};
  // Crop and output have the same size, so the cached pixels are taken one to one. The zoom size
  // is recorded only after the read succeeds.
  if (!ReadLargeCacheCrop(path, *header, whole, header->width, header->height,
                          &store.zoomImage16)) {
    FreeZoomImage(preview);
    return;
  }
  store.zoomWidth = header->width;
  store.zoomHeight = header->height;
}

}  // namespace vq
