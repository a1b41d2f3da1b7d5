/*
 * Moves pixels from the image or a cache file into the After source, and from the sources into the
 * displays that are drawn. Sources are never filtered in place, so a display can be rendered again
 * and again with new settings. Allocate must succeed first; until then the fill, render, read and
 * cache methods do nothing or return false. Reading and the cache go through callbacks of the tool
 * host, and a cached area consists of the file plus two records in the device store: its settings
 * and its mapping.
 */
#include "filters/sharpen_dialog_panes.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/file_replacement.h"
#include "core/resource_file.h"
#include "filters/preview_sharpening.h"
#include "filters/sharpen_tool_host.h"

namespace vq {
namespace {

constexpr FourCC kSettingsRecord = MakeFourCC("Parm");
constexpr FourCC kMappingRecord = MakeFourCC("MUSM");
// A fixed id, so both kinds of cache share one mapping record and the latest save replaces it. The
// settings records are told apart by file name instead.
constexpr std::int32_t kMappingId = 128;
constexpr ColourRef kWhite = 0xFFFFFF;
// A cache file larger than this is no cache of a pane.
constexpr std::uintmax_t kLargestCache = 64u << 20;

// The result is empty when the bitmap could not be created; Allocate tests for that.
PackedDib MakePane(std::int32_t width, std::int32_t height) {
  PackedDib dib = CreateDib(height, width, 32, true);
  if (dib) FillDibColor(dib, kWhite);
  return dib;
}

// Copies the part common to both bitmaps, from the top left. If either cannot be locked, the
// target keeps its pixels.
void CopyPixels(const PackedDib& from, const PackedDib& to) {
  const DibLock source(from);
  const DibLock target(to);
  if (!source || !target) return;
  const DibView& s = source.View();
  const DibView& t = target.View();
  for (std::int32_t y = 0; y < std::min(s.height, t.height); ++y)
    std::memcpy(t.Row(y), s.Row(y), std::min(s.stride, t.stride));
}

// Only the file name, without its folder, is the key of the settings record, so saving and loading
// must both go through this function.
std::string CacheName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path) {
  std::error_code error;
  // The size is checked before the buffer is made, so an oversized file costs no memory. A missing
  // file ends here as well, through the error code rather than an exception.
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error || size > kLargestCache) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    return std::nullopt;
  }
  return bytes;
}

// The area in image pixels at the frame's resolution, and the whole image.
MappingRects MappingOf(const PickRecord& pick, const FrameSettings& frame,
                       const std::array<double, 2>& extent) {
  // Pixels per unit of the pick: a resolution of 300 at 200 percent gives 600. A pick at 1.5 with
  // a width of 2 then runs from 900 to 2100. The far edges are computed from the sum, not from a
  // truncated left edge plus a truncated width.
  const double px = frame.outputResolution * static_cast<double>(frame.scaleX) / 100.0;
  const double py = frame.outputResolution * static_cast<double>(frame.scaleY) / 100.0;
  MappingRects m;
  m.area[0] = static_cast<std::int32_t>(pick.x * px);
  m.area[1] = static_cast<std::int32_t>(pick.y * py);
  m.area[2] = static_cast<std::int32_t>((pick.x + pick.width) * px);
  m.area[3] = static_cast<std::int32_t>((pick.y + pick.height) * py);
  m.image[2] = static_cast<std::int32_t>(extent[0] * px);
  m.image[3] = static_cast<std::int32_t>(extent[1] * py);
  return m;
}

}  // namespace

bool SharpenPanes::Allocate(std::int32_t width, std::int32_t height) {
  // The old panes go first, so after a failure the object is empty with size 0, not left with the
  // former bitmaps.
  Free();
  PackedDib panes[4] = {MakePane(width, height), MakePane(width, height), MakePane(width, height),
                        MakePane(width, height)};
  // The members are assigned only once all four exist; on failure the local array releases those
  // that were made. Ready can therefore test one bitmap for all.
  if (!std::all_of(std::begin(panes), std::end(panes),
                   [](const PackedDib& d) { return static_cast<bool>(d); })) {
    return false;
  }
  afterSource_ = std::move(panes[0]);
  afterDisplay_ = std::move(panes[1]);
  beforeSource_ = std::move(panes[2]);
  beforeDisplay_ = std::move(panes[3]);
  width_ = width;
  height_ = height;
  return true;
}

void SharpenPanes::Free() {
  afterSource_ = PackedDib();
  afterDisplay_ = PackedDib();
  beforeSource_ = PackedDib();
  beforeDisplay_ = PackedDib();
  width_ = height_ = 0;
}

