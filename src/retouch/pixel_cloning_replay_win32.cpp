#include "retouch/pixel_cloning_replay.h"

#include <optional>
#include <string>
#include <vector>

#include "core/win32_handles.h"
#include "retouch/clone_replay.h"
#include "retouch/resource_ids.h"
#include "ui/progress_window.h"

namespace vq {
namespace {

// The whole file mapped for reading and writing; empty when it cannot be.
class MappedImageFile {
 public:
  explicit MappedImageFile(const std::filesystem::path& path) {
    file_.Reset(CreateFileW(path.wstring().c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                            OPEN_EXISTING, FILE_FLAG_RANDOM_ACCESS, nullptr));
    LARGE_INTEGER size{};
    if (!file_ || !GetFileSizeEx(file_.Get(), &size) || size.QuadPart <= 0) return;
    mapping_.Reset(CreateFileMappingW(file_.Get(), nullptr, PAGE_READWRITE, 0, 0, nullptr));
    if (!mapping_) return;
    view_.Reset(MapViewOfFile(mapping_.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, 0));
    if (view_) size_ = static_cast<std::uint64_t>(size.QuadPart);
  }
  [[nodiscard]] std::uint8_t* Data() const { return static_cast<std::uint8_t*>(view_.Get()); }
  [[nodiscard]] std::uint64_t Size() const { return size_; }

 private:
  KernelHandle file_;
  KernelHandle mapping_;
  UniqueMappedView view_;
  std::uint64_t size_ = 0;
};

// Planar rows: a row holds each plane's samples for all its pixels, one plane after another.
template <class Sample>
CloneImageView<Sample> PlanarView(std::uint8_t* data, const CloningTarget& target, int channels) {
  CloneImageView<Sample> view;
  view.samples = reinterpret_cast<Sample*>(data);
  view.channels = channels;
  view.pixelStep = 1;
  view.channelStep = target.width;
  view.rowStep =
      static_cast<std::ptrdiff_t>(target.rowBytes / static_cast<std::int64_t>(sizeof(Sample)));
  return view;
}

template <class Sample>
bool Replay(const CloneStrokeList& list, const CloningTarget& target, std::uint8_t* data,
            int channels, const CloneReplayTarget& placement) {
  const CloneReplayProgress progress = [](std::size_t done, std::size_t total) {
    (void)UpdateProgress(static_cast<std::int32_t>(done), static_cast<std::int32_t>(total), 0, 0, 0,
                         false);
  };
  return ReplayCloneStrokes(list, placement, PlanarView<Sample>(data, target, channels), progress);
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
  if (file.Data() == nullptr || file.Size() < static_cast<std::uint64_t>(target.rowBytes) *
                                                  static_cast<std::uint64_t>(target.height))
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
                            ? Replay<std::uint16_t>(*list, target, file.Data(), channels, placement)
                            : Replay<std::uint8_t>(*list, target, file.Data(), channels, placement);
  CloseProgress();
  return replayed;
}

}  // namespace vq
