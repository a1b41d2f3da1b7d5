#include "retouch/pixel_cloning_replay.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "retouch/clone_replay.h"
#include "retouch/resource_ids.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The file opened for mapping; each stroke maps only the rows it touches, so that a large
// picture fits the address space of a 32-bit process.
class MappedImageFile {
 public:
  explicit MappedImageFile(const std::filesystem::path& path) {
    file_.Reset(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
    LARGE_INTEGER size{};
    if (!file_ || !GetFileSizeEx(file_.Get(), &size) || size.QuadPart <= 0) return;
    mapping_.Reset(CreateFileMappingW(file_.Get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
    if (mapping_) size_ = static_cast<std::uint64_t>(size.QuadPart);
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    granularity_ = std::max<std::uint64_t>(1, system.dwAllocationGranularity);
  }
  [[nodiscard]] std::uint64_t Size() const { return size_; }
  // Bytes [offset, offset + count) mapped; `data` points at `offset`. Empty on failure.
  [[nodiscard]] UniqueMappedView Map(std::uint64_t offset, std::uint64_t count,
                                     std::uint8_t** data) const {
    const std::uint64_t start = offset - offset % granularity_;
    const std::uint64_t length = offset + count - start;
    if (size_ == 0 || offset + count > size_ || length > SIZE_MAX) return {};
    UniqueMappedView view(MapViewOfFile(
        mapping_.Get(), FILE_MAP_READ | FILE_MAP_WRITE, static_cast<DWORD>(start >> 32),
        static_cast<DWORD>(start & 0xFFFFFFFFu), static_cast<SIZE_T>(length)));
    if (view) *data = static_cast<std::uint8_t*>(view.Get()) + (offset - start);
    return view;
  }

 private:
  KernelHandle file_;
  KernelHandle mapping_;
  std::uint64_t size_ = 0;
  std::uint64_t granularity_ = 1;
};

// Planar rows: a row holds each plane's samples for all its pixels, one plane after another.
// `data` holds row `firstRow`.
template <class Sample>
CloneImageView<Sample> PlanarView(std::uint8_t* data, std::int32_t firstRow,
                                  const CloningTarget& target, int channels) {
  CloneImageView<Sample> view;
  view.samples = reinterpret_cast<Sample*>(data);
  view.originY = firstRow;
  view.channels = channels;
  view.pixelStep = 1;
  view.channelStep = target.width;
  view.rowStep =
      static_cast<std::ptrdiff_t>(target.rowBytes / static_cast<std::int64_t>(sizeof(Sample)));
  return view;
}

template <class Sample>
bool Replay(const CloneStrokeList& list, const CloningTarget& target, const MappedImageFile& file,
            int channels, const CloneReplayTarget& placement) {
  const auto placed = PlaceCloneStrokes(list, placement);
  if (!placed) return false;
  const CloneBounds bounds{0, 0, target.width, target.height};
  BrushMaskCache masks;
  std::vector<Sample> scratch;
  std::size_t done = 0;
  for (const PlacedCloneStroke& stroke : *placed) {
    const CloneRowSpan rows = PlacedCloneStrokeRows(stroke, bounds);
    if (rows.end > rows.first) {
      std::uint8_t* data = nullptr;
      const auto rowBytes = static_cast<std::uint64_t>(target.rowBytes);
      const UniqueMappedView view =
          file.Map(rows.first * rowBytes, (rows.end - rows.first) * rowBytes, &data);
      if (!view) return false;
      PaintPlacedCloneStroke(stroke, placement, bounds,
                             PlanarView<Sample>(data, rows.first, target, channels), masks,
                             scratch);
    }
    (void)UpdateProgress(static_cast<std::int32_t>(++done),
                         static_cast<std::int32_t>(placed->size()), 0, 0, 0, false);
  }
  return true;
}

}  // namespace

bool ReplayPixelCloningOnImage(ResourceFile deviceStore, const FrameSettings& frame,
                               const CloningTarget& target, HWND owner) {
  std::optional<CloneStrokeList> list = ReadCloneStrokes(deviceStore, frame.pixelCloningRecordId);
  if (!list) return false;
  MoveCloneStrokesToArea(*list, {frame.areaLeft, frame.areaTop, frame.areaWidth, frame.areaHeight});
  if (list->strokes.empty()) return true;
  const int channels = target.colourMode == FrameColorMode::Color ? 3 : 1;
  const int sampleBytes = target.bits == 16 ? 2 : 1;
  if ((target.bits != 8 && target.bits != 16) || target.width <= 0 || target.height <= 0 ||
      target.rowBytes < std::int64_t{target.width} * channels * sampleBytes)
    return false;
  const MappedImageFile file(target.path);
  if (file.Size() <
      static_cast<std::uint64_t>(target.rowBytes) * static_cast<std::uint64_t>(target.height))
    return false;
  CloneReplayTarget placement;
  placement.width = target.width;
  placement.height = target.height;
  placement.mirrorX = target.mirrorX;
  placement.mirrorY = target.mirrorY;
  placement.exchangeAxes = target.exchangeAxes;
  // 8-bit colour rows come from the processing run as green, red, blue; 16-bit rows as red,
  // green, blue.
  if (target.bits == 8) placement.planeOffsets = {1, 0, 2};
  (void)OpenProgress(false, IDS_CLONE_APPLYING, 0, owner, false);
  const bool replayed = target.bits == 16
                            ? Replay<std::uint16_t>(*list, target, file, channels, placement)
                            : Replay<std::uint8_t>(*list, target, file, channels, placement);
  CloseProgress();
  return replayed;
}

}  // namespace vq