void SharpenPanes::FillBefore(bool copyAfter) {
  if (!Ready()) return;
  if (copyAfter) {
    CopyPixels(afterSource_, beforeSource_);
  } else {
    FillDibColor(beforeSource_, kWhite);
  }
}

void SharpenPanes::FillAfterWhite() {
  if (Ready()) FillDibColor(afterSource_, kWhite);
}

void SharpenPanes::RenderBefore() {
  if (Ready()) CopyPixels(beforeSource_, beforeDisplay_);
}

void SharpenPanes::RenderAfter(const FrameSettings& after, bool filtered,
                               DescreenPreviewContext* descreen) {
  if (!Ready()) return;
  // The copy comes first so that the display holds the unfiltered area if a lock below fails.
  CopyPixels(afterSource_, afterDisplay_);
  // Without either filter the After pane shows the area as it was read.
  if (!filtered && descreen == nullptr) return;
  // The filter reads the source and writes the display, so repeated rendering does not sharpen an
  // already sharpened picture.
  const DibLock source(afterSource_);
  const DibLock target(afterDisplay_);
  if (source && target)
    (void)PrevUSM(source.View(), target.View(), after, filtered ? 1 : 0, nullptr, descreen);
}

void SharpenPanes::Draw(HWND dialog, int itemId, bool after, const DibRect& view) const {
  const PackedDib& display = after ? afterDisplay_ : beforeDisplay_;
  if (display) (void)StretchDibToItem(display, dialog, itemId, view);
}

// Works out the area from the pick, reads it through the host and stores it in the pane's pixel
// order. The pick and the mapping are already updated when the read itself fails, so a false
// result does not mean they are unchanged.
bool SharpenPanes::ReadArea(const FrameSettings& frame, PickRecord& pick, MappingRects& mapping,
                            DescreenPreviewState* descreen) {
  const SharpenToolHost& host = SharpenToolHostOf();
  // Done before any test, so every early return leaves a white pane instead of the previous area.
  FillAfterWhite();
  if (!Ready() || !host.readArea || !host.imageExtent) return false;
  const std::optional<std::array<double, 2>> extent = host.imageExtent();
  if (!extent) return false;
  AreaGeometry g;
  g.paneWidth = width_;
  g.paneHeight = height_;
  g.resolution = frame.outputResolution;
  g.scaleX = frame.scaleX;
  g.scaleY = frame.scaleY;
  g.imageWidth = (*extent)[0];
  g.imageHeight = (*extent)[1];
  // For descreening the same area is read at the higher resolution.
  const DescreenPreviewScale scale =
      descreen != nullptr ? DescreenScaleOf(frame, *descreen) : DescreenPreviewScale{};
  g.descreenGrowth = scale.x;
  pick = PreviewReadArea(pick, g);
  // The area is set in a copy, because the caller's frame must keep its own scan area.
  FrameSettings copy = frame;
  copy.areaLeft = pick.x;
  copy.areaTop = pick.y;
  copy.areaWidth = pick.width;
  copy.areaHeight = pick.height;
  mapping = MappingOf(pick, frame, *extent);
  const std::optional<SharpenAreaRows> rows = host.readArea(copy);
  // The sample count must cover width x height x planes, since the loops below index the samples
  // without further checks. Starting the product with a size_t keeps it from overflowing 32-bit
  // arithmetic.
  if (!rows || rows->width <= 0 || rows->height <= 0 ||
      rows->samples.size() < std::size_t{1} * rows->width * rows->height * rows->planes) {
    return false;
  }
  const DibLock target(afterSource_);
  if (!target) return false;
  const DibView& v = target.View();
  // Descreening takes three planes only; a single-plane area falls through to the plain copy even
  // when a descreening state is given.
  if (descreen != nullptr && rows->planes == 3) {
    if (!KeepDescreenSource(*descreen, rows->samples, rows->width, rows->height)) return false;
    ShowDescreenSource(*descreen, scale, v);
    return true;
  }
  // An area smaller than the pane leaves the rest white, and a larger one is cut at the right and
  // bottom.
  const std::int32_t w = std::min(v.width, rows->width);
  const std::int32_t h = std::min(v.height, rows->height);
  // Each row holds its planes one after another. With a width of 100 and three planes a row has
  // 300 samples: green at 0, red at 100 and blue at 200, and row 2 starts at 600.
  const std::size_t rowSamples = std::size_t{1} * rows->width * rows->planes;
  for (std::int32_t y = 0; y < h; ++y) {
    const std::uint8_t* line = rows->samples.data() + rowSamples * y;
    std::uint8_t* out = v.Row(y);
    for (std::int32_t x = 0; x < w; ++x, out += 4) {
      if (rows->planes == 1) {
        out[0] = out[1] = out[2] = line[x];
      } else {
        // The run's planes are green, red, blue; a pixel stores blue, green, red.
        out[0] = line[2 * rows->width + x];
        out[1] = line[x];
        out[2] = line[rows->width + x];
      }
      out[3] = 0;
    }
  }
  return true;
}

// Writes the file first and the records after it, so a failed write leaves the stored settings and
// mapping as they were. Without a device store the file is kept on its own.
void SharpenPanes::SaveCache(const PickRecord& pick, const MappingRects& mapping, bool descreening,
                             const FrameSettings& frame) const {
  const SharpenToolHost& host = SharpenToolHostOf();
  if (!Ready() || !host.previewCachePath) return;
  const std::string path = host.previewCachePath(descreening);
  if (path.empty()) return;
  std::error_code error;
  // The error code keeps this from throwing. Its value is not examined, because a missing folder
  // shows up when the file is written.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  const DibLock source(afterSource_);
  if (!source) return;
  const DibView& v = source.View();
  // The After source is saved, not the display, so a loaded area can be filtered with other
  // settings. Rows are stored with their full stride.
  const std::vector<std::uint8_t> bytes =
      PreviewCacheBytes(pick, v.width, v.height,
                        std::span<const std::uint8_t>(v.pixels, std::size_t{v.stride} * v.height));
  if (!ReplaceFileContents(path.c_str(), bytes).IsOk()) return;
  const ResourceFile store = host.deviceStore ? host.deviceStore() : ResourceFile{};
  if (store.IsNull()) return;
  (void)AddRecord(store, kMappingRecord, kMappingId, &mapping, sizeof mapping, "");
  const std::string name = CacheName(path);
  std::int32_t old = 0;
  // Removes every older record of this name, so that the lookup on loading finds the new one.
  // Leaving on a failed delete also prevents an endless loop, as the same record would be found
  // again.
  while (FindRecordByName(store, kSettingsRecord, name.c_str(), &old)) {
    if (!DeleteRecord(store, kSettingsRecord, old).IsOk()) return;
  }
  (void)AddRecord(store, kSettingsRecord, UniqueRecordId(store, kSettingsRecord), &frame,
                  sizeof frame, name.c_str());
}

bool SharpenPanes::LoadCache(PickRecord& pick, MappingRects& mapping, bool descreening,
                             const FrameSettings& frame) {
  const SharpenToolHost& host = SharpenToolHostOf();
  // The pick is cleared and the pane whitened up front, so each failure below returns an empty
  // pick and a white pane.
  pick = {};
  FillAfterWhite();
  if (!Ready() || !host.previewCachePath) return false;
  const std::string path = host.previewCachePath(descreening);
  if (path.empty()) return false;
  const std::optional<std::vector<std::uint8_t>> bytes = ReadWholeFile(path);
  if (!bytes) return false;
  // The pane's current size goes into the parse, as the rows are later copied in as one block.
  const std::optional<PreviewCacheContents> contents = ParsePreviewCache(*bytes, width_, height_);
  if (!contents) return false;
  const ResourceFile store = host.deviceStore ? host.deviceStore() : ResourceFile{};
  if (!store.IsNull()) {
    std::int32_t id = 0;
    FrameSettings stored{};
    // The file is turned down only if its settings record is found, can be read and does not fit
    // the frame. If there is no record, the file is used as it is.
    if (FindRecordByName(store, kSettingsRecord, CacheName(path).c_str(), &id) &&
        ReadRecord(store, kSettingsRecord, id, &stored, sizeof stored) &&
        !PreviewCacheFits(frame, stored, descreening)) {
      return false;
    }
    // Read into a local first, so that the caller's mapping stays as it was when the record is
    // absent or cannot be read.
    MappingRects kept{};
    if (ReadRecord(store, kMappingRecord, kMappingId, &kept, sizeof kept)) mapping = kept;
  }
  const DibLock target(afterSource_);
  if (!target) return false;
  std::memcpy(target.View().pixels, contents->rows.data(), contents->rows.size());
  // Set last, so a pick is handed back only together with the pixels it describes.
  pick = contents->pick;
  return true;
}

}  // namespace vq
